// The recorded phase-centre vector against the phase-centre positions it joins: a wrong base
// height shows as a residual straight up, a base moved between set-ups as one across.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/quality/vector_checks.h"
#include "quality_fixture.h"

namespace tamsel {
namespace {

using testing::NetworkBuilder;

TEST(VectorAgainstPositions, AGoodVectorPassesAndAWrongBaseHeightShowsUp) {
  NetworkBuilder fixture = testing::ThreeBaseNetwork();
  // The second base's record gives a height 0.200 m too high: the vectors measured from
  // where it really stood reach 0.200 m further up against the positions than its record says.
  const real error = 0.200L;
  const NetworkPoint& b2 = fixture.network.points[5];
  ASSERT_EQ(b2.name, "B2");
  const Ecef up = LocalFrame(b2.lat, b2.lon, {}).RotateBack({0, 0, error});
  for (NetworkVector& v : fixture.network.vectors) {
    if (v.from_point == 5) v.against_positions = NetworkEcef::Of(testing::Plus(v.against_positions, up));
  }

  const std::vector<VectorCheck> checks = CheckVectorsAgainstPositions(fixture.network, {});
  ASSERT_EQ(checks.size(), 12u);
  for (std::size_t v = 0; v < checks.size(); ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(checks[v].vector, static_cast<std::int64_t>(v));
    EXPECT_EQ(checks[v].line, fixture.network.vectors[v].line);
    EXPECT_EQ(checks[v].from, fixture.network.vectors[v].from);
    EXPECT_EQ(checks[v].to, fixture.network.vectors[v].to);
    if (v >= 4 && v < 8) {
      EXPECT_NEAR(static_cast<double>(checks[v].residual), 0.200, 1e-9);
      EXPECT_NEAR(static_cast<double>(checks[v].difference.u), 0.200, 1e-9);
      EXPECT_NEAR(static_cast<double>(checks[v].difference.e), 0, 1e-9);
      EXPECT_TRUE(checks[v].flagged);
    } else {
      EXPECT_LT(checks[v].residual, 1e-8L);
      EXPECT_FALSE(checks[v].flagged);
    }
  }
}

TEST(VectorAgainstPositions, TheToleranceDecides) {
  struct Case {
    real east, north, up;
    bool flagged;
  } cases[] = {
      {0.008L, 0, 0, false},
      {0, 0.0099L, 0, false},
      {0.006L, 0.006L, 0.006L, true},  // 0.0104 m in 3-D
      {0, 0, -0.011L, true},
  };
  for (const Case& c : cases) {
    NetworkBuilder fixture;
    fixture.Base("B", testing::kB1);
    fixture.Rover("R", testing::kRovers[0]);
    const Ecef error = LocalFrame(testing::kB1.lat, testing::kB1.lon, {}).RotateBack({c.east, c.north, c.up});
    fixture.Vector({}, error);
    const std::vector<VectorCheck> checks = CheckVectorsAgainstPositions(fixture.network, {});
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_NEAR(static_cast<double>(checks[0].residual),
                std::sqrt(static_cast<double>(c.east * c.east + c.north * c.north + c.up * c.up)),
                1e-9);
    EXPECT_NEAR(static_cast<double>(checks[0].difference.n), static_cast<double>(c.north), 1e-9);
    EXPECT_EQ(checks[0].flagged, c.flagged);
  }
}

TEST(VectorAgainstPositions, OnlyVectorsJoiningTheCurrentBaseAndRoverAreChecked) {
  NetworkBuilder fixture;
  fixture.Other(VectorKind::kCopied, "X", "Y", {1, 2, 3});
  fixture.Other(VectorKind::kDerived, "X", "Y", {1, 2, 3});
  EXPECT_TRUE(CheckVectorsAgainstPositions(fixture.network, {}).empty());
  // A recorded vector whose figures are no finite numbers is left out, never passed: its own
  // finding names it, and the reports then hold only numbers.
  fixture.Base("B", testing::kB1);
  fixture.Rover("R", testing::kRovers[0]);
  fixture.Vector({}, {std::nanl(""), 0, 0});
  EXPECT_TRUE(CheckVectorsAgainstPositions(fixture.network, {}).empty());
  fixture.Vector({}, {0.001L, 0, 0});
  EXPECT_EQ(CheckVectorsAgainstPositions(fixture.network, {}).size(), 1u);
}

}  // namespace
}  // namespace tamsel
