// Vectors from rover positions: where the derived blocks go, their G1 against the ground-mark
// form of recorded vectors, their covariance against a rotation worked out here by hand, and
// every block of the real field files read back by a strict reader of the vector format.
#include "engine/derived_vectors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collecting_sinks.h"
#include "engine/quality/collector.h"
#include "test_data.h"
#include "util/text.h"
#include "util/text_file.h"

namespace tamsel {
namespace {

using Lines = std::vector<std::string>;

PassOptions Deriving(bool derive = true) {
  PassOptions options = testing::Options(false);
  options.derive_vectors = derive;
  return options;
}

Lines Pass(const Lines& input, const PassOptions& options) {
  ConversionState state;
  return testing::Convert(input, options, state);
}

Lines SampleLines(std::string_view name) {
  const DecodedText text = DecodeText(testing::ReadTestData(name), std::string(name));
  const std::vector<std::string_view> views = SplitLines(text.utf8);
  return Lines(views.begin(), views.end());
}

bool StartsWithText(const std::string& line, std::string_view head) { return line.rfind(head, 0) == 0; }

constexpr std::string_view kDerivedComment = "# Vector derived from the base and rover positions";

// The line indices where derived blocks begin.
std::vector<std::size_t> DerivedBlocks(const Lines& out) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (StartsWithText(out[i], kDerivedComment)) at.push_back(i);
  }
  return at;
}

// A derived block read strictly as the adjustment program's vector format has it: one comment
// line (two with the default precision), "G0 '" and a label, "G1 FROM-TO dX dY dZ" with the
// ground-mark form's five decimals, then "G2 VX VY VZ" and "G3 XY XZ YZ" as plain decimals,
// single blanks between fields. The names are written as the records give them, so a name the
// format cannot carry (a blank in it) is kept in `names` and left for the caller to judge.
struct ReadBlock {
  std::string names, label;  // FROM-TO as written; the G0 label
  double d[3] = {}, v[3] = {}, c[3] = {};
  bool is_default = false;
  // FROM-TO with one "-" and neither name holding a blank: what the format can carry.
  bool Carriable() const {
    static const std::regex kFromTo(R"([^\s\-]+-[^\s\-]+)");
    return std::regex_match(names, kFromTo);
  }
};

