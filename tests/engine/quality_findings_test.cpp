// The findings' kinds, severities and sentences.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/quality/findings.h"

namespace tamsel {
namespace {

// Calls the finding builders directly, with made-up line numbers and names and no conversion pass,
// and compares what they return with fixed wording. Kinds, severities, lines and whole sentences
// are checked from a table of these rows, while copy reasons and name troubles are checked by a
// telling part of the sentence. Rows are filled by position, so the order of the members here must
// match the order in the table. The tests share no state and can run in any order.
struct Expected {
  Finding finding;
  const char* kind;
  // Follows from the arguments and not from the kind alone: passed-over is a note for "SS" and
  // "XQ" but a warning for "BL", whose vectors go missing from the output.
  Severity severity;
  // A finding that covers several records carries the first of their lines, so 10, 18 and 1326
  // give 10. One about the file as a whole carries 0.
  std::int64_t line;
  const char* text;
};

TEST(Findings, KindsSeveritiesAndSentences) {
  // As many lines as the count of 3 it is passed with, so the sentence lists them all and closes
  // with "and": 12, 17 and 24.
  const std::vector<std::int64_t> three{12, 17, 24};
  // Fewer lines than the count of 77 it is passed with, so the sentence must end its list with an
  // ellipsis and still state 77.
  const std::vector<std::int64_t> five{5, 9, 14, 20, 31};
  // Several builders appear twice because their wording branches. A count of 0 lines reads as an
  // empty file and 1478 does not; a field that is absent is told apart from one whose text does
  // not parse; one block or 69 changes the verb and pronoun. Three base records of two points give
  // "3 base records" but only two names, so records and names are counted separately.
  const std::vector<Expected> cases = {
      {NoGnssRecordsFinding(0),
       "no-gnss-records",
       Severity::kWarning,
       0,
       "The file is empty: it holds no base (BP), rover (GPS) or vector (G1) record, so the output has no vector."},
      {NoGnssRecordsFinding(1478),
       "no-gnss-records",
       Severity::kWarning,
       0,
       "None of the file's 1478 lines is a base (BP), rover (GPS) or vector (G1) record, so the output has no "
       "vector. It may be a total-station job, or not an RW5 file at all."},
      {PassedOverFinding("SS", 77, five),
       "passed-over",
       Severity::kNote,
       5,
       "\"SS\" (side shot) records: 77 passed over, at lines 5, 9, 14, 20, 31, …; the converter does not read this "
       "kind of record."},
      {PassedOverFinding("BL", 3, three),
       "passed-over",
       Severity::kWarning,
       12,
       "\"BL\" (GNSS baseline) records: 3 passed over, at lines 12, 17 and 24; the converter does not read them, so "
       "these vectors are missing from the output."},
      {PassedOverFinding("XQ", 1, std::vector<std::int64_t>{7}),
       "passed-over",
       Severity::kNote,
       7,
       "\"XQ\" records: 1 passed over, at line 7; the converter does not read this kind of record."},
      {UnreadNumberFinding(4, "BP", "LA", false, "", "100"),
       "unread-number",
       Severity::kWarning,
       4,
       "The base record of point \"100\" has no latitude (LA), so it counted as 0."},
      {UnreadNumberFinding(9, "G1", "DZ", true, "1,2.x", "1-2"),
       "unread-number",
       Severity::kWarning,
       9,
       "The vector record 1-2 gives its DZ as \"1,2.x\", which does not read as a number, so it counted as 0."},
      {BaseHeightElsewhereFinding(std::vector<std::string>{"0"}, "ET", std::vector<std::int64_t>{8}),
       "base-height-elsewhere",
       Severity::kWarning,
       8,
       "The base record of point \"0\" gives its height as ET rather than EL, the field the converter reads (line "
       "8): its height counted as 0, so the ground marks and the vectors from them are wrong in height."},
      {BaseHeightElsewhereFinding(std::vector<std::string>{"0", "1"}, "ET", std::vector<std::int64_t>{10, 18, 1326}),
       "base-height-elsewhere",
       Severity::kWarning,
       10,
       "The 3 base records of points \"0\" and \"1\" give their height as ET rather than EL, the field the converter "
       "reads (lines 10, 18 and 1326): their heights counted as 0, so the ground marks and the vectors from them "
       "are wrong in height."},
      {NoVectorsFinding(12, 60),
       "no-vectors",
       Severity::kWarning,
       12,
       "60 rover records follow a base, but the file holds no vector record (G1), so the output has no vector."},
      {CopiedVectorFinding(30, CopyReason::kOtherRover, "1", "9", "1", "2"),
       "copied-vector",
       Severity::kWarning,
       30,
       "The vector 1-9 names rover \"9\", but the current rover is \"2\", so it is written as recorded: phase "
       "centre to phase centre, without the antenna heights."},
      {CopiedVectorFinding(31, CopyReason::kCaseOnly, "pt1", "2", "PT1", "2"),
       "copied-vector",
       Severity::kWarning,
       31,
       "The vector pt1-2 names base \"pt1\" and rover \"2\", which match the current base \"PT1\" and rover \"2\" "
       "only apart from letter case, so it is written as recorded: phase centre to phase centre, without the "
       "antenna heights."},
      {VectorWithoutCovarianceFinding(40, "1", "2"),
       "vector-without-covariance",
       Severity::kWarning,
       40,
       "The vector 1-2 is not followed by its G2 and G3 records, so the output gives the adjustment no variances "
       "or covariances to weight it by."},
      {NameBreaksSyntaxFinding(50, "Vertice B", "rover"),
       "name-breaks-syntax",
       Severity::kWarning,
       50,
       "The rover name \"Vertice B\" holds a blank, which ends the name in the adjustment's From-To."},
      {NoHeightUnitFinding(3),
       "no-height-unit",
       Severity::kNote,
       3,
       "A rod height record comes before any unit record (MO), so its height was taken as metres; check the job's "
       "unit."},
      {ZeroRodHeightFinding(60, "1", "2"),
       "zero-rod-height",
       Severity::kWarning,
       60,
       "The vector 1-2 has a rover rod height of 0, since no height record came before it: its rover's ground mark "
       "is taken at the antenna's phase centre."},
      {StatsNotReadFinding(70, 1, "--HRMS/--VRMS"),
       "stats-not-read",
       Severity::kNote,
       70,
       "1 statistics block gives its precision as --HRMS/--VRMS, which the summary does not read: its RMS columns "
       "print 0.0000 for it, meaning \"not recorded\", not \"perfect\"."},
      {StatsNotReadFinding(70, 69, "--HSDV"),
       "stats-not-read",
       Severity::kNote,
       70,
       "69 statistics blocks give their precision as --HSDV, which the summary does not read: its RMS columns print "
       "0.0000 for them, meaning \"not recorded\", not \"perfect\"."},
  };
  for (const Expected& e : cases) {
    // Names the row in a failure message, since the expectations below are the same for each row.
    // They do not stop the test, so one run shows every row that differs.
    SCOPED_TRACE(e.text);
    EXPECT_EQ(FindingKindName(e.finding.kind), e.kind);
    EXPECT_EQ(e.finding.severity, e.severity);
    EXPECT_EQ(e.finding.line, e.line);
    EXPECT_EQ(e.finding.text, e.text);
  }
}

// The reason is handed to the builder, which words it without comparing the names again. A reason
// added to the enum is not picked up here until it gets its own row.
TEST(Findings, EveryCopyReasonNamesWhatDiffers) {
  const struct {
    CopyReason reason;
    const char* says;
  } cases[] = {
      {CopyReason::kNoBaseOrRoverYet, "comes before the file has given a base and a rover record"},
      {CopyReason::kOtherBase, "names base \"5\", but the current base is \"1\""},
      {CopyReason::kOtherRover, "names rover \"9\", but the current rover is \"2\""},
      {CopyReason::kOtherBaseAndRover,
       "names base \"5\" and rover \"9\", but the current base and rover are \"1\" and \"2\""},
      {CopyReason::kCaseOnly, "only apart from letter case"},
  };
  for (const auto& c : cases) {
    // The same names serve every reason. Under kCaseOnly, "5" and "1" differ by more than case,
    // yet the sentence must still follow the reason given.
    const Finding f = CopiedVectorFinding(1, c.reason, "5", "9", "1", "2");
    EXPECT_NE(f.text.find(c.says), std::string::npos) << f.text;
  }
}

// A name's trouble is the first one met from the left: in "1-A B" the hyphen comes before the
// blank, so kHyphen wins. A tab counts as a blank just as a space does, and an apostrophe is
// caught in the middle of a name too.
TEST(Findings, NamesTheAdjustmentCannotCarry) {
  const struct {
    const char* name;
    NameTrouble trouble;
    // Null where the name has no trouble and so no sentence to look for.
    const char* says;
  } cases[] = {
      {"5216", NameTrouble::kNone, nullptr},
      {"base1(1)", NameTrouble::kNone, nullptr},
      {"PT_7.b", NameTrouble::kNone, nullptr},
      {"", NameTrouble::kEmpty, "has no name"},
      {"Vertice B", NameTrouble::kBlank, "holds a blank"},
      {"A\tB", NameTrouble::kBlank, "holds a blank"},
      {"A-1", NameTrouble::kHyphen, "separator of From-To"},
      {"#5", NameTrouble::kHash, "begins a comment"},
      {"O'Neil", NameTrouble::kQuote, "begins a description"},
      {"1-A B", NameTrouble::kHyphen, "holds a \"-\""},  // the first trouble in the name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameTroubleOf(c.name), c.trouble);
    // Searching for a null pointer is undefined, so rows without trouble stop here. For the others
    // the builder gets only the name, so this also shows that its sentence agrees with the trouble
    // expected above.
    if (c.says != nullptr) {
      EXPECT_NE(NameBreaksSyntaxFinding(1, c.name, "base").text.find(c.says), std::string::npos);
    }
  }
}

// Pins the exact lower-case words, so a renamed label fails here even though the tests above
// compare only the enum values.
TEST(Findings, SeveritiesHaveTheirNames) {
  EXPECT_EQ(SeverityName(Severity::kWarning), "warning");
  EXPECT_EQ(SeverityName(Severity::kNote), "note");
}

}  // namespace
}  // namespace tamsel
