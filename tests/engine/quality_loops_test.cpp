// Loop closures over the three-base fixture: a cycle basis of short loops, misclosures that
// equal known offsets put into the vectors, and the tolerance of 0.030 m + 5 ppm.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/quality/loops.h"
#include "quality_fixture.h"

namespace tamsel {
namespace {

using testing::Length;
using testing::Minus;
using testing::NetworkBuilder;
using testing::ThreeBaseNetwork;
using testing::ToEcef;

// Far below anything a surveyor reads, far above the rounding of the fixture's coordinates.
constexpr real kTight = 1e-8L;

bool Contains(const Loop& loop, std::size_t vector) {
  return std::find(loop.vectors.begin(), loop.vectors.end(), static_cast<std::int64_t>(vector)) != loop.vectors.end();
}

// Each loop is a closed walk: vector k joins points k and k + 1 (the last back to the first).
void ExpectClosedWalks(const Network& network, const std::vector<Loop>& loops) {
  for (const Loop& loop : loops) {
    ASSERT_EQ(loop.points.size(), loop.vectors.size());
    ASSERT_EQ(loop.lines.size(), loop.vectors.size());
    for (std::size_t k = 0; k < loop.vectors.size(); ++k) {
      const NetworkVector& v = network.vectors[static_cast<std::size_t>(loop.vectors[k])];
      const std::string& a = loop.points[k];
      const std::string& b = loop.points[(k + 1) % loop.points.size()];
      const std::string_view from = v.from, to = v.to;
      EXPECT_TRUE((from == a && to == b) || (from == b && to == a)) << a << " to " << b;
      EXPECT_EQ(loop.lines[k], v.line);
    }
  }
}

TEST(LoopClosures, ThreeBasesGiveACycleBasisOfShortClosedLoops) {
  const NetworkBuilder fixture = ThreeBaseNetwork();
  const std::vector<Loop> loops = CloseLoops(fixture.network, {});
  // 12 vectors, 7 points, one piece: 12 - 7 + 1 independent loops.
  ASSERT_EQ(loops.size(), 6u);
  ExpectClosedWalks(fixture.network, loops);
  std::set<std::set<std::int64_t>> distinct;
  for (const Loop& loop : loops) {
    // Bases never see one another: the shortest loops run base, rover, base, rover.
    EXPECT_EQ(loop.vectors.size(), 4u);
    EXPECT_LT(loop.misclosure, kTight);
    EXPECT_FALSE(loop.flagged);
    distinct.insert(std::set<std::int64_t>(loop.vectors.begin(), loop.vectors.end()));
  }
  EXPECT_EQ(distinct.size(), loops.size());
  // Independent: each loop closes with a vector that no earlier loop used as its closing one.
  std::set<std::int64_t> closing;
  for (const Loop& loop : loops) EXPECT_TRUE(closing.insert(loop.vectors.front()).second);
}

TEST(LoopClosures, AnOffsetInOneVectorIsTheMisclosureOfExactlyTheLoopsHoldingIt) {
  for (std::size_t perturbed : {std::size_t{0}, std::size_t{6}, std::size_t{11}}) {
    SCOPED_TRACE(perturbed);
    NetworkBuilder fixture = ThreeBaseNetwork();
    const Ecef offset{0.012L, -0.008L, 0.025L};  // 3-D length 0.0288617...
    NetworkVector& v = fixture.network.vectors[perturbed];
    v.written = NetworkEcef::Of(v.written.X + offset.X, v.written.Y + offset.Y, v.written.Z + offset.Z);
    const NetworkPoint& base = fixture.network.points[static_cast<std::size_t>(v.from_point)];
    const Enu offset_enu = LocalFrame(base.lat, base.lon, {}).Rotate(offset);

    const std::vector<Loop> loops = CloseLoops(fixture.network, {});
    int holding = 0;
    for (const Loop& loop : loops) {
      if (!Contains(loop, perturbed)) {
        EXPECT_LT(loop.misclosure, kTight);
        continue;
      }
      ++holding;
      EXPECT_NEAR(static_cast<double>(loop.misclosure), 0.0288617394, 1e-9);
      // Walked forwards or backwards; read in a frame a few hundred metres away, which turns
      // by a few seconds of arc.
      const real sign = loop.misclosure_enu.u * offset_enu.u > 0 ? 1 : -1;
      EXPECT_NEAR(static_cast<double>(loop.misclosure_enu.e), static_cast<double>(sign * offset_enu.e), 1e-5);
      EXPECT_NEAR(static_cast<double>(loop.misclosure_enu.n), static_cast<double>(sign * offset_enu.n), 1e-5);
      EXPECT_NEAR(static_cast<double>(loop.misclosure_enu.u), static_cast<double>(sign * offset_enu.u), 1e-5);
      EXPECT_NEAR(static_cast<double>(loop.ppm), static_cast<double>(loop.misclosure / loop.length * 1e6L), 1e-9);
    }
    EXPECT_GE(holding, 1);
  }
}

// A base and two rovers, a vector from the base to each; error: added to the second written.
NetworkBuilder BaseAndTwoRovers(const std::string& base, const std::string& first, const std::string& second,
                                const Ecef& error = {}) {
  NetworkBuilder fixture;
  fixture.Base(base, testing::kB1);
  fixture.Rover(first, testing::kRovers[0]);
  fixture.Vector();
  fixture.Rover(second, testing::kRovers[1]);
  fixture.Vector(error);
  return fixture;
}

TEST(LoopClosures, LengthIsTheSumOfTheVectorsAndPpmItsRatio) {
  // A triangle of a base and two rovers, with the rover-to-rover vector recorded as well.
  const Ecef error{0, 0, 0.009L};
  NetworkBuilder fixture = BaseAndTwoRovers("A", "B", "C", error);
  const Ecef b = ToEcef(testing::kRovers[0]), c = ToEcef(testing::kRovers[1]), a = ToEcef(testing::kB1);
  fixture.Other(VectorKind::kDerived, "C", "B", Minus(b, c));

  const std::vector<Loop> loops = CloseLoops(fixture.network, {});
  ASSERT_EQ(loops.size(), 1u);
  // The lengths of the vectors as written, the one with its error.
  const real length = Length(Minus(b, a)) + Length(testing::Plus(Minus(c, a), error)) + Length(Minus(b, c));
  EXPECT_NEAR(static_cast<double>(loops[0].length), static_cast<double>(length), 1e-9);
  EXPECT_NEAR(static_cast<double>(loops[0].misclosure), 0.009, 1e-9);
  EXPECT_NEAR(static_cast<double>(loops[0].ppm), static_cast<double>(0.009L / length * 1e6L), 1e-6);
  EXPECT_EQ(loops[0].points.size(), 3u);
}

TEST(LoopClosures, RepeatedVectorsAndAVectorToItselfAreLoops) {
  NetworkBuilder fixture;
  fixture.Base("B1", testing::kB1);
  fixture.Rover("R1", testing::kRovers[0]);
  const std::size_t first = fixture.Vector();
  const std::size_t again = fixture.Vector({0, 0, 0.005L});
  // The same pair observed the other way round: its vector points from R1 to B1.
  const Ecef back = Minus(ToEcef(testing::kB1), ToEcef(testing::kRovers[0]));
  const std::size_t reversed = fixture.Other(VectorKind::kGroundMark, "R1", "B1", {back.X + 0.003L, back.Y, back.Z});
  const std::size_t itself = fixture.Other(VectorKind::kDerived, "B1", "B1", {0.004L, 0, 0.003L});

  const std::vector<Loop> loops = CloseLoops(fixture.network, {});
  ASSERT_EQ(loops.size(), 3u);
  ExpectClosedWalks(fixture.network, loops);
  const real v = Length(fixture.network.vectors[first].written);
  std::map<std::size_t, const Loop*> by_closing;
  for (const Loop& loop : loops) by_closing[static_cast<std::size_t>(loop.vectors.front())] = &loop;
  ASSERT_TRUE(by_closing.count(again) && by_closing.count(reversed) && by_closing.count(itself));

  EXPECT_EQ(by_closing[again]->vectors.size(), 2u);
  EXPECT_NEAR(static_cast<double>(by_closing[again]->misclosure), 0.005, 1e-9);
  const real v_again = Length(fixture.network.vectors[again].written);
  EXPECT_NEAR(static_cast<double>(by_closing[again]->length), static_cast<double>(v + v_again), 1e-9);
  EXPECT_EQ(by_closing[reversed]->vectors.size(), 2u);
  EXPECT_NEAR(static_cast<double>(by_closing[reversed]->misclosure), 0.003, 1e-9);
  const Loop& one = *by_closing[itself];
  EXPECT_EQ(one.points, std::vector<std::string>{"B1"});
  EXPECT_NEAR(static_cast<double>(one.misclosure), 0.005, 1e-12);
  EXPECT_NEAR(static_cast<double>(one.length), 0.005, 1e-12);
}

// A network that radiates from its base closes no loop, until one vector joins a name to itself
// or two names joined already.
TEST(LoopClosures, ATreeHasNoneUntilAVectorClosesOne) {
  NetworkBuilder fixture = BaseAndTwoRovers("B1", "R1", "R2");
  EXPECT_TRUE(CloseLoops(fixture.network, {}).empty());

  NetworkBuilder itself = fixture;
  itself.Other(VectorKind::kDerived, "R2", "R2", {0.004L, 0, 0.003L});
  ASSERT_EQ(CloseLoops(itself.network, {}).size(), 1u);
  EXPECT_EQ(CloseLoops(itself.network, {})[0].points, std::vector<std::string>{"R2"});

  const Ecef across = Minus(ToEcef(testing::kRovers[1]), ToEcef(testing::kRovers[0]));
  fixture.Other(VectorKind::kDerived, "R1", "R2", across);
  ASSERT_EQ(CloseLoops(fixture.network, {}).size(), 1u);
  EXPECT_EQ(CloseLoops(fixture.network, {})[0].points.size(), 3u);
}

TEST(LoopClosures, CopiedVectorsTakePartAsTheAdjustmentGetsThem) {
  NetworkBuilder fixture = ThreeBaseNetwork();
  const std::size_t before = CloseLoops(fixture.network, {}).size();
  // Phase centre to phase centre between two bases: the adjustment gets it, so its loop is
  // closed too, and shows the antenna heights it differs by from the ground marks.
  fixture.Other(VectorKind::kCopied, "B1", "B2", Minus(fixture.PhaseCentre(5), fixture.PhaseCentre(0)));
  EXPECT_EQ(CloseLoops(fixture.network, {}).size(), before + 1);
  // A vector beyond a double closes no loop.
  const double huge = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(
      TakesPartInLoops(NetworkVector{.from = "A", .to = "B", .written = {1, 2, huge}, .against_positions = {}}));
}

TEST(LoopClosures, AMovedPointFlagsItsLoopsAgainstTheTolerance) {
  // At the third set-up, rover R4 was occupied 0.050 m east of its mark.
  NetworkBuilder fixture;
  const testing::Mark bases[] = {testing::kB1, testing::kB2, testing::kB3};
  std::size_t moved = 0;
  for (int b = 0; b < 3; ++b) {
    fixture.Base(testing::Numbered("B", b + 1), bases[b]);
    for (int r = 0; r < 4; ++r) {
      const bool is_moved = b == 2 && r == 3;
      fixture.Rover(testing::kRoverNames[r],
                    is_moved ? testing::Moved(testing::kRovers[r], 0.050, 0, 0) : testing::kRovers[r]);
      const std::size_t v = fixture.Vector();
      if (is_moved) moved = v;
    }
  }
  const CheckOptions options;
  const std::vector<Loop> loops = CloseLoops(fixture.network, options);
  ASSERT_EQ(loops.size(), 6u);
  int flagged = 0;
  for (const Loop& loop : loops) {
    if (Contains(loop, moved)) {
      EXPECT_NEAR(static_cast<double>(loop.misclosure), 0.050, 1e-8);
      EXPECT_NEAR(std::fabs(static_cast<double>(loop.misclosure_enu.e)), 0.050, 1e-5);
      // 0.030 m + 5 ppm of loops under 4 km stays below 0.050 m.
      ASSERT_LT(loop.length, 4000);
      EXPECT_TRUE(loop.flagged);
      ++flagged;
    } else {
      EXPECT_LT(loop.misclosure, kTight);
      EXPECT_FALSE(loop.flagged);
    }
  }
  EXPECT_GE(flagged, 1);

  // The tolerance is an option: loose enough, nothing is flagged.
  CheckOptions loose;
  loose.loop_tolerance = 0.051L;
  for (const Loop& loop : CloseLoops(fixture.network, loose)) EXPECT_FALSE(loop.flagged);
  // And its ppm part counts: 0 m + 40 ppm of a loop over 1.25 km exceeds 0.050 m.
  CheckOptions ppm_only;
  ppm_only.loop_tolerance = 0;
  ppm_only.loop_ppm = 40;
  for (const Loop& loop : CloseLoops(fixture.network, ppm_only)) {
    EXPECT_EQ(loop.flagged, loop.misclosure > 40e-6L * loop.length);
  }
}

TEST(LoopClosures, ATreeOrNothingHasNoLoops) {
  EXPECT_TRUE(CloseLoops(Network{}, {}).empty());
  NetworkBuilder fixture;
  fixture.Base("B1", testing::kB1);
  for (int r = 0; r < 4; ++r) {
    fixture.Rover(testing::kRoverNames[r], testing::kRovers[r]);
    fixture.Vector();
  }
  EXPECT_TRUE(CloseLoops(fixture.network, {}).empty());
}

TEST(LoopClosures, ATraverseClosesInOneLongLoopAndSeparatePiecesEachHaveTheirOwn) {
  // A closed traverse of 50 legs, then a separate triangle.
  NetworkBuilder fixture;
  const int legs = 50;
  std::vector<Ecef> stations;
  for (int k = 0; k < legs; ++k) {
    const double angle = 2 * 3.14159265358979 * k / legs;
    stations.push_back(ToEcef(testing::Moved(testing::kB1, 500 * std::cos(angle), 500 * std::sin(angle), 0)));
  }
  for (int k = 0; k < legs; ++k) {
    fixture.Other(VectorKind::kDerived,
                  testing::Numbered("T", k),
                  testing::Numbered("T", (k + 1) % legs),
                  Minus(stations[static_cast<std::size_t>((k + 1) % legs)], stations[static_cast<std::size_t>(k)]));
  }
  fixture.Other(VectorKind::kDerived, "X", "Y", {1, 0, 0});
  fixture.Other(VectorKind::kDerived, "Y", "Z", {0, 1, 0});
  fixture.Other(VectorKind::kDerived, "Z", "X", {-1, -1, 0.01L});
  const std::vector<Loop> loops = CloseLoops(fixture.network, {});
  ASSERT_EQ(loops.size(), 2u);
  ExpectClosedWalks(fixture.network, loops);
  EXPECT_EQ(loops[0].points.size(), static_cast<std::size_t>(legs));
  EXPECT_LT(loops[0].misclosure, 1e-7L);
  EXPECT_EQ(loops[1].points.size(), 3u);
  EXPECT_NEAR(static_cast<double>(loops[1].misclosure), 0.01, 1e-12);
}

}  // namespace
}  // namespace tamsel