// The file format's figures are read whatever the locale's decimal separator.
double Figure(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The last three blank-separated figures of a line into f; the text before them in head.
bool LastThree(const std::string& line, std::string& head, double (&f)[3], const std::regex& figure) {
  std::string rest = line;
  for (int k = 2; k >= 0; --k) {
    const std::size_t blank = rest.rfind(' ');
    if (blank == std::string::npos) return false;
    const std::string token = rest.substr(blank + 1);
    if (!std::regex_match(token, figure)) return false;
    f[k] = Figure(token);
    rest.resize(blank);
  }
  head = rest;
  return true;
}

::testing::AssertionResult ReadDerived(const Lines& out, std::size_t at, ReadBlock& block) {
  static const std::regex kNumber(R"(-?\d+\.\d+)");
  static const std::regex kFiveDecimals(R"(-?\d+\.\d{5})");
  std::size_t i = at + 1;
  // Notes on the precision stand between the block's comment and its G0.
  for (; i < out.size() && StartsWithText(out[i], "# "); ++i) {
    if (StartsWithText(out[i], "# No precision in the occupation's statistics: ")) block.is_default = true;
  }
  if (i + 4 > out.size()) return ::testing::AssertionFailure() << "block at " << at << " cut short";
  if (!StartsWithText(out[i], "G0 '")) return ::testing::AssertionFailure() << "not a G0: " << out[i];
  block.label = out[i].substr(4);
  std::string head;
  if (!LastThree(out[i + 1], head, block.d, kFiveDecimals) || !StartsWithText(head, "G1 ")) {
    return ::testing::AssertionFailure() << "not a G1: " << out[i + 1];
  }
  block.names = head.substr(3);
  if (!LastThree(out[i + 2], head, block.v, kNumber) || head != "G2") {
    return ::testing::AssertionFailure() << "not a G2: " << out[i + 2];
  }
  if (!LastThree(out[i + 3], head, block.c, kNumber) || head != "G3") {
    return ::testing::AssertionFailure() << "not a G3: " << out[i + 3];
  }
  return ::testing::AssertionSuccess();
}

// Sylvester: the leading minors of [[VX XY XZ] [XY VY YZ] [XZ YZ VZ]] all positive.
bool PositiveDefinite(const ReadBlock& b) {
  const double vx = b.v[0], vy = b.v[1], vz = b.v[2], xy = b.c[0], xz = b.c[1], yz = b.c[2];
  const double m2 = vx * vy - xy * xy;
  const double m3 = vx * (vy * vz - yz * yz) - xy * (xy * vz - yz * xz) + xz * (xy * yz - vy * xz);
  return vx > 0 && m2 > 0 && m3 > 0;
}

// ---- Where the blocks go ---------------------------------------------------------------------

TEST(DerivedVectors, OneBlockAtTheEndOfEachOccupationNoRecordedVectorJoins) {
  const Lines input = {
      "GPS,PN50,LA10.0,LN20.0,EL5.0,--before any base",  // no base yet: nothing derived
      "BP,PN1,LA0.000000,LN0.000000,EL10.000,AG1.500,PA0.000",
      "GPS,PN2,LA0.000000,LN0.000000,EL12.000,--joined",
      "G1,BP1,PN2,DX3.501,DY0.002,DZ-0.001",  // a recorded vector joins 1 and 2
      "GPS,PN3,LA0.000000,LN0.000000,EL13.000,--copied vector only",
      "G1,BP1,PN9,DX5.0,DY6.0,DZ7.0",
      "--DT04-23-2025",
      "--TM19:42:55",
      "--DT01-01-2030",                                         // the first date of the occupation counts
      "BP,PN4,LA0.000000,LN0.000000,EL20.000,AG0.000,PA0.000",  // a base ends the occupation
      "GPS,PN5,LA0.000000,LN0.000000,EL21.000,--last",          // the end of the input ends this one
      "--DT2025-04-23",
  };
  const Lines out = Pass(input, Deriving());
  const Lines expected_tail = {
      "# Vector derived from the base and rover positions; default precision",
      "# No precision in the occupation's statistics: 0.010 m horizontal, 0.020 m vertical",
      "G0 'Derived 4 to 5 2025 04 23",
  };
  const std::vector<std::size_t> blocks = DerivedBlocks(out);
  ASSERT_EQ(blocks.size(), 2u);
  // Rover 3's block stands just before the base record's (empty) output, that is before rover
  // 5's lines.
  EXPECT_EQ(out[blocks[0] + 2], "G0 'Derived 1 to 3 2025/04/23 19:42:55");
  EXPECT_EQ(out[blocks[0] + 3], "G1 1-3 4.50000 0.00000 0.00000");
  EXPECT_EQ(out[blocks[0] + 6], "# GPS,PN5,LA0.000000,LN0.000000,EL21.000,--last");
  EXPECT_EQ(Lines(out.begin() + static_cast<std::ptrdiff_t>(blocks[1]),
                  out.begin() + static_cast<std::ptrdiff_t>(blocks[1]) + 3),
            expected_tail);
  EXPECT_EQ(out[blocks[1] + 3], "G1 4-5 1.00000 0.00000 0.00000");
  EXPECT_EQ(out.size(), blocks[1] + 6) << "the last block ends the output";

  // Without the option the same input writes exactly what it always wrote.
  Lines without = out;
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
    const std::size_t size = out[*it + 1].rfind("# No precision", 0) == 0 ? 6 : 5;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(*it),
                  without.begin() + static_cast<std::ptrdiff_t>(*it + size));
  }
  EXPECT_EQ(Pass(input, Deriving(false)), without);
}

// ---- The covariance against a rotation written out here ------------------------------------

struct PrecisionCase {
  const char* kind;
  std::vector<std::string> statistics;  // from line 15
  double north, east, up;               // what the occupation's lines give, metres
  const char* source;                   // the end of the comment line
  bool floor = false;                   // a floor (of a micrometre, below every σ here) is set
};

void PrintTo(const PrecisionCase& p, std::ostream* out) { *out << p.kind; }

