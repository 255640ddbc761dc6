// One set of counts: the summary line, the text report and the JSON totals of every field
// sample agree; --fail-on turns them into the exit status, documented alike in the three places
// a user reads about statuses.
#include <cstdlib>
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_process.h"
#include "test_data.h"

namespace tamsel {
namespace {

using testing::ReadFile;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFile;

std::string Converter() { return std::getenv("TAMSEL_CONVERT"); }

// The counts as the three say them: "W warning(s)[: kind][, N note(s)][; flagged: ...]".
std::string CountsIn(const std::string& text) {
  // Group 1 is the warning count, group 4 the note count and group 5 the whole flagged tail. The
  // tail ends before a "(" or the line's end and cannot end in a blank, so the bracketed hint
  // after it stays out of the comparison.
  static const std::regex counts(R"((\d+) warnings?(: [a-z-]+)?(, (\d+) notes?)?(; flagged: [^(\n]*[^ (\n])?)");
  std::smatch m;
  // The text itself goes into the result, so a failed comparison shows what was searched.
  if (!std::regex_search(text, m, counts)) return "none in: " + text;
  // Notes left unsaid count as 0: "7 warnings, 6 notes (details" gives "7/6/", and "1 warning:
  // no-gnss-records" gives "1/0/".
  return m[1].str() + "/" + (m[4].matched ? m[4].str() : "0") + "/" + m[5].str();
}

// Builds the same string as CountsIn from the numbers, so the two compare with plain equality. The
// wording, the singular forms and the order of the add calls must therefore match the program's
// own sentence.
std::string CountsInJson(const nlohmann::json& totals) {
  const auto& f = totals.at("flagged");
  std::string flagged;
  const auto add = [&](const char* key, const char* one, const char* many) {
    const std::int64_t n = f.at(key).get<std::int64_t>();
    if (n == 0) return;
    // The first nonzero count brings the heading and later ones a comma: 2, 0 and 1 give ";
    // flagged: 2 repeat groups, 1 loop".
    flagged += (flagged.empty() ? "; flagged: " : ", ") + std::to_string(n) + " " + (n == 1 ? one : many);
  };
  add("repeat_groups", "repeat group", "repeat groups");
  add("vector_checks", "vector check", "vector checks");
  add("loops", "loop", "loops");
  return std::to_string(totals.at("warnings").get<std::int64_t>()) + "/" +
         std::to_string(totals.at("notes").get<std::int64_t>()) + "/" + flagged;
}

// Searches arrays and objects to any depth. nlohmann::json writes a NaN or an infinity as null, so
// a null in a report can be a number that was never finite.
bool HoldsNull(const nlohmann::json& value) {
  if (value.is_null()) return true;
  if (value.is_structured()) {
    for (const auto& item : value) {
      if (HoldsNull(item)) return true;
    }
  }
  return false;
}

TEST(ReportTotals, SummaryLineTextAndJsonAgreeOnEverySample) {
  const TempDir dir;
  for (const std::string_view sample : testing::kFieldSamples) {
    SCOPED_TRACE(std::string(sample));
    const std::string input = dir / std::string(sample);
    WriteFile(input, testing::ReadTestData(sample));
    // Both passes write to the same report names, so each pass reads its reports before the next
    // one replaces them.
    for (const bool derive : {false, true}) {
      std::vector<std::string> args = {"--report", "--report-json"};
      if (derive) args.emplace_back("--vectors-from-positions");
      args.push_back(input);
      const auto run = RunProcess(Converter(), args);
      ASSERT_EQ(run.status, 0) << run.err;
      // Takes off the four characters of ".rw5"; a sample with an extension of another length
      // would give wrong report names.
      const std::string stem = input.substr(0, input.size() - 4);
      const std::string text = ReadFile(stem + ".report.txt");
      const nlohmann::json json = nlohmann::json::parse(ReadFile(stem + ".report.json"));
      EXPECT_FALSE(HoldsNull(json));
      const std::string line = CountsIn(run.err);
      // CountsIn takes the first match, so the search starts at the findings heading, past any
      // similar words above it. Without that heading substr throws and the test fails.
      EXPECT_EQ(CountsIn(text.substr(text.find("\nFindings: "))), line);
      EXPECT_EQ(CountsInJson(json.at("totals")), line);
      // The total is also checked against the list itself, since the three sources could agree on
      // a wrong number.
      EXPECT_EQ(json.at("totals").at("warnings").get<std::int64_t>(),
                std::count_if(json.at("findings").begin(), json.at("findings").end(), [](const auto& f) {
                  return f.at("severity") == "warning";
                }));
      for (const auto& f : json.at("findings")) EXPECT_FALSE(f.at("next_step").get<std::string>().empty()) << f;
    }
  }
}

TEST(ReportTotals, FailOnGivesStatusThree) {
  const TempDir dir;
  // mid-latitude.rw5 has nothing to report; survpc706 has warnings and flagged repeat groups;
  // stonex-cube-a has warnings and nothing flagged.
  const struct {
    const char* sample;
    const char* fail_on;
    int status;
  } cases[] = {
      {"mid-latitude.rw5", "warning", 0},
      {"mid-latitude.rw5", "either", 0},
      {"survpc706-g0-g3-vectors.rw5", "warning", 3},
      {"survpc706-g0-g3-vectors.rw5", "flag", 3},
      {"stonex-cube-a-fixture-bl-vectors.rw5", "flag", 0},
      {"stonex-cube-a-fixture-bl-vectors.rw5", "either", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sample) + " --fail-on " + c.fail_on);
    const std::string input = dir / c.sample;
    WriteFile(input, testing::ReadTestData(c.sample));
    EXPECT_EQ(RunProcess(Converter(), {"--fail-on", c.fail_on, input}).status, c.status);
    // The same input without the option ends with 0, which shows that the 3 comes from --fail-on
    // and not from the findings alone.
    EXPECT_EQ(RunProcess(Converter(), {input}).status, 0);
  }
  // A file that failed outweighs one with findings.
  EXPECT_EQ(
      RunProcess(Converter(), {"--fail-on", "warning", dir / "survpc706-g0-g3-vectors.rw5", dir / "none.rw5"}).status,
      1);
  const auto wrong = RunProcess(Converter(), {"--fail-on", "blunder", dir / "mid-latitude.rw5"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("--fail-on blunder: give warning, flag or either"), std::string::npos) << wrong.err;
}

TEST(ReportTotals, ReadmeHelpAndManualNameTheSameFailOnChoices) {
  const std::string root = testing::TestDataFolder() + "/../..";
  const std::string help = RunProcess(Converter(), {"--help"}).out;
  const std::string readme = ReadFile(root + "/README.md");
  const std::string manual = ReadFile(root + "/cli/tamsel-convert.1");
  // The manual page writes its hyphens as "\-".
  const std::regex man_hyphen(R"(\\-)");
  const std::string manual_plain = std::regex_replace(manual, man_hyphen, "-");
  for (const std::string* doc : {&help, &readme, &manual_plain}) {
    SCOPED_TRACE(doc == &help ? "--help" : doc == &readme ? "README.md" : "tamsel-convert.1");
    EXPECT_NE(doc->find("--fail-on"), std::string::npos);
    for (const char* choice : {"warning", "flag", "either"}) EXPECT_NE(doc->find(choice), std::string::npos) << choice;
    // The first form is the one in running prose, where \b keeps "13 when" from matching; the
    // second is the manual's bold tag line, which has the number alone.
    EXPECT_TRUE(std::regex_search(*doc, std::regex(R"((\b3 when|\.B 3\n))"))) << "status 3 with the other statuses";
  }
}

}  // namespace
}  // namespace tamsel
