// The report as a whole: what CompleteReport adds from the network, the one-line summary, and
// the text and JSON writers.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/quality/report.h"
#include "engine/quality/report_json.h"
#include "engine/quality/report_text.h"
#include "quality_fixture.h"
#include "util/text.h"
#include "util/version.h"

namespace tamsel {
namespace {

using testing::NetworkBuilder;

// Splits at each newline and drops it, so "a\n\nb\n" becomes "a", "" and "b": blank lines keep
// their place and the closing newline adds no empty entry. The tests can then compare whole lines
// and step from a heading to the row after it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The three-base job with a few faults a pass would meet.
struct Job {
  NetworkBuilder fixture = testing::ThreeBaseNetwork();
  QualityReport report;

  // The order matters: the network must hold its faults, and the report the collector's findings,
  // before CompleteReport runs, because it reads the one and adds to the other.
  Job() {
    // A rover whose name holds a blank, twice; R4 once more, 0.050 m off; a copied vector
    // without its G2 and G3.
    fixture.Rover("Vertice B", testing::Moved(testing::kRovers[0], 40, 0, 0));
    // The same name at the same place twice has to give one repeat group, yet only a single
    // name-breaks-syntax finding.
    fixture.Rover("Vertice B", testing::Moved(testing::kRovers[0], 40, 0, 0));
    // Joins the existing R4 group instead of forming its own, and 0.050 m is enough to get that
    // group flagged.
    fixture.Rover("R4", testing::Moved(testing::kRovers[3], 0.050, 0, 0));
    const std::size_t copied = fixture.Other(VectorKind::kCopied, "B9", "R1", {1, 2, 3});
    // Leads to the vector-without-covariance finding, which is separate from the copied-vector
    // finding pushed by hand below.
    fixture.network.vectors[copied].has_covariance = false;
    report.file = "job.rw5";
    // Set by hand to match the network: 12 rovers of the three-base job, two "Vertice B" and one
    // more R4 make 15 GPS; 12 vectors and the copied one make 13 G1.
    report.counts = {{"BP", 3}, {"GPS", 15}, {"G1", 13}, {"SS", 2}};
    // What the collector found as it read.
    const std::vector<std::int64_t> ss{1, 2};
    report.findings.push_back(PassedOverFinding("SS", 2, ss));
    report.findings.push_back(CopiedVectorFinding(fixture.line(), CopyReason::kOtherBase, "B9", "R1", "B3", "R4"));
    report.findings.push_back(NoHeightUnitFinding(3));
    CompleteReport(fixture.network, {}, report);
  }
};

TEST(QualityReport, CompleteReportAddsWhatTheNetworkShows) {
  const Job job;
  const QualityReport& r = job.report;
  EXPECT_EQ(r.vectors_written.ground_mark, 12);
  EXPECT_EQ(r.vectors_written.copied, 1);
  EXPECT_EQ(r.vectors_written.derived, 0);
  std::vector<std::string> kinds;
  for (const Finding& f : r.findings) kinds.emplace_back(FindingKindName(f.kind));
  // By line; the name with a blank once, however often it comes.
  EXPECT_EQ(kinds,
            (std::vector<std::string>{"passed-over",
                                      "no-height-unit",
                                      "name-breaks-syntax",
                                      "name-reused",
                                      "copied-vector",
                                      "vector-without-covariance"}));
  // Equal lines are allowed, since one line can give rise to more than one finding.
  for (std::size_t k = 1; k < r.findings.size(); ++k) EXPECT_LE(r.findings[k - 1].line, r.findings[k].line);
  EXPECT_EQ(r.repeats.size(), 5u);  // R1 to R4, and the two "Vertice B"
  // The copied vector gets no check, which leaves the 12 recorded ones.
  EXPECT_EQ(r.vector_checks.size(), 12u);
  // Three bases tied to the same four marks are 12 vectors over 7 points, so 12 - 7 + 1 = 6
  // independent loops. The copied vector adds none.
  EXPECT_EQ(r.loops.size(), 6u);
  // The two notes are the passed-over SS records and the missing height unit; the other four kinds
  // are warnings.
  EXPECT_EQ(CountFindings(r, Severity::kWarning), 4);
  EXPECT_EQ(CountFindings(r, Severity::kNote), 2);
  // The R4 group is flagged, and counted under the name-reused finding of the name R4.
  EXPECT_EQ(CountFlagged(r), 0);
  // The group keeps its flag; having a cause is what takes it out of CountFlagged, so that one
  // fault is not counted twice.
  EXPECT_TRUE(std::any_of(
      r.repeats.begin(), r.repeats.end(), [](const RepeatGroup& g) { return g.flagged && g.cause == "name-reused"; }));
}

// Bases come from the BP count and rovers from the GPS count, but vectors from vectors_written:
// here 12 ground mark and 1 copied give 13.
TEST(QualityReport, SummaryLine) {
  const Job job;
  EXPECT_EQ(SummaryLine(job.report, "--report for details"),
            "job.rw5: 3 bases, 15 rovers, 13 vectors; 4 warnings, 2 notes (--report for details)");

  QualityReport empty;
  empty.file = "empty.rw5";
  // This lone warning is named by its kind after the number, while the four of the job above are
  // only counted.
  empty.findings.push_back(NoGnssRecordsFinding(0));
  EXPECT_EQ(SummaryLine(empty, "--report for details"),
            "empty.rw5: 0 bases, 0 rovers, 0 vectors; 1 warning: no-gnss-records (--report for details)");
  // With no findings the hint is dropped even though it is passed in, and "0 warnings" is still
  // said while notes go unmentioned.
  empty.findings.clear();
  EXPECT_EQ(SummaryLine(empty, "--report for details"), "empty.rw5: 0 bases, 0 rovers, 0 vectors; 0 warnings");

  QualityReport one;
  one.file = "one.rw5";
  one.counts = {{"BP", 1}, {"GPS", 1}};
  // The counts hold no vector record at all, so "1 vector" can only come from this derived one.
  // The case also covers the singular forms and a call without a hint.
  one.vectors_written.derived = 1;
  one.findings.push_back(NoHeightUnitFinding(2));
  EXPECT_EQ(SummaryLine(one), "one.rw5: 1 base, 1 rover, 1 vector; 0 warnings, 1 note");
}

// A small report set by hand, so every figure in the writers' output is known.
QualityReport SmallReport() {
  // CompleteReport never runs on this report, so flags, causes and figures reach the writers just
  // as they are set here.
  QualityReport r;
  r.file = "site.rw5";
  r.counts = {{"BP", 1}, {"GPS", 2}, {"SS", 3}};
  // In the order ground mark, copied, derived.
  r.vectors_written = {2, 1, 0};
  const std::vector<std::int64_t> ss{4, 5, 6};
  r.findings.push_back(PassedOverFinding("SS", 3, ss));
  r.findings.push_back(CopiedVectorFinding(12, CopyReason::kOtherRover, "B", "9", "B", "5227"));
  RepeatGroup monument;
  monument.members = {{1, "5216", 2}, {4, "5227", 8}};
  // Carries more digits than either writer shows: 0.003615 in the JSON and 0.0036 in the text.
  monument.horizontal = 0.0036149L;
  monument.vertical = 0.0042L;
  RepeatGroup moved;
  moved.members = {{5, "R4", 10}, {7, "R4", 14}};
  moved.horizontal = 0.05L;
  moved.vertical = 0.00104L;
  // No cause is set, so unlike the R4 group of Job this one does count as flagged in the text
  // header.
  moved.flagged = true;
  r.repeats = {monument, moved};
  VectorCheck check;
  check.from = "B";
  check.to = "5216";
  check.line = 3;
  check.difference = {0.00014, -0.00025, 0.01232};
  check.residual = 0.012323079L;
  check.flagged = true;
  r.vector_checks = {check};
  Loop loop;
  loop.points = {"B", "5216", "5227"};
  loop.lines = {3, 9, 13};
  loop.length = 1234.567891L;
  loop.misclosure_enu = {0.001L, -0.002L, 0.003L};
  // The length of the three components above, sqrt(1 + 4 + 9) = 3.7416574 mm; over 1234.567891 m
  // that is the 3.03074 ppm below.
  loop.misclosure = 0.0037416574L;
  loop.ppm = 3.03074L;
  r.loops = {loop};
  return r;
}

TEST(ReportJson, HasTheDocumentedShape) {
  const std::string text = ReportJson(SmallReport());
  // The ordered type keeps keys as they stand in the text, so the comparison below checks their
  // order too; plain nlohmann::json would sort them.
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"file",
                                      "program",
                                      "counts",
                                      "vectors_written",
                                      "totals",
                                      "findings",
                                      "repeats",
                                      "repeat_precision",
                                      "vector_checks",
                                      "loops",
                                      "derived_precisions",
                                      "tolerances",
                                      "conversion",
                                      "renamed_points"}));
  EXPECT_EQ(json["file"], "site.rw5");
  EXPECT_EQ(json["program"], BuildText());
  EXPECT_EQ(json["counts"]["SS"], 3);
  EXPECT_EQ(json["counts"]["GPS"], 2);
  EXPECT_EQ(json["vectors_written"]["ground_mark"], 2);
  EXPECT_EQ(json["vectors_written"]["copied"], 1);
  EXPECT_EQ(json["vectors_written"]["derived"], 0);

  // The sizes are asserted before any element is read, because indexing a const JSON array past
  // its end is undefined.
  ASSERT_EQ(json["findings"].size(), 2u);
  EXPECT_EQ(json["findings"][0]["kind"], "passed-over");
  EXPECT_EQ(json["findings"][0]["severity"], "note");
  // A finding that covers several lines, here 4, 5 and 6, is placed at the first.
  EXPECT_EQ(json["findings"][0]["line"], 4);
  EXPECT_EQ(json["findings"][1]["kind"], "copied-vector");
  EXPECT_EQ(json["findings"][1]["severity"], "warning");
  EXPECT_EQ(json["findings"][1]["text"], SmallReport().findings[1].text);

  ASSERT_EQ(json["repeats"].size(), 2u);
  EXPECT_EQ(json["repeats"][0]["points"], (std::vector<std::string>{"5216", "5227"}));
  EXPECT_EQ(json["repeats"][0]["lines"], (std::vector<int>{2, 8}));
  EXPECT_DOUBLE_EQ(json["repeats"][0]["horizontal"].get<double>(), 0.003615);  // to the micrometre
  EXPECT_DOUBLE_EQ(json["repeats"][0]["vertical"].get<double>(), 0.0042);
  EXPECT_EQ(json["repeats"][0]["flagged"], false);
  EXPECT_EQ(json["repeats"][1]["flagged"], true);

  ASSERT_EQ(json["vector_checks"].size(), 1u);
  const auto& check = json["vector_checks"][0];
  EXPECT_EQ(check["from"], "B");
  EXPECT_EQ(check["to"], "5216");
  EXPECT_EQ(check["line"], 3);
  EXPECT_DOUBLE_EQ(check["residual"].get<double>(), 0.012323);
  EXPECT_DOUBLE_EQ(check["up"].get<double>(), 0.01232);
  EXPECT_EQ(check["flagged"], true);

  ASSERT_EQ(json["loops"].size(), 1u);
  const auto& loop = json["loops"][0];
  EXPECT_EQ(loop["points"], (std::vector<std::string>{"B", "5216", "5227"}));
  EXPECT_EQ(loop["lines"], (std::vector<int>{3, 9, 13}));
  EXPECT_DOUBLE_EQ(loop["length"].get<double>(), 1234.567891);
  EXPECT_DOUBLE_EQ(loop["misclosure"].get<double>(), 0.003742);
  EXPECT_DOUBLE_EQ(loop["north"].get<double>(), -0.002);
  // Parts per million keep three decimals, 3.03074 becoming 3.031, where lengths keep six.
  EXPECT_DOUBLE_EQ(loop["ppm"].get<double>(), 3.031);
  EXPECT_EQ(loop["flagged"], false);

  // SmallReport sets no tolerances, so these are the defaults.
  EXPECT_DOUBLE_EQ(json["tolerances"]["loop"].get<double>(), 0.03);
  EXPECT_DOUBLE_EQ(json["tolerances"]["loop_ppm"].get<double>(), 5);
  // Numbers are written with "." whatever the locale the test runs under.
  EXPECT_NE(text.find("\"length\": 1234.567891"), std::string::npos) << text;
}