// Variances and covariances in X, Y, Z of independent north, east, up errors at (lat, lon):
// C = sE² e eᵀ + sN² n nᵀ + sU² u uᵀ with the local axes in earth-centred terms.
std::array<double, 6> ByHand(double lat_deg, double lon_deg, double sn, double se, double su) {
  const double f = lat_deg * std::numbers::pi / 180, l = lon_deg * std::numbers::pi / 180;
  const double e[3] = {-std::sin(l), std::cos(l), 0};
  const double n[3] = {-std::sin(f) * std::cos(l), -std::sin(f) * std::sin(l), std::cos(f)};
  const double u[3] = {std::cos(f) * std::cos(l), std::cos(f) * std::sin(l), std::sin(f)};
  const auto c = [&](int i, int j) { return se * se * e[i] * e[j] + sn * sn * n[i] * n[j] + su * su * u[i] * u[j]; };
  return {c(0, 0), c(1, 1), c(2, 2), c(0, 1), c(0, 2), c(1, 2)};
}

// Half a unit in the sixth significant digit of want: a figure written with six significant
// digits, correctly rounded, lies within it.
double SixDigits(double want) { return 0.5000001 * std::pow(10.0, std::floor(std::log10(std::fabs(want))) - 5); }

class PrecisionKinds : public ::testing::TestWithParam<PrecisionCase> {};

TEST_P(PrecisionKinds, EqualTheRotationByHandToSixDigits) {
  const PrecisionCase& p = GetParam();
  // The rover's LA and LN, degrees, minutes and seconds packed as DD.MMSSsss.
  constexpr double kLat = 47 + 47.0 / 60 + 38.81183815 / 3600, kLon = -(64 + 56.0 / 60 + 18.85432004 / 3600);
  Lines input = {
      "BP,PN0,LA47.474185904626,LN-64.562336846073,EL0.6305,AG2.0000,PA0.1319",
      // A previous occupation's figures must not be taken for the next one's.
      "GPS,PN8,LA47.4738,LN-64.5618,EL0.6,--",
      "--NRMS Avg: 0.5 SD: 0.1 Min: 0.1 Max: 0.9",
      "--ERMS Avg: 0.5 SD: 0.1 Min: 0.1 Max: 0.9",
      "--VSIG Avg: 0.5 SD: 0.1 Min: 0.1 Max: 0.9",
      "--HRMS Avg: 0.5 SD: 0.1 Min: 0.1 Max: 0.9",
      "--VRMS Avg: 0.5 SD: 0.1 Min: 0.1 Max: 0.9",
      "--HRMS:0.5, VRMS:0.5, STATUS:FIXED",
      "--VSDV Avg: 0.5 SD: 0.1 Min: 0.1 Max: 0.9",
      "--HSDV:0.5, VSDV:0.5, STATUS:FIJO, SATS:16, NSDV:0.5, ESDV:0.5",
      "--Nor Avg: 1.0 SD: 0.5",
      "--Eas Avg: 1.0 SD: 0.5",
      "--Elv Avg: 1.0 SD: 0.5",
      "GPS,PN9000,LA47.473881183815,LN-64.561885432004,EL0.636887,--MON",
  };
  input.insert(input.end(), p.statistics.begin(), p.statistics.end());
  PassOptions options = Deriving();
  if (p.floor) options.precision_model.floor_h = options.precision_model.floor_v = 1e-6L;
  const Lines out = Pass(input, options);
  const std::vector<std::size_t> blocks = DerivedBlocks(out);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(out[blocks[1]], std::string(kDerivedComment) + "; " + p.source);
  ReadBlock block;
  ASSERT_TRUE(ReadDerived(out, blocks[1], block));
  const std::array<double, 6> want = ByHand(kLat, kLon, p.north, p.east, p.up);
  const double got[6] = {block.v[0], block.v[1], block.v[2], block.c[0], block.c[1], block.c[2]};
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(got[k], want[k], SixDigits(want[k])) << p.kind << " figure " << k;
  }
  EXPECT_TRUE(PositiveDefinite(block));
}

const double kRoot2 = std::numbers::sqrt2;

