// The quality report of real field files: what each is known to hold shows in its report.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "collecting_sinks.h"
#include "engine/line_source.h"
#include "engine/quality/collector.h"
#include "test_data.h"
#include "util/text_file.h"

namespace tamsel {
namespace {

// Runs a sample through the same ProcessLines pass as a conversion, with the collector hooked in
// through the options. Finish comes after the pass, once the collector has seen every line. The
// converted output goes into sinks that nobody reads, and the sample's name becomes the report's
// file name.
QualityReport ReportOf(std::string_view sample) {
  const DecodedText text = DecodeText(testing::ReadTestData(sample), sample);
  QualityCollector collector(std::string{sample});
  PassOptions options = testing::Options(true);
  options.quality = &collector;
  ConversionState state;
  testing::CollectingSinks sinks;
  TextLineSource lines(text.utf8);
  ProcessLines(lines, options, state, sinks);
  return collector.Finish();
}

// The pointers lead into report.findings, so the report must outlive the result.
std::vector<const Finding*> FindingsOf(const QualityReport& report, FindingKind kind) {
  std::vector<const Finding*> found;
  for (const Finding& f : report.findings) {
    if (f.kind == kind) found.push_back(&f);
  }
  return found;
}

// A plain, case-sensitive search, which is why callers include quotes or brackets to avoid
// matching part of something longer.
bool Mentions(const Finding& f, std::string_view text) { return f.text.find(text) != std::string::npos; }

// Every base gives its height as "ET", and every set-up but one is named "0": one finding for
// the cause, naming every line, with the height-only repeat groups counted under it.
TEST(QualitySamples, ArgentineBasesHeightsElsewhereAndNameReused) {
  const QualityReport r = ReportOf("survx4-argentina-crlf.rw5");
  EXPECT_EQ(r.counts.at("BP"), 26);
  EXPECT_EQ(r.counts.at("GPS"), 555);
  const auto elsewhere = FindingsOf(r, FindingKind::kBaseHeightElsewhere);
  // Asserted, not just expected, because the lines below read the first element.
  ASSERT_EQ(elsewhere.size(), 1u);
  EXPECT_TRUE(Mentions(*elsewhere[0], "The 26 base records of points \"0\" and \"1\" give their height as ET"))
      << elsewhere[0]->text;
  // Only the start and end of the list of lines are compared; the 26 numbers in full would add
  // little.
  EXPECT_TRUE(Mentions(*elsewhere[0], "(lines 10, 18, 218, ")) << elsewhere[0]->text;
  EXPECT_TRUE(Mentions(*elsewhere[0], " 12778 and 12786)")) << elsewhere[0]->text;
  // The number of groups carrying this cause has to agree with the number the finding gives in its
  // own text.
  EXPECT_EQ(
      std::count_if(
          r.repeats.begin(), r.repeats.end(), [](const RepeatGroup& g) { return g.cause == "base-height-elsewhere"; }),
      5);
  EXPECT_TRUE(Mentions(*elsewhere[0], "It explains 5 flagged repeat groups")) << elsewhere[0]->text;
  EXPECT_TRUE(FindingsOf(r, FindingKind::kPassedOver).empty());  // the job header is counted only
  // Only the height reads elsewhere: no base counts its height field as unread as well.
  for (const Finding* f : FindingsOf(r, FindingKind::kUnreadNumber)) EXPECT_FALSE(Mentions(*f, "(EL)")) << f->text;
  const auto reused = FindingsOf(r, FindingKind::kNameReused);
  EXPECT_TRUE(std::any_of(reused.begin(), reused.end(), [](const Finding* f) {
    return Mentions(*f, "The point name \"0\" is given to 25 ground marks");  // one base is "1"
  }));
}

TEST(QualitySamples, CubeBaselinesAndPositionsPassedOver) {
  const QualityReport r = ReportOf("stonex-cube-a-fixture-bl-vectors.rw5");
  std::set<std::string> passed_over;
  for (const Finding* f : FindingsOf(r, FindingKind::kPassedOver)) {
    // The text opens with the record kind in quotes. For "BL" the closing quote is at index 3, so
    // substr(1, 2) yields BL.
    passed_over.insert(f->text.substr(1, f->text.find('"', 1) - 1));
    const bool gnss = Mentions(*f, "\"BL\"") || Mentions(*f, "\"EP\"");
    // Passing over baselines or positions loses GNSS data and is a warning; any other kind is just
    // a note.
    EXPECT_EQ(f->severity, gnss ? Severity::kWarning : Severity::kNote) << f->text;
  }
  for (const char* kind : {"BL", "EP", "GS"}) EXPECT_EQ(passed_over.count(kind), 1u) << kind;
  // The baselines are reported as passed over, so none of them may turn up as a written vector.
  EXPECT_EQ(r.vectors_written.Total(), 0);
}

TEST(QualitySamples, TraversesHoldNoGnssRecords) {
  for (const char* sample : {"survce161-traverse-cp1252.rw5", "leica-tps1200-cr-cr-cr-lf.rw5"}) {
    const QualityReport r = ReportOf(sample);
    // Stops before front() is called on an empty list.
    ASSERT_FALSE(r.findings.empty()) << sample;
    EXPECT_EQ(r.findings.front().kind, FindingKind::kNoGnssRecords) << sample;
    // Finding the text at index 0 makes this a prefix test, so whatever follows the warning, such
    // as notes, is left open.
    EXPECT_EQ(SummaryLine(r).find(std::string(sample) + ": 0 bases, 0 rovers, 0 vectors; 1 warning: no-gnss-records"),
              0u)
        << SummaryLine(r);
  }
  // A GNSS job does not.
  EXPECT_TRUE(FindingsOf(ReportOf("survpc614-multiple-bp.rw5"), FindingKind::kNoGnssRecords).empty());
}

// One monument observed four times a few millimetres apart, and three pairs.
TEST(QualitySamples, SurvPc614RepeatGroups) {
  const QualityReport r = ReportOf("survpc614-multiple-bp.rw5");
  // Built in the order of r.repeats, so an index found in groups also fits r.repeats.
  std::vector<std::vector<std::string>> groups;
  for (const RepeatGroup& g : r.repeats) groups.push_back(g.Names());
  const std::vector<std::vector<std::string>> expected = {
      {"5216", "5227", "5228", "5229"}, {"5230", "5231"}, {"5232", "5233"}, {"5235", "5236"}};
  for (const auto& group : expected) {
    const auto found = std::find(groups.begin(), groups.end(), group);
    ASSERT_NE(found, groups.end()) << group.front();
    const RepeatGroup& g = r.repeats[static_cast<std::size_t>(found - groups.begin())];
    // A difference of a few millimetres must stay under the tolerance; the message gives the
    // figures if it does not.
    EXPECT_FALSE(g.flagged) << group.front() << ": " << static_cast<double>(g.horizontal) << " m, "
                            << static_cast<double>(g.vertical) << " m";
  }
  // The search is sure to succeed, since the loop above has already asserted that this group
  // exists.
  const RepeatGroup& monument =
      r.repeats[static_cast<std::size_t>(std::find(groups.begin(), groups.end(), expected[0]) - groups.begin())];
  // The lower bound shows that the spread was really measured from four distinct positions; zero
  // would pass the upper bound alone.
  EXPECT_GT(monument.horizontal, 0.001L);
  EXPECT_LT(monument.horizontal, 0.020L);
}

TEST(QualitySamples, SurvPc7VectorsAgreeWithPositions) {
  const QualityReport r = ReportOf("survpc706-g0-g3-vectors.rw5");
  EXPECT_EQ(r.vectors_written.ground_mark, 61);
  // One check for each of the 61 vectors written, so none was left out for want of a base, a rover
  // or finite figures.
  ASSERT_EQ(r.vector_checks.size(), 61u);
  for (const VectorCheck& c : r.vector_checks) {
    // Stricter than the flag, which a residual of 0.0099 m does not yet raise.
    EXPECT_LT(c.residual, 0.005L) << "line " << c.line;
    EXPECT_FALSE(c.flagged);
  }
}

}  // namespace
}  // namespace tamsel
