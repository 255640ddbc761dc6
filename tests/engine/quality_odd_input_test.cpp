// Numbers and text read otherwise than written, as findings; the occupation facts repeats are
// judged by; loops of copied vectors; and the JSON of each holding only plain finite numbers.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "collecting_sinks.h"
#include "engine/quality/collector.h"
#include "engine/quality/plain_decimals.h"
#include "engine/quality/report_json.h"

namespace tamsel {
namespace {

using testing::Convert;
using testing::Options;

// Runs the lines through one conversion pass with a collector attached as options.quality, and
// takes the report from Finish() once the pass is over. The collector lives only inside this
// function, so a caller that needs the network as well passes an object to receive it; with the
// default nullptr only the report comes back.
QualityReport ReportOf(const std::vector<std::string>& lines, Network* network = nullptr) {
  QualityCollector collector("job.rw5");
  PassOptions options = Options(true, false, false, false);
  options.quality = &collector;
  ConversionState state;
  Convert(lines, options, state);
  QualityReport report = collector.Finish();
  if (network != nullptr) *network = collector.network();
  return report;
}

// Whether a JSON value holds a null, or a number written with an exponent.
bool HoldsNull(const nlohmann::json& value) {
  if (value.is_null()) return true;
  for (const auto& item : value) {
    // Iterating over a nlohmann number, string or boolean yields that value itself once, so
    // recursing into it would never end. Hence only arrays, objects and nulls are followed.
    if ((item.is_structured() || item.is_null()) && HoldsNull(item)) return true;
  }
  return false;
}

// The null check catches non-finite figures: the JSON library writes NaN and infinity as null,
// which would still parse.
void ExpectPlainJson(const QualityReport& report) {
  const std::string text = ReportJson(report);
  // With exceptions turned off, text that does not parse comes back as a discarded value, so the
  // assertion below can show the text.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << text;
  EXPECT_FALSE(HoldsNull(json)) << text;
  // Outside the strings, no number has an exponent.
  EXPECT_EQ(PlainDecimals(text), text);
}

const std::string kBase = "BP,PNB,LA45.0,LN7.0,EL300.0,AG1.5,PA0.1";
const std::string kRover = "GPS,PNR,LA45.001,LN7.001,EL305.0,--";

// Each case puts its odd record last, so the finding's expected line is the number of lines in the
// case.
TEST(OddInput, EachFormIsAFindingWithItsLine) {
  // 400 digits exceed the largest double, about 1.8e308, without using an exponent, so the range
  // is tested apart from the notation.
  const std::string huge(400, '9');
  struct Case {
    std::vector<std::string> lines;
    std::string kind;   // of the finding at the last line
    std::string words;  // in its sentence
  };
  // The NUL case gives its length, 36, because a string built from the bare literal would end at
  // the NUL and lose the rest of the record.
  const std::vector<Case> cases = {
      {{"BP,PNB,LA45.0,LN7.0,EL300.0,AG1e300,PA0.1"}, "unread-number", "exponent"},
      {{kBase, "MO,AD0,UN1", "LS,HR1e999999"}, "unread-number", "exponent"},
      {{kBase, "GPS,PNR,LA45.001,LN1e300,EL305.0,--"}, "unread-number", "exponent"},
      {{kBase, "GPS,PNR,LA45.001,LN0x1p3,EL305.0,--"}, "unread-number", "hexadecimal"},
      {{kBase, kRover, "G1,BPB,PNR,DX" + huge + ",DY0.002,DZ-0.001"}, "unread-number", "beyond the range of a double"},
      {{kBase, "GPS,PNR,LA45.001,LN7.001,EL" + huge + ",--"}, "unread-number", "beyond the range of a double"},
      {{kBase, std::string("GPS,PN\0R,LA45.001,LN7.001,EL305.0,--", 36)}, "odd-text", "NUL byte"},
      {{kBase, "GPS,PNR\xEF\xBF\xBD,LA45.001,LN7.001,EL305.0,--"}, "odd-text", "U+FFFD"},
      {{kBase, "GPS,PNR,LA95.001,LN7.001,EL305.0,--"}, "absurd-value", "beyond ±90"},
      {{kBase, "GPS,PNR,LA45.001,LN7.001,EL12000.0,--"}, "absurd-value", "beyond ±10 km"},
      {{kBase, kRover, "G1,BPB,PNR,DX1,DY2,DZ3", "G4,TX0.01,TY0.02"}, "passed-over", "without the tilt correction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    const QualityReport report = ReportOf(c.lines);
    const auto last = static_cast<std::int64_t>(c.lines.size());
    // Matched by line and kind together, so other findings may stand beside the expected one; if
    // several match, the last is examined.
    const Finding* found = nullptr;
    for (const Finding& f : report.findings) {
      if (f.line == last && FindingKindName(f.kind) == c.kind) found = &f;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->severity, Severity::kWarning);
    EXPECT_NE(found->text.find(c.words), std::string::npos) << found->text;
    ExpectPlainJson(report);
  }
  // Plain numbers give none of these.
  const QualityReport plain = ReportOf({kBase, kRover, "G1,BPB,PNR,DX1.5,DY-2,DZ3", "LS,HR2.0"});
  for (const Finding& f : plain.findings) {
    EXPECT_NE(f.kind, FindingKind::kUnreadNumber) << f.text;
    EXPECT_NE(f.kind, FindingKind::kOddText) << f.text;
    EXPECT_NE(f.kind, FindingKind::kAbsurdValue) << f.text;
  }
}

// The point moves by the exponent: five places left turns 1.1 into 0.000011, three places right
// turns -2.5 into -2500. The quoted "1e-05" is text and must stay as it is.
TEST(OddInput, JsonNumbersArePlainDecimals) {
  EXPECT_EQ(PlainDecimals(R"({"a": 1.1e-05, "b": "1e-05", "c": [-2.5E+03, 7]})"),
            R"({"a": 0.000011, "b": "1e-05", "c": [-2500, 7]})");
}

TEST(OccupationFactsInReport, PrecisionTimeAndSetUpOfEachRover) {
  Network network;
  ReportOf({"BP,PNB,LA45.0,LN7.0,EL300.0,AG1.5,PA0.1",
            "GPS,PN1,LA45.001,LN7.001,EL305.0,--",
            "--GT,PN1,SW2237,ST316345000,EW2237,ET316351000",
            "--NRMS Avg: 0.0033 SD: 0.0004 Min: 0.0028 Max: 0.0036",
            "--ERMS Avg: 0.0031 SD: 0.0004 Min: 0.0028 Max: 0.0036",
            "--VSDV Avg: 0.0087 SD: 0.0012 Min: 0.0071 Max: 0.0097",
            "BP,PNB,LA45.0,LN7.0,EL300.0,AG1.5,PA0.1",  // the same set-up written again
            "GPS,PN2,LA45.001,LN7.001,EL305.0,--",
            "--DT11-23-2022",
            "--TM12:52:30",
            "BP,PNB,LA45.0,LN7.0,EL300.0,AG1.6,PA0.1",  // set up again, another antenna height
            "GPS,PN3,LA45.001,LN7.001,EL305.0,--"},
           &network);
  // Base records are points too, so the order is base, rover 1, base, rover 2, base, rover 3: the
  // rovers are points 1, 3 and 5.
  ASSERT_EQ(network.points.size(), 6u);
  const NetworkPoint& first = network.points[1];
  // The sigmas are the Avg figures, not the SD beside them: north from NRMS, east from ERMS, up
  // from VSDV.
  EXPECT_DOUBLE_EQ(first.sigma.n, 0.0033);
  EXPECT_DOUBLE_EQ(first.sigma.e, 0.0031);
  EXPECT_DOUBLE_EQ(first.sigma.u, 0.0087);
  // Week 2237 in seconds plus the start, ST 316345000 ms, which is 316345 s; the end time ET is
  // not what is kept.
  EXPECT_DOUBLE_EQ(first.gnss_time, 2237 * 604800.0 + 316345);
  EXPECT_TRUE(std::isnan(first.local_time));
  const NetworkPoint& second = network.points[3];
  EXPECT_EQ(second.sigma.u, 0);  // none stated
  EXPECT_TRUE(std::isnan(second.gnss_time));
  // The remainder by 86400 leaves the time of day, 46350 s for 12:52:30, so this check does not
  // depend on the day the count starts from.
  EXPECT_DOUBLE_EQ(std::fmod(second.local_time, 86400), 12 * 3600 + 52 * 60 + 30.0);
  EXPECT_EQ(first.setup, 0);
  // A set-up is named by the index of its base point. The base written again unchanged at point 2
  // keeps set-up 0, while the changed antenna height at point 4 starts set-up 4.
  EXPECT_EQ(second.setup, 0);
  EXPECT_EQ(network.points[5].setup, 4);
}

TEST(LoopsInReport, AFileOfCopiedVectorsAloneHasItsLoopChecked) {
  // Three points, three vectors copied as recorded (no base or rover record), closing by
  // 6 mm in X: within 30 mm + 5 ppm, but 6 sigma against their stated 1 mm.
  const std::vector<std::string> lines = {"G1,BPA,PNB,DX100.000,DY0,DZ0",
                                          "G2,VX0.000001,VY0.000001,VZ0.000001",
                                          "G3,XY0,XZ0,YZ0",
                                          "G1,BPB,PNC,DX0,DY100.000,DZ0",
                                          "G2,VX0.000001,VY0.000001,VZ0.000001",
                                          "G3,XY0,XZ0,YZ0",
                                          "G1,BPC,PNA,DX-99.994,DY-100.000,DZ0",
                                          "G2,VX0.000001,VY0.000001,VZ0.000001",
                                          "G3,XY0,XZ0,YZ0"};
  const QualityReport report = ReportOf(lines);
  ASSERT_EQ(report.loops.size(), 1u);
  const Loop& loop = report.loops[0];
  EXPECT_NEAR(static_cast<double>(loop.misclosure), 0.006, 1e-9);
  ASSERT_TRUE(loop.precision_tested);
  // The variances of the three vectors add up to 3e-6 m² on each axis, and only X misses: 0.000036
  // / 0.000003 = 12, under the limit of 16.266.
  EXPECT_NEAR(static_cast<double>(loop.chi_square), 0.006 * 0.006 / 3e-6, 1e-6);  // 12
  EXPECT_NEAR(static_cast<double>(loop.chi_square_limit), 16.266, 1e-3);
  // The loop is about 341 m long, so the distance tolerance is about 0.030 + 0.0017 m, far above
  // 0.006 m; neither test flags it.
  EXPECT_FALSE(loop.flagged);
  // With a tenth of that variance, the same misclosure is flagged by precision alone.
  std::vector<std::string> tighter = lines;
  // Only the variances change, so the misclosure and distance tolerance stay the same while the
  // statistic grows tenfold, from 12 to 120.
  for (std::string& line : tighter) {
    if (line.starts_with("G2,")) line = "G2,VX0.0000001,VY0.0000001,VZ0.0000001";
  }
  const QualityReport tight = ReportOf(tighter);
  ASSERT_EQ(tight.loops.size(), 1u);
  EXPECT_TRUE(tight.loops[0].flagged_by_precision);
  EXPECT_TRUE(tight.loops[0].flagged);
  ExpectPlainJson(tight);
}

}  // namespace
}  // namespace tamsel