INSTANTIATE_TEST_SUITE_P(
    EachStatisticsKind, PrecisionKinds,
    ::testing::Values(PrecisionCase{"rms_vsig",
                                    {"--Nor Avg: 7645033.6767  SD: 0.0047",
                                     "--Eas Avg: 2616985.2363  SD: 0.0036",
                                     "--Elv Avg: -1.4950  SD: 0.0052",
                                     "--NRMS Avg: 0.0031 SD: 0.0004 Min: 0.0026 Max: 0.0036",
                                     "--ERMS Avg: 0.0027 SD: 0.0004 Min: 0.0026 Max: 0.0036",
                                     "--VSDV Avg: 0.0060 SD: 0.0006 Min: 0.0051 Max: 0.0068",
                                     "--VSIG Avg: 0.0110 SD: 0.0020 Min: 0.0090 Max: 0.0150"},
                                    0.0031,
                                    0.0027,
                                    0.0110,
                                    "precision from the NRMS, ERMS and VSIG averages, lines 18, 19 and 21"},
                      // survx4's occupations: NRMS, ERMS, HSDV and VSDV averages, no VSIG.
                      PrecisionCase{"rms_vsdv",
                                    {"--Nor Avg: 6123196.6946  SD: 0.0040",
                                     "--Eas Avg: 504619.0351  SD: 0.0038",
                                     "--Elv Avg: 1.2441  SD: 0.0011",
                                     "--NRMS Avg: 0.0031 SD: 0.0004 Min: 0.0026 Max: 0.0036",
                                     "--ERMS Avg: 0.0029 SD: 0.0004 Min: 0.0026 Max: 0.0036",
                                     "--HSDV Avg: 0.0044 SD: 0.0005 Min: 0.0037 Max: 0.0051",
                                     "--VSDV Avg: 0.0060 SD: 0.0006 Min: 0.0051 Max: 0.0068"},
                                    0.0031,
                                    0.0029,
                                    0.0060,
                                    "precision from the NRMS, ERMS and VSDV averages, lines 18, 19 and 21"},
                      // survx4's one-line form, north and east as given; before any average.
                      PrecisionCase{"epoch_sdv",
                                    {"--HRMS Avg: 0.0064 SD: 0.0004 Min: 0.0055 Max: 0.0070",
                                     "--VRMS Avg: 0.0088 SD: 0.0006 Min: 0.0078 Max: 0.0096",
                                     "--HSDV:0.0144, VSDV:0.0168, STATUS:FIJO, SATS:16, AGE:1, PDOP:1.4000, "
                                     "HDOP:0.8500, VDOP:1.2400, NSDV:0.0102, ESDV:0.0098"},
                                    0.0102,
                                    0.0098,
                                    0.0168,
                                    "precision from the NSDV, ESDV and VSDV of its epoch, line 17"},
                      // The same line as SurvCE cuts it short: HSDV splits into north and east.
                      PrecisionCase{"epoch_hsdv",
                                    {"--HSDV:0.008, VSDV:0.012, STATUS:FIXED, SATS:15, AGE:1.4, PDOP:1.367, "
                                     "HDOP:0.800, VDOP:1.109, TDOP:0.689, GDOP:1.181, NSDV"},
                                    0.008 / kRoot2,
                                    0.008 / kRoot2,
                                    0.012,
                                    "precision from the HSDV and VSDV of its epoch, line 15"},
                      PrecisionCase{"epoch_rms",
                                    {"--HRMS Avg: 0.0064 SD: 0.0004 Min: 0.0055 Max: 0.0070",
                                     "--VRMS Avg: 0.0088 SD: 0.0006 Min: 0.0078 Max: 0.0096",
                                     "--HRMS:0.046, VRMS:0.044, STATUS:FIXED, SATS:20, AGE:1.0, PDOP:1.290"},
                                    0.046 / kRoot2,
                                    0.046 / kRoot2,
                                    0.044,
                                    "precision from the HRMS and VRMS of its epoch, line 17"},
                      // NRMS and ERMS without VSIG or VSDV are not a set: the next kind is taken.
                      PrecisionCase{"hrms",
                                    {"--NRMS Avg: 0.0031 SD: 0.0004 Min: 0.0026 Max: 0.0036",
                                     "--ERMS Avg: 0.0027 SD: 0.0004 Min: 0.0026 Max: 0.0036",
                                     "--HRMS Avg: 0.0064 SD: 0.0004 Min: 0.0055 Max: 0.0070",
                                     "--VRMS Avg: 0.0088 SD: 0.0006 Min: 0.0078 Max: 0.0096"},
                                    0.0064 / kRoot2,
                                    0.0064 / kRoot2,
                                    0.0088,
                                    "precision from the HRMS and VRMS averages, lines 17 and 18"},
                      // A zero RMS would make the vector weightless or infinitely weighted: the next kind.
                      // The scatter of the averaged epochs is taken under a floor only.
                      PrecisionCase{"sd_with_floor",
                                    {"--HRMS Avg: 0.0000 SD: 0.0000 Min: 0.0000 Max: 0.0000",
                                     "--VRMS Avg: 0.0088 SD: 0.0006 Min: 0.0078 Max: 0.0096",
                                     "--Nor Avg: 7645033.6767  SD: 0.0047",
                                     "--Eas Avg: 2616985.2363  SD: 0.0036",
                                     "--Elv Avg: -1.4950  SD: 0.0052"},
                                    0.0047,
                                    0.0036,
                                    0.0052,
                                    "precision from the standard deviations of the north, east and elevation averages, "
                                    "the scatter of the averaged epochs, which understates the precision, under the "
                                    "precision floor, lines 17, 18 and 19",
                                    true},
                      PrecisionCase{"sd_without_floor",
                                    {"--Nor Avg: 7645033.6767  SD: 0.0047",
                                     "--Eas Avg: 2616985.2363  SD: 0.0036",
                                     "--Elv Avg: -1.4950  SD: 0.0052"},
                                    0.010 / kRoot2,
                                    0.010 / kRoot2,
                                    0.020,
                                    "default precision"},
                      PrecisionCase{"default",
                                    {"--Nor Avg: 7645033.6767  SD: 0.0000",
                                     "--Eas Avg: 2616985.2363  SD: 0.0000",
                                     "--Elv Avg: -1.4950  SD: 0.0000"},
                                    0.010 / kRoot2,
                                    0.010 / kRoot2,
                                    0.020,
                                    "default precision"}),
    [](const ::testing::TestParamInfo<PrecisionCase>& info) { return std::string(info.param.kind); });