// Written an entry at a time, the report is the document the library writes whole, to the
// byte: empty lists and a broken name too.
TEST(ReportJson, WrittenInPiecesIsTheWholeDocument) {
  QualityReport empty;
  QualityReport broken = SmallReport();
  // The byte E9 opens a multi-byte sequence in UTF-8, but a full stop follows, so the name is
  // malformed and must be replaced on writing.
  broken.file = std::string("caf\xE9.rw5");
  // A newline and quotes have to be escaped inside a JSON string.
  broken.findings[0].text = "two\nlines \"quoted\"";
  for (const QualityReport& report : {SmallReport(), empty, broken}) {
    std::string pieces;
    std::size_t count = 0;
    WriteReportJson(report, [&](std::string_view piece) {
      pieces += piece;
      ++count;
    });
    // Parsing the pieces and dumping them again gives the library's own layout, with an indent of
    // two; dump ends without a newline, so one is added. Parsing throws if the pieces do not join
    // into valid JSON.
    const std::string whole =
        nlohmann::ordered_json::parse(pieces).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
        "\n";
    EXPECT_EQ(pieces, whole);
    EXPECT_EQ(ReportJson(report), whole);
    // Keeps a writer that builds everything first and hands it over in one piece from passing,
    // even for the empty report.
    EXPECT_GT(count, 8u);
  }
}

