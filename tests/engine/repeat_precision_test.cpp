// The repeat occupations' chi-square on marks whose spread and stated precisions are known,
// each mark's share worked out by hand below; and the same from a pass's network.
#include "engine/repeat_precision.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collecting_sinks.h"
#include "engine/line_source.h"
#include "engine/quality/collector.h"
#include "quality_fixture.h"
#include "test_data.h"
#include "util/text_file.h"

namespace tamsel {
namespace {

// A ground mark far from the earth's centre, so that the offsets are millimetres beside
// millions of metres, as in a job: a nanometre of each offset is lost to that, so the
// figures hold to 1e-4 of a unit of chi-square.
const Eigen::Vector3d kMark(4'200'000.0, 700'000.0, 4'700'000.0);

RepeatOccupation At(double dx, double dy, double dz, double sx, double sy, double sz) {
  RepeatOccupation o;
  o.position = kMark + Eigen::Vector3d(dx, dy, dz);
  o.covariance = Eigen::Vector3d(sx * sx, sy * sy, sz * sz).asDiagonal();
  return o;
}

TEST(RepeatPrecision, ChiSquareOverAllRepeatsByHand) {
  const std::vector<std::vector<RepeatOccupation>> marks = {
      // Two of equal precision 0.010, 0.010, 0.020 m, 0.010 and 0.020 apart in X and Z: each
      // is half of that from their mean, so 2 (0.005²/0.010² + 0.010²/0.020²) = 1.0.
      {At(0, 0, 0, 0.010, 0.010, 0.020), At(0.010, 0, 0.020, 0.010, 0.010, 0.020)},
      // Three of 0.010 m at (0,0,0), (0.03,0,0), (0,0.03,0): mean (0.01,0.01,0); squared
      // residuals 0.0002 + 0.0005 + 0.0005 = 0.0012 over 0.0001: 12.
      {At(0, 0, 0, 0.01, 0.01, 0.01), At(0.03, 0, 0, 0.01, 0.01, 0.01), At(0, 0.03, 0, 0.01, 0.01, 0.01)},
      // Unequal weights, 0.010 m and 0.020 m, 0.05 apart in X: the weighted mean lies at 0.01,
      // so 0.01²/0.01² + 0.04²/0.02² = 5 (for two: 0.05² / (0.01² + 0.02²)).
      {At(0, 0, 0, 0.01, 0.01, 0.01), At(0.05, 0, 0, 0.02, 0.02, 0.02)},
      // One occupation with no precision at all: left out, and the other alone takes no part.
      {At(0, 0, 0, 0.01, 0.01, 0.01), At(0.002, 0, 0, 0, 0, 0)},
  };
  const RepeatPrecision p = RepeatPrecisionOf(marks);
  EXPECT_NEAR(p.chi2, 1.0 + 12.0 + 5.0, 1e-4);
  EXPECT_EQ(p.dof, 3 + 6 + 3);
  EXPECT_EQ(p.marks, 3);
  EXPECT_EQ(p.occupations, 7);
  EXPECT_EQ(p.left_out, 1);
  EXPECT_NEAR(p.sigma0, std::sqrt(18.0 / 12.0), 1e-7);
  // chi2(12) at 0.025 and 0.975.
  EXPECT_NEAR(p.lower, 4.4038, 1e-4);
  EXPECT_NEAR(p.upper, 23.3367, 1e-4);
  EXPECT_TRUE(p.passed);
  EXPECT_TRUE(p.Enough());
  const std::string text = RepeatPrecisionText(p);
  EXPECT_NE(text.find("chi-square 18.000 for 12 degrees of freedom, sigma0 1.2247, bounds 4.404 to 23.337"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("the repeat occupations fit their precisions."), std::string::npos) << text;
  EXPECT_NE(text.find("1 rover occupation of repeated marks states no usable precision"), std::string::npos) << text;
}

// The same spread stated three times too precise fails high, and one mark alone is too few.
TEST(RepeatPrecision, VerdictAndTooFew) {
  const auto pair = [](double sigma) {
    return std::vector<RepeatOccupation>{At(0, 0, 0, sigma, sigma, sigma), At(0.03, 0.03, 0.03, sigma, sigma, sigma)};
  };
  // 3 × 0.03² / (2 × 0.005²) = 54 per mark: sigma0 sqrt(54 / 3) = 4.24 over four marks.
  const RepeatPrecision optimistic = RepeatPrecisionOf({pair(0.005), pair(0.005), pair(0.005), pair(0.005)});
  EXPECT_NEAR(optimistic.chi2, 4 * 54.0, 1e-4);
  EXPECT_FALSE(optimistic.passed);
  EXPECT_NE(RepeatPrecisionText(optimistic).find("the precisions are about 4.2 times too optimistic (σ̂0 = 4.2)"),
            std::string::npos);

  const RepeatPrecision one = RepeatPrecisionOf({pair(0.005)});
  EXPECT_EQ(one.dof, 3);
  EXPECT_FALSE(one.Enough());
  EXPECT_NE(RepeatPrecisionText(one).find("too few for a verdict"), std::string::npos) << RepeatPrecisionText(one);

  const RepeatPrecision none = RepeatPrecisionOf({});
  EXPECT_EQ(none.dof, 0);
  EXPECT_EQ(none.sigma0, 0);
  EXPECT_NE(RepeatPrecisionText(none).find("no verdict"), std::string::npos);
}

// From a network: the rovers of each repeat group with the covariance of their vector, the
// base and a rover without one left aside, and a group a rod height apart taken as a blunder.
TEST(RepeatPrecision, FromTheGroupsOfANetwork) {
  testing::NetworkBuilder job;
  const testing::Mark mark{45.0, 7.0, 300.0};
  const auto isotropic = [](double sigma) {
    const double v = sigma * sigma;
    return NetworkCovariance{v, v, v, 0, 0, 0};
  };
  const auto occupy = [&](const std::string& name, const testing::Mark& where, double sigma) {
    const std::int64_t point = job.Rover(name, where);
    job.Vector();
    if (sigma > 0) {
      job.network.vectors.back().covariance = isotropic(sigma);
      job.network.vectors.back().covariance_read = true;
    }
    return point;
  };
  const std::int64_t base = job.Base("B", testing::Moved(mark, 0.01, 0, 0));
  // 0.020 m apart east at 0.010 m each: 0.02² / (2 × 0.01²) = 2 for 3 degrees of freedom.
  const std::int64_t a1 = occupy("A", mark, 0.010);
  const std::int64_t a2 = occupy("A", testing::Moved(mark, 0.020, 0, 0), 0.010);
  const std::int64_t a3 = occupy("A", testing::Moved(mark, 0, 0.01, 0), 0);  // no covariance written
  // 0.40 m apart in height, beyond 5 × 0.030 m.
  const testing::Mark other{45.001, 7.0, 300.0};
  const std::int64_t c1 = occupy("C", other, 0.010);
  const std::int64_t c2 = occupy("C", testing::Moved(other, 0, 0, 0.40), 0.010);

  const auto group = [&](std::initializer_list<std::int64_t> points) {
    RepeatGroup g;
    for (const std::int64_t p : points) {
      const NetworkPoint& point = job.network.points[static_cast<std::size_t>(p)];
      g.members.push_back({p, point.name, point.line});
    }
    return g;
  };
  const RepeatPrecision p =
      RepeatPrecisionOf(job.network, {group({base, a1, a2, a3}), group({c1, c2})}, CheckOptions{});
  EXPECT_EQ(p.marks, 1);
  EXPECT_EQ(p.occupations, 2);
  EXPECT_EQ(p.dof, 3);
  EXPECT_NEAR(p.chi2, 2.0, 1e-4);
  EXPECT_EQ(p.left_out, 1);
  ASSERT_EQ(p.blunders.size(), 1u);
  EXPECT_EQ(p.blunders[0].points, (std::vector<std::string>{"C", "C"}));
  EXPECT_NEAR(p.blunders[0].vertical, 0.40, 1e-6);
  EXPECT_NE(RepeatPrecisionText(p).find("Left out as blunders"), std::string::npos);
}

QualityReport ReportOf(std::string_view sample, bool derive, const PrecisionModel& model = {}) {
  const DecodedText text = DecodeText(testing::ReadTestData(sample), sample);
  QualityCollector collector(std::string{sample});
  PassOptions options = testing::Options(true);
  options.derive_vectors = derive;
  options.precision_model = model;
  options.quality = &collector;
  ConversionState state;
  testing::CollectingSinks sinks;
  TextLineSource lines(text.utf8);
  ProcessLines(lines, options, state, sinks);
  return collector.Finish();
}

// The pass hands the collector each derived vector's covariance as written, and the model's
// terms show in the repeats: a scale of 2 halves sigma0 exactly.
TEST(RepeatPrecision, FromTheDerivedVectorsOfASample) {
  const QualityReport plain = ReportOf("survpc614-multiple-bp.rw5", true);
  const RepeatPrecision& p = plain.repeat_precision;
  EXPECT_EQ(p.marks, 4);
  EXPECT_EQ(p.occupations, 10);
  EXPECT_EQ(p.dof, 18);
  EXPECT_NEAR(p.sigma0, 0.666, 0.001);
  ASSERT_FALSE(plain.derived_precisions.empty());
  EXPECT_EQ(plain.derived_precisions.size(), static_cast<std::size_t>(plain.vectors_written.derived));

  PrecisionModel scaled;
  scaled.scale = 2;
  const RepeatPrecision half = ReportOf("survpc614-multiple-bp.rw5", true, scaled).repeat_precision;
  EXPECT_EQ(half.dof, p.dof);
  EXPECT_NEAR(half.sigma0, p.sigma0 / 2, 1e-6);
}

// Recorded vectors: their G2 and G3 as copied, and as the model writes them; the blunders,
// judged in metres, are the same marks either way.
TEST(RepeatPrecision, FromTheRecordedVectorsOfASample) {
  const RepeatPrecision copied = ReportOf("survpc706-g0-g3-vectors.rw5", false).repeat_precision;
  EXPECT_EQ(copied.dof, 12);
  EXPECT_FALSE(copied.blunders.empty());
  PrecisionModel scaled;
  scaled.scale = 2;
  const RepeatPrecision half = ReportOf("survpc706-g0-g3-vectors.rw5", false, scaled).repeat_precision;
  EXPECT_EQ(half.dof, copied.dof);
  EXPECT_EQ(half.blunders.size(), copied.blunders.size());
  EXPECT_NEAR(half.sigma0, copied.sigma0 / 2, 1e-6);
}

}  // namespace
}  // namespace tamsel