TEST(DerivedVectors, DefaultPrecisionFollowsTheOptions) {
  PassOptions options = Deriving();
  options.default_horizontal_rms = 0.03L;
  options.default_vertical_sd = 0.05L;
  const Lines out = Pass({"BP,PN0,LA45,LN7,EL0", "GPS,PN1,LA45.0030000,LN7.0045000,EL1"}, options);
  const std::vector<std::size_t> blocks = DerivedBlocks(out);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(out[blocks[0] + 1], "# No precision in the occupation's statistics: 0.030 m horizontal, 0.050 m vertical");
  ReadBlock block;
  ASSERT_TRUE(ReadDerived(out, blocks[0], block));
  const std::array<double, 6> want = ByHand(45 + 0.5 / 60, 7 + 0.75 / 60, 0.03 / kRoot2, 0.03 / kRoot2, 0.05);
  EXPECT_NEAR(block.v[2], want[2], SixDigits(want[2]));
  EXPECT_NEAR(block.c[1], want[4], SixDigits(want[4]));
}

// ---- The quality report ---------------------------------------------------------------------

// Derived vectors join the report's network: counted as derived, joining the points of their
// occupation, and closing loops with one another.
TEST(DerivedVectors, ReachTheQualityReport) {
  const Lines input = {
      "BP,PNA,LA45.0000000,LN7.0000000,EL300.0,AG1.5,PA0.1",  // 1
      "GPS,PNP,LA45.0010000,LN7.0010000,EL301.0",             // 2
      "GPS,PNQ,LA45.0020000,LN7.0000000,EL302.0",             // 3
      "BP,PNB,LA45.0010000,LN7.0020000,EL303.0,AG1.5,PA0.1",  // 4
      "GPS,PNP,LA45.0010000,LN7.0010000,EL301.0",             // 5
      "GPS,PNQ,LA45.0020000,LN7.0000000,EL302.0",             // 6
  };
  for (const bool derive : {false, true}) {
    SCOPED_TRACE(derive);
    QualityCollector collector("job.rw5");
    PassOptions options = Deriving(derive);
    options.quality = &collector;
    ConversionState state;
    testing::Convert(input, options, state);
    const QualityReport report = collector.Finish();
    const Network& network = collector.network();
    if (!derive) {
      EXPECT_EQ(report.vectors_written.derived, 0);
      EXPECT_TRUE(network.vectors.empty());
      EXPECT_TRUE(report.loops.empty());
      continue;
    }
    EXPECT_EQ(report.vectors_written.derived, 4);
    ASSERT_EQ(network.vectors.size(), 4u);
    const std::pair<const char*, const char*> ends[] = {{"A", "P"}, {"A", "Q"}, {"B", "P"}, {"B", "Q"}};
    const std::int64_t rover_lines[] = {2, 3, 5, 6};
    for (std::size_t k = 0; k < 4; ++k) {
      const NetworkVector& v = network.vectors[k];
      EXPECT_EQ(v.kind, VectorKind::kDerived);
      EXPECT_EQ(v.from, ends[k].first);
      EXPECT_EQ(v.to, ends[k].second);
      EXPECT_EQ(v.line, rover_lines[k]);
      EXPECT_TRUE(v.has_covariance);
      const NetworkPoint* from = network.Point(v.from_point);
      const NetworkPoint* to = network.Point(v.to_point);
      ASSERT_TRUE(from != nullptr && to != nullptr);
      EXPECT_EQ(from->name, v.from);
      EXPECT_EQ(to->line, v.line);
      EXPECT_NEAR(static_cast<double>(v.written.X), static_cast<double>(to->ground_mark.X - from->ground_mark.X), 1e-9);
    }
    // A-P, P-B, B-Q, Q-A: one loop, closing on the positions themselves.
    ASSERT_EQ(report.loops.size(), 1u);
    EXPECT_LT(static_cast<double>(report.loops[0].misclosure), 1e-6);
  }
}