TEST(ReportJson, ABrokenNameOrAFigureThatIsNotFiniteStillGivesValidJson) {
  QualityReport r;
  r.file = std::string("caf\xE9.rw5");  // not UTF-8
  Loop loop;
  loop.points = {"A"};
  // JSON has no notation for NaN, so the figure has to come out as null.
  loop.misclosure = std::nanl("");
  r.loops = {loop};
  const nlohmann::json json = nlohmann::json::parse(ReportJson(r));
  // EF BF BD is U+FFFD, the replacement character; the text around the bad byte survives.
  EXPECT_EQ(json["file"], "caf\xEF\xBF\xBD.rw5");
  EXPECT_TRUE(json["loops"][0]["misclosure"].is_null());
  // Empty collections keep their type instead of turning into null, so a reader can iterate over
  // them without a special case.
  EXPECT_TRUE(json["findings"].is_array());
  EXPECT_TRUE(json["counts"].is_object());
}

TEST(ReportText, HeaderFindingsByKindAndAlignedTables) {
  const std::vector<std::string> lines = Lines(ReportText(SmallReport()));
  // Matches a whole line, blanks included, and returns its index so that the rows below a heading
  // can be reached by adding to it.
  auto at = [&](const std::string& text) {
    const auto found = std::find(lines.begin(), lines.end(), text);
    EXPECT_NE(found, lines.end()) << "no line \"" << text << "\"";
    return found - lines.begin();
  };
  EXPECT_EQ(lines[0], "Quality report: site.rw5");
  EXPECT_EQ(lines[1], "Made by " + BuildText());
  at("Records: BP 1, GPS 2, SS 3");
  // Loops are not listed here because the only loop is not flagged.
  at("Findings: 1 warning, 1 note; flagged: 1 repeat group, 1 vector check");

  // Grouped by kind, each with its line and severity.
  const auto passed_over = at("passed-over");
  // Line numbers are padded to the widest, 12, and "note" to the width of "warning", so the
  // finding's text starts after 20 characters in both groups.
  EXPECT_EQ(lines[static_cast<std::size_t>(passed_over) + 1].substr(0, 20), "  line  4  note     ");
  const auto copied = at("copied-vector");
  EXPECT_EQ(lines[static_cast<std::size_t>(copied) + 1].substr(0, 30), "  line 12  warning  The vector");

  // Tables: numbers right-aligned under their headings, flagged rows marked.
  const auto repeats = at("   horizontal  vertical  chi²  limit  span  set-up   cause  points      lines");
  // Figures that were never set show as "-", and an empty cause leaves its column blank.
  EXPECT_EQ(lines[static_cast<std::size_t>(repeats) + 1],
            "       0.0036    0.0042     -      -     -  several         5216, 5227  2, 8");
  EXPECT_EQ(lines[static_cast<std::size_t>(repeats) + 2],
            "*      0.0500    0.0010     -      -     -  several         R4, R4      10, 14");
  const auto checks = at("   line  from  to      east    north      up  residual  cause");
  // The cause is the last column, so when it is empty the row ends at the residual with no
  // trailing blanks.
  EXPECT_EQ(lines[static_cast<std::size_t>(checks) + 1], "*     3  B     5216  0.0001  -0.0003  0.0123    0.0123");
  const auto loops = at("     length    east    north      up  misclosure  ppm  chi²  cause  points         lines");
  EXPECT_EQ(lines[static_cast<std::size_t>(loops) + 1],
            "  1234.5679  0.0010  -0.0020  0.0030      0.0037  3.0     -         B, 5216, 5227  3, 9, 13");
  // The tolerances are said where they apply.
  EXPECT_NE(ReportText(SmallReport()).find("0.0300 m + 5.0 ppm"), std::string::npos);
}

TEST(ReportText, EmptySectionsSaySo) {
  QualityReport r;
  r.file = "empty.rw5";
  r.findings.push_back(NoGnssRecordsFinding(0));
  const std::string text = ReportText(r);
  const std::vector<std::string> lines = Lines(text);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Records: none"), lines.end()) << text;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "No repeated marks."), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "No loops."), lines.end());
  // With 0 passed in, the finding says the file is empty and has no line to point to, hence the
  // dash.
  EXPECT_NE(text.find("  line -  warning  The file is empty"), std::string::npos) << text;
  // Prose is wrapped; nothing runs past the page's width, counted in characters.
  for (const std::string& line : lines) EXPECT_LE(CharCount(line), 100u) << line;
}

}  // namespace
}  // namespace tamsel
