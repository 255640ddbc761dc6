// The collector fed by a real pass: the counts, the findings the pass alone can see, and the
// network it writes, and a pass without one writing the same output.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "collecting_sinks.h"
#include "engine/quality/collector.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/units.h"
#include "util/numbers.h"

namespace tamsel {
namespace {

using testing::Convert;
using testing::Options;

struct Collected {
  std::vector<std::string> out;
  QualityReport report;
  Network network;
};

Collected Collect(const std::vector<std::string>& lines, bool summary = false) {
  QualityCollector collector("job.rw5");
  PassOptions options = Options(true, false, false, summary);
  options.quality = &collector;
  ConversionState state;
  Collected collected;
  collected.out = Convert(lines, options, state);
  collected.report = collector.Finish();
  collected.network = collector.network();
  return collected;
}

// "kind@line" for every finding, in the report's order.
std::vector<std::string> Kinds(const QualityReport& report) {
  std::vector<std::string> kinds;
  for (const Finding& f : report.findings)
    kinds.push_back(std::string(FindingKindName(f.kind)) + "@" + std::to_string(f.line));
  return kinds;
}

const std::vector<std::string> kJob = {
    "JB,NMjob,DT01-02-2014",                                  // 1
    "G1,BP1,PN2,DX1.0,DY2.0,DZ3.0",                           // 2 before any base: copied
    "LS,HR2.000",                                             // 3 before any unit
    "MO,AD0,UN1",                                             // 4
    "BP,PNA1,LA45.0,LN7.0,ET301.5,AG1.5,PA0.1",               // 5 height as ET
    "SS,OP1,FP3,AR0,ZE90,SD10",                               // 6 a side shot
    "GPS,PN2,LA45.001,LNx7.001,EL305.0,--",                   // 7 longitude unread
    "--HRMS Avg: 0.0064 SD: 0.0004 Min: 0.0055 Max: 0.0070",  // 8
    "--VRMS Avg: 0.0064 SD: 0.0004 Min: 0.0055 Max: 0.0070",  // 9
    "G0,A1,2014-01-02 10:00:00",                              // 10
    "G1,BPA1,PN2,DX3.501,DY0.002,DZ-0.001",                   // 11 ground mark, with G2, G3
    "G2,VX0.000001,VY0.000002,VZ0.000003",                    // 12
    "G3,XY0.0000001,XZ0.0000002,YZ0.0000003",                 // 13
    "G1,BPa1,PN2,DX3.501,DYabc,DZ-0.001",                     // 14 case only; DY unread; no G2/G3
    "SS,OP1,FP4,AR0,ZE90,SD10",                               // 15
    "GPS,PN3,LA45.002,LN7.002,EL306.0,--",                    // 16
    "--NRMS Avg: 0.0060 SD: 0.0010 Min: 0.0050 Max: 0.0080",  // 17
};

TEST(QualityCollector, FindsWhatThePassMeets) {
  const Collected c = Collect(kJob);
  const QualityReport& r = c.report;
  EXPECT_EQ(r.file, "job.rw5");
  const std::map<std::string, std::int64_t> counts{
      {"BP", 1}, {"G0", 1}, {"G1", 3}, {"G2", 1}, {"G3", 1}, {"GPS", 2}, {"JB", 1}, {"LS", 1}, {"MO", 1}, {"SS", 2}};
  EXPECT_EQ(r.counts, counts);
  EXPECT_EQ(r.vectors_written.ground_mark, 1);
  EXPECT_EQ(r.vectors_written.copied, 2);
  const std::vector<std::string> expected{
      // the job header (JB) is counted, not noted
      "copied-vector@2",              // no base yet
      "vector-without-covariance@2",  //
      "no-height-unit@3",             //
      "base-height-elsewhere@5",      //
      "passed-over@6",                // SS, lines 6 and 15
      "unread-number@7",              // LN
      "stats-not-read@8",             // the first block only: the second reads NRMS
      "copied-vector@14",             // letter case
      "unread-number@14",             // DY
      "vector-without-covariance@14",
  };
  EXPECT_EQ(Kinds(r), expected);
  // The sentences carry what the surveyor needs to find the trouble.
  EXPECT_NE(r.findings[4].text.find("lines 6 and 15"), std::string::npos) << r.findings[4].text;
  EXPECT_NE(r.findings[3].text.find("as ET rather than EL"), std::string::npos) << r.findings[3].text;
  EXPECT_NE(r.findings[5].text.find("\"x7.001\""), std::string::npos) << r.findings[5].text;
  EXPECT_NE(r.findings[6].text.find("--HRMS/--VRMS"), std::string::npos) << r.findings[6].text;
  EXPECT_NE(r.findings[7].text.find("only apart from letter case"), std::string::npos) << r.findings[7].text;
  EXPECT_EQ(r.counts.at("JB"), 1);
}

TEST(QualityCollector, NetworkHoldsThePointsAndTheVectorsAsWritten) {
  const Collected c = Collect(kJob);
  const Network& n = c.network;
  ASSERT_EQ(n.points.size(), 3u);
  EXPECT_EQ(n.points[0].name, "A1");
  EXPECT_EQ(n.points[1].name, "2");
  EXPECT_EQ(n.points[0].role, PointRole::kBase);
  EXPECT_EQ(n.points[0].line, 5);
  // ET is not read: the phase centre's height counted as 0, the mark the rod height below it.
  EXPECT_NEAR(n.points[0].gm_h, -1.6, 1e-12);
  EXPECT_EQ(n.points[1].role, PointRole::kRover);
  EXPECT_NEAR(n.points[1].gm_h, 303.0, 1e-12);  // the LS in metres below EL
  ASSERT_EQ(n.vectors.size(), 3u);
  const NetworkVector& v = n.vectors[1];
  // Each vector's From-To as written: the copied ones' own, the ground-mark one's its points'.
  const std::pair<const char*, const char*> names[] = {{"1", "2"}, {"A1", "2"}, {"a1", "2"}};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(n.vectors[k].from, names[k].first) << k;
    EXPECT_EQ(n.vectors[k].to, names[k].second) << k;
  }
  EXPECT_EQ(v.kind, VectorKind::kGroundMark);
  EXPECT_EQ(v.from_point, 0);
  EXPECT_EQ(v.to_point, 1);
  EXPECT_TRUE(v.has_covariance);
  EXPECT_FALSE(n.vectors[2].has_covariance);
  EXPECT_EQ(n.vectors[0].kind, VectorKind::kCopied);
  EXPECT_EQ(n.vectors[0].written.Y, 2);
  // The written vector is the one in the output's ground-mark G1 line, held to a nanometre.
  const NetworkPoint& b = n.points[0];
  const NetworkPoint& p = n.points[1];
  EXPECT_NEAR(v.written.X, p.ground_mark.X - b.ground_mark.X, 1e-9);
  // Recorded less the phase centres the pass read: A1 at a height of 0 (ET not read), 2 at
  // 305 m with its longitude unread (0).
  real bx = 0, by = 0, bz = 0, rx = 0, ry = 0, rz = 0;
  GeodeticToECEF(ParseRW5Angle("45.0"), ParseRW5Angle("7.0"), 0, Ellipsoid::WGS84, bx, by, bz);
  GeodeticToECEF(ParseRW5Angle("45.001"), 0, 305, Ellipsoid::WGS84, rx, ry, rz);
  EXPECT_NEAR(v.against_positions.X, static_cast<double>(3.501L - (rx - bx)), 1e-6);
  EXPECT_NEAR(v.against_positions.Z, static_cast<double>(-0.001L - (rz - bz)), 1e-6);
}

// A base set up again 0.200 m higher with the same vector recorded: the vector reads against
// the positions of the base and rover records before it, and the second set-up shows the step.
TEST(QualityCollector, AVectorIsCheckedAgainstThePhaseCentresReadBeforeIt) {
  real bx = 0, by = 0, bz = 0, rx = 0, ry = 0, rz = 0;
  GeodeticToECEF(ParseRW5Angle("45.0"), ParseRW5Angle("7.0"), 300, Ellipsoid::WGS84, bx, by, bz);
  GeodeticToECEF(ParseRW5Angle("45.001"), ParseRW5Angle("7.001"), 310, Ellipsoid::WGS84, rx, ry, rz);
  const std::string g1 =
      "G1,BPB,PNR,DX" + FormatFixed(rx - bx, 5) + ",DY" + FormatFixed(ry - by, 5) + ",DZ" + FormatFixed(rz - bz, 5);
  const Collected c = Collect({"MO,AD0,UN1",
                               "BP,PNB,LA45.0,LN7.0,EL300.0,AG1.5,PA0",
                               "LS,HR2.0",
                               "GPS,PNR,LA45.001,LN7.001,EL310.0,--",
                               g1,
                               "BP,PNB,LA45.0,LN7.0,EL300.2,AG1.5,PA0",
                               "GPS,PNR,LA45.001,LN7.001,EL310.0,--",
                               g1});
  const std::vector<VectorCheck>& checks = c.report.vector_checks;
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_LT(checks[0].residual, 1e-5);  // the DX, DY, DZ written to five decimals
  EXPECT_FALSE(checks[0].flagged);
  EXPECT_NEAR(checks[1].difference.u, 0.200, 1e-5);
  EXPECT_NEAR(checks[1].residual, 0.200, 1e-5);
  EXPECT_TRUE(checks[1].flagged);
}

TEST(QualityCollector, FilesWithoutGnssRecords) {
  const std::vector<std::vector<std::string>> files = {
      {},
      {"\x7f"
       "ELF\x02\x01",
       "\x01\x02\x03"},
      {"JB,NMtraverse", "OC,OP1,N 100,E 100", "BK,OP1,BP2,BS0", "SS,OP1,FP3,AR0,ZE90,SD10"},
  };
  for (const auto& lines : files) {
    const QualityReport r = Collect(lines).report;
    ASSERT_FALSE(r.findings.empty());
    EXPECT_EQ(r.findings.front().kind, FindingKind::kNoGnssRecords) << lines.size();
    EXPECT_EQ(r.findings.front().line, 0);
    EXPECT_EQ(r.findings.front().text.find("empty") != std::string::npos, lines.empty());
  }
  // A file with a rover alone has GNSS records.
  const QualityReport rover = Collect({"GPS,PN2,LA45.001,LN7.001,EL305.0,--"}).report;
  for (const Finding& f : rover.findings) EXPECT_NE(f.kind, FindingKind::kNoGnssRecords);
}

TEST(QualityCollector, ZeroRodHeightOnlyWithoutAnyHeightRecord) {
  const std::vector<std::string> without = {"BP,PN1,LA45.0,LN7.0,EL301.5,AG1.5,PA0.1",
                                            "GPS,PN2,LA45.001,LN7.001,EL305.0,--",
                                            "G1,BP1,PN2,DX1,DY1,DZ1",
                                            "G2,VX1,VY1,VZ1",
                                            "G3,XY0,XZ0,YZ0"};
  EXPECT_EQ(Kinds(Collect(without).report), std::vector<std::string>{"zero-rod-height@3"});
  std::vector<std::string> with = without;
  with.insert(with.begin(), "--Antenna Type: [X],RA0.1,SHMP,L10.0000m,OTLP");
  // The antenna record sets the rod height to its L1 offset, 0 here: a height record all the same.
  EXPECT_EQ(Kinds(Collect(with).report), std::vector<std::string>{});
}

TEST(QualityCollector, PassOutputIsTheSameWithOrWithoutIt) {
  for (const bool summary : {false, true}) {
    ConversionState state;
    const std::vector<std::string> plain = Convert(kJob, Options(true, false, false, summary), state);
    EXPECT_EQ(Collect(kJob, summary).out, plain);
  }
}

TEST(QualityCollector, EachPassStartsAfresh) {
  QualityCollector collector("job.rw5");
  PassOptions options = Options(true);
  options.quality = &collector;
  ConversionState state;
  Convert(kJob, options, state);
  Convert({"GPS,PN2,LA45.001,LN7.001,EL305.0,--"}, options, state);
  const QualityReport r = collector.Finish();
  EXPECT_EQ(r.counts, (std::map<std::string, std::int64_t>{{"GPS", 1}}));
  EXPECT_EQ(collector.network().points.size(), 1u);
  EXPECT_EQ(r.file, "job.rw5");
}

}  // namespace
}  // namespace tamsel
