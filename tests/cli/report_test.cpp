// The converter's quality reports: the summary line, the text and JSON files beside the
// output, and what is refused.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_process.h"
#include "test_data.h"

namespace tamsel {
namespace {

using testing::ReadFile;
using testing::ReadTestData;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFile;

std::string Converter() { return std::getenv("TAMSEL_CONVERT"); }

const std::vector<std::string> kEnv = {"SOURCE_DATE_EPOCH=1471770902", "TZ=UTC", "LC_ALL=C.UTF-8"};

// A GNSS job whose baselines and positions are in records the converter does not read.
TEST(ConverterReport, TextAndJsonBesideTheOutput) {
  TempDir dir;
  WriteFile(dir / "cube.rw5", ReadTestData("stonex-cube-a-fixture-bl-vectors.rw5"));
  const auto result = RunProcess(Converter(), {"--report", "--report-json", dir / "cube.rw5"}, kEnv);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err,
            " Wrote 2 lines to " + (dir / "cube.gps") + "\n" + (dir / "cube.rw5") +
                ": 2 bases, 0 rovers, 0 vectors; 7 warnings, 6 notes (details in " + (dir / "cube.report.txt") + ")\n");
  const std::string text = ReadFile(dir / "cube.report.txt");
  EXPECT_EQ(text.rfind("Quality report: " + (dir / "cube.rw5") + "\n", 0), 0u) << text;

  const nlohmann::json json = nlohmann::json::parse(ReadFile(dir / "cube.report.json"));
  EXPECT_EQ(json["file"], dir / "cube.rw5");
  EXPECT_EQ(json["counts"]["BL"], 3);
  EXPECT_EQ(json["vectors_written"]["ground_mark"], 0);
  // Its baselines, positions and grid coordinates are each listed as passed over, with their lines.
  std::map<std::string, std::string> passed_over;
  for (const auto& finding : json["findings"]) {
    if (finding["kind"] != "passed-over") continue;
    const std::string text = finding["text"];
    passed_over[text.substr(0, text.find(' '))] = finding["severity"].get<std::string>() + " " + text;
  }
  EXPECT_EQ(
      passed_over["\"BL\""].rfind("warning \"BL\" (GNSS baseline) records: 3 passed over, at lines 14, 19 and 24", 0),
      0u)
      << passed_over["\"BL\""];
  EXPECT_EQ(
      passed_over["\"EP\""].rfind("warning \"EP\" (GNSS position) records: 3 passed over, at lines 11, 18 and 23", 0),
      0u)
      << passed_over["\"EP\""];
  EXPECT_EQ(passed_over["\"GS\""].rfind("note \"GS\" (grid coordinates) records: 5 passed over", 0), 0u)
      << passed_over["\"GS\""];
  for (const char* key : {"repeats", "vector_checks", "loops"}) EXPECT_TRUE(json[key].is_array()) << key;
  // Only the output and the two reports beside the input: no temporary file is left.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 4u);
}

TEST(ConverterReport, RefusedOrFailedReportsSayWhy) {
  TempDir dir;
  WriteFile(dir / "site.rw5", ReadTestData("worked-example.rw5"));
  // Standard input has no name to write a report beside.
  const auto piped = RunProcess(Converter(), {"--report", "-"}, kEnv);
  EXPECT_EQ(piped.status, 2);
  EXPECT_EQ(piped.err.rfind("tamsel-convert: --report: a report is written beside its output, and standard input's "
                            "has no name; name it with -o OUT\n",
                            0),
            0u)
      << piped.err;
  // A folder where the report would go: the file's one line says so, the status too, and the
  // output, which goes with its report, is not written either.
  std::filesystem::create_directory(dir / "site.report.json");
  const auto blocked = RunProcess(Converter(), {"--report-json", dir / "site.rw5"}, kEnv);
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.err, "tamsel-convert: " + (dir / "site.report.json") + ": is a folder\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "site.gps"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "site.report.json"));
}

}  // namespace
}  // namespace tamsel