// ---- The real field files ---------------------------------------------------------------------

// The collector's own vectors, G0 to G3 left out of the file, come back from the positions:
// each derived G1 equals the ground-mark G1 the recorded vector gives, digit for digit.
TEST(DerivedVectors, RecordedVectorsComeBackFromThePositions) {
  const Lines original = SampleLines("survpc706-g0-g3-vectors.rw5");
  Lines stripped;
  std::copy_if(original.begin(), original.end(), std::back_inserter(stripped), [](const std::string& line) {
    return !(line.size() > 2 && line[0] == 'G' && line[1] >= '0' && line[1] <= '3' && line[2] == ',');
  });
  ASSERT_LT(stripped.size(), original.size());

  Lines recorded;  // the ground-mark G1 lines of the file converted as it is
  const Lines normal = Pass(original, Deriving(false));
  for (std::size_t i = 1; i < normal.size(); ++i) {
    if (normal[i - 1] == "# GRP to GRP:") recorded.push_back(normal[i]);
  }
  ASSERT_EQ(recorded.size(), 61u);

  const Lines derived_out = Pass(stripped, Deriving());
  Lines derived;
  for (const std::size_t at : DerivedBlocks(derived_out)) {
    ReadBlock block;
    ASSERT_TRUE(ReadDerived(derived_out, at, block));
    derived.push_back(derived_out[at + (block.is_default ? 3 : 2)]);
  }
  // The one rover record before the base record has no vector, recorded or derived.
  ASSERT_EQ(derived.size(), 61u);
  std::size_t matched = 0;
  for (const std::string& g1 : recorded) {
    const auto at = std::find(derived.begin(), derived.end(), g1);
    if (at != derived.end()) {
      ++matched;
      derived.erase(at);
    } else {
      ADD_FAILURE() << "no derived vector equals " << g1;
    }
  }
  EXPECT_EQ(matched, 61u);

  // The file as it is: every rover after the base has its recorded vector, so none is derived.
  EXPECT_TRUE(DerivedBlocks(Pass(original, Deriving())).empty());
}

struct SampleCount {
  const char* file;
  std::size_t rovers_after_base;
};

void PrintTo(const SampleCount& sample, std::ostream* out) { *out << sample.file; }

class FieldFiles : public ::testing::TestWithParam<SampleCount> {};

// Every rover after a base gives one block; each reads back, joins the base and rover of its
// occupation, and carries a positive definite covariance.
TEST_P(FieldFiles, EveryRoverAfterABaseGivesOneReadableVector) {
  const SampleCount& sample = GetParam();
  const Lines input = SampleLines(sample.file);
  // The rover records after the first base record, and the base each one follows.
  std::vector<std::pair<std::string, std::string>> expected;
  std::string base;
  bool any_base = false;
  for (const std::string& line : input) {
    const std::string_view text(line);
    const auto name = [&] {
      const std::size_t at = text.find(",PN");
      return std::string(text.substr(at + 3, text.find(',', at + 3) - at - 3));
    };
    if (StartsWithText(line, "BP,")) {
      base = name();
      any_base = true;
    } else if (StartsWithText(line, "GPS,") && any_base) {
      expected.emplace_back(base, name());
    }
  }
  ASSERT_EQ(expected.size(), sample.rovers_after_base);

  for (const Ellipsoid ellipsoid : {Ellipsoid::GRS80, Ellipsoid::WGS84}) {
    PassOptions options = Deriving();
    options.ellipsoid = ellipsoid;
    options.keep_stats = true;
    options.summary = true;
    const Lines out = Pass(input, options);
    const std::vector<std::size_t> blocks = DerivedBlocks(out);
    ASSERT_EQ(blocks.size(), expected.size());
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      const std::string& from = expected[k].first;
      const std::string& to = expected[k].second;
      // Only a name with a blank or a "-" in it is beyond the format.
      const bool plain_names =
          from.find_first_of(" -") == std::string::npos && to.find_first_of(" -") == std::string::npos;
      if (!plain_names) {
        // Kept for the reader as comments after their reason, so that the adjustment program is
        // handed no record it refuses.
        const auto g1 =
            std::find_if(out.begin() + static_cast<std::ptrdiff_t>(blocks[k]), out.end(), [](const auto& l) {
              return StartsWithText(l, "G1 ") || StartsWithText(l, "# G1 ");
            });
        ASSERT_NE(g1, out.end());
        EXPECT_TRUE(StartsWithText(*g1, "# G1 " + from + "-" + to + " ")) << *g1;
        EXPECT_TRUE(StartsWithText(*(g1 - 2), "# Written as a comment: the ")) << *(g1 - 2);
        continue;
      }
      ReadBlock block;
      ASSERT_TRUE(ReadDerived(out, blocks[k], block)) << sample.file << " block " << k;
      EXPECT_EQ(block.names, from + "-" + to);
      EXPECT_TRUE(block.Carriable()) << block.names;
      EXPECT_TRUE(PositiveDefinite(block)) << sample.file << " " << block.names;
      EXPECT_NE(block.label.find("Derived " + from + " to " + to), std::string::npos) << block.label;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Samples, FieldFiles,
    ::testing::Values(SampleCount{"survx4-argentina-crlf.rw5", 555}, SampleCount{"stonex-survce504-berneck.rw5", 60},
                      SampleCount{"stonex-survce508-p374-trailing-blanks.rw5", 76},
                      SampleCount{"survce605-hemisphere-ts-gps.rw5", 149},
                      SampleCount{"survce605-single-epoch-stats.rw5", 24},
                      SampleCount{"survpc608-614-reopened-job.rw5", 70}, SampleCount{"survpc608-long-stats.rw5", 29},
                      SampleCount{"survpc609-mixed-ts-gps.rw5", 108}, SampleCount{"survpc614-multiple-bp.rw5", 11}),
    [](const ::testing::TestParamInfo<SampleCount>& info) {
      std::string name;
      for (const char c : std::string_view(info.param.file)) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      }
      return name;
    });

}  // namespace
}  // namespace tamsel
