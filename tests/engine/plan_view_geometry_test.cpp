// The plan view's Qt-free geometry: zoom about the cursor, panning, fitting, the scale bar's
// round lengths, the point search, label thinning and decimation.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/plan_decimation.h"
#include "engine/plan_labels.h"
#include "engine/plan_point_grid.h"
#include "engine/plan_transform.h"

namespace tamsel {
namespace {

double D(real value) { return static_cast<double>(value); }

TEST(PlanTransform, ZoomKeepsThePointUnderTheCursor) {
  PlanTransform view;
  view.SetViewport(800, 600);
  view.Set({1000, 2000}, 0.5);
  const PlanPixel cursor{123, 456};
  const PlanXY under = view.ToPlan(cursor);
  // A point 40 m east and 30 m north of the one under the cursor.
  const PlanXY other{under.e + 40, under.n + 30};
  view.ZoomAbout(cursor, 4);
  EXPECT_DOUBLE_EQ(D(view.scale()), 2);
  const PlanPixel still = view.ToPixel(under);
  EXPECT_NEAR(D(still.x), 123, 1e-9);
  EXPECT_NEAR(D(still.y), 456, 1e-9);
  const PlanPixel moved = view.ToPixel(other);
  EXPECT_NEAR(D(moved.x), 123 + 40 * 2, 1e-9);
  EXPECT_NEAR(D(moved.y), 456 - 30 * 2, 1e-9);  // north is up
  view.ZoomAbout(cursor, 0.25);
  EXPECT_NEAR(D(view.ToPixel(other).x), 123 + 40 * 0.5, 1e-9);
}

TEST(PlanTransform, DragMovesThePictureWithTheMouse) {
  PlanTransform view;
  view.SetViewport(800, 600);
  view.Set({0, 0}, 4);
  const PlanXY p{10, -20};
  const PlanPixel before = view.ToPixel(p);
  view.Pan(15, -7);
  const PlanPixel after = view.ToPixel(p);
  EXPECT_NEAR(D(after.x - before.x), 15, 1e-12);
  EXPECT_NEAR(D(after.y - before.y), -7, 1e-12);
}

TEST(PlanTransform, FitShowsTheBoxAndLimitsTheZoom) {
  PlanTransform view;
  view.SetViewport(1000, 500);
  view.Fit({-100, 20, 300, 120}, 25);  // 400 m by 100 m: the width decides
  EXPECT_DOUBLE_EQ(D(view.scale()), 950.0 / 400);
  EXPECT_NEAR(D(view.ToPixel({-100, 70}).x), 25, 1e-9);
  EXPECT_NEAR(D(view.ToPixel({300, 70}).x), 975, 1e-9);
  EXPECT_NEAR(D(view.ToPixel({100, 70}).y), 250, 1e-9);
  const PlanExtent seen = view.Visible();
  EXPECT_LE(D(seen.min_e), -100);
  EXPECT_GE(D(seen.max_e), 300);
  EXPECT_LE(D(seen.min_n), 20);
  EXPECT_GE(D(seen.max_n), 120);

  // Zooming out stops at a 64th of the fitted scale, zooming in at a pixel of 0.05 mm.
  for (int i = 0; i < 100; ++i) view.ZoomAbout({500, 250}, 0.5);
  EXPECT_DOUBLE_EQ(D(view.scale()), 950.0 / 400 / 64);
  for (int i = 0; i < 100; ++i) view.ZoomAbout({500, 250}, 2);
  EXPECT_DOUBLE_EQ(D(view.scale()), D(PlanTransform::kMaxScale));
  // Factors that mean nothing change nothing.
  view.ZoomAbout({1, 1}, 0);
  view.ZoomAbout({1, 1}, std::numeric_limits<real>::quiet_NaN());
  EXPECT_DOUBLE_EQ(D(view.scale()), D(PlanTransform::kMaxScale));
}

TEST(PlanTransform, ScaleBarTakesTheLongestRoundLength) {
  const struct {
    real at_most, length;
  } cases[] = {
      {1, 1},
      {1.9L, 1},
      {2, 2},
      {4.99L, 2},
      {5, 5},
      {9.999L, 5},
      {10, 10},
      {0.37L, 0.2L},
      {0.001L, 0.001L},
      {999, 500},
      {1000, 1000},
      {2600, 2000},
      {73000, 50000},
      {0, 0},
      {-5, 0},
      {std::numeric_limits<real>::infinity(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(D(c.at_most));
    EXPECT_NEAR(D(ScaleBarLength(c.at_most)), D(c.length), D(c.length) * 1e-12);
  }
  EXPECT_EQ(ScaleBarLength(std::numeric_limits<real>::quiet_NaN()), 0);
}

// Random points with some on one spot, for comparing the grid with a plain search.
std::vector<PlanXY> RandomPoints(std::mt19937& random, int count) {
  std::uniform_real_distribution<double> e(-500, 1500), n(-200, 200);
  std::vector<PlanXY> points;
  for (int i = 0; i < count; ++i) points.push_back({e(random), n(random)});
  for (int i = 0; i < 20; ++i) points.push_back(points[i * 7]);  // repeats on the same spot
  return points;
}

TEST(PlanPointGrid, FindsWhatAPlainSearchFinds) {
  std::mt19937 random(19);
  const std::vector<PlanXY> points = RandomPoints(random, 3000);
  std::vector<std::uint8_t> include(points.size(), 1);
  include[5] = 0;  // left out of the index
  const PlanPointGrid grid(points, include);
  std::uniform_real_distribution<double> e(-600, 1600), n(-300, 300);
  for (int q = 0; q < 500; ++q) {
    const PlanXY at{e(random), n(random)};
    const real radius = q % 2 ? 3 : 40;
    std::optional<std::size_t> expected;
    std::vector<std::size_t> within;
    real best = radius * radius;
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (!include[i]) continue;
      const real d2 = (points[i].e - at.e) * (points[i].e - at.e) + (points[i].n - at.n) * (points[i].n - at.n);
      if (d2 <= radius * radius) within.push_back(i);
      if (d2 < best || (d2 == best && !expected)) {
        best = d2;
        expected = i;
      }
    }
    EXPECT_EQ(grid.Nearest(points, at, radius), expected);
    std::vector<std::size_t> found = grid.Within(points, at, radius);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, within);
  }
  // A query on a repeated spot finds the first of the points there.
  EXPECT_EQ(grid.Nearest(points, points[7], 0.001L), std::optional<std::size_t>(7));
}

TEST(PlanPointGrid, PointsOnOneSpotOrOneLine) {
  const std::vector<PlanXY> spot(50, PlanXY{3, 4});
  const PlanPointGrid on_spot(spot, std::vector<std::uint8_t>(spot.size(), 1));
  EXPECT_EQ(on_spot.Within(spot, {3, 4}, 0.5L).size(), 50u);
  std::vector<PlanXY> line;
  for (int i = 0; i < 1000; ++i) line.push_back({0, i * 2.0L});
  const PlanPointGrid on_line(line, std::vector<std::uint8_t>(line.size(), 1));
  EXPECT_EQ(on_line.Nearest(line, {0.4L, 801.2L}, 5), std::optional<std::size_t>(401));
  std::size_t seen = 0;
  on_line.ForEachNear({-1, 100, 1, 110}, [&](std::size_t) { ++seen; });
  EXPECT_GE(seen, 6u);    // points at 100, 102, ..., 110
  EXPECT_LT(seen, 100u);  // but not the whole line
}

TEST(LabelThinner, KeepsTheFirstOfOverlappingLabels) {
  LabelThinner thinner(200, 100, 12);
  EXPECT_TRUE(thinner.TryPlace({10, 10, 40, 12}));
  EXPECT_FALSE(thinner.TryPlace({45, 15, 40, 12}));  // overlaps the first
  EXPECT_TRUE(thinner.TryPlace({50, 10, 40, 12}));   // only touches it
  EXPECT_TRUE(thinner.TryPlace({10, 22, 40, 12}));   // touches from below
  thinner.Reserve({150, 80, 50, 20});                // the scale bar, say
  EXPECT_FALSE(thinner.TryPlace({140, 85, 20, 12}));
  // Boxes reaching past the view, or far outside it, are handled like any other.
  EXPECT_TRUE(thinner.TryPlace({-30, -5, 35, 12}));
  EXPECT_FALSE(thinner.TryPlace({-20, -8, 5, 5}));
  EXPECT_TRUE(thinner.TryPlace({1e30L, 1e30L, 10, 10}));
  EXPECT_FALSE(thinner.TryPlace({std::numeric_limits<real>::quiet_NaN(), 0, 10, 10}));
}

TEST(LabelThinner, AgreesWithAPlainGreedyPass) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> x(-50, 1300), y(-20, 820), w(8, 90);
  std::vector<LabelBox> boxes;
  for (int i = 0; i < 4000; ++i) boxes.push_back({x(random), y(random), w(random), 13});
  LabelThinner thinner(1280, 800, 14);
  std::vector<LabelBox> kept;
  for (const LabelBox& box : boxes) {
    bool free = true;
    for (const LabelBox& k : kept) {
      if (box.x < k.x + k.w && k.x < box.x + box.w && box.y < k.y + k.h && k.y < box.y + box.h) {
        free = false;
        break;
      }
    }
    if (free) kept.push_back(box);
    ASSERT_EQ(thinner.TryPlace(box), free);
  }
  EXPECT_GT(kept.size(), 300u);
  EXPECT_LT(kept.size(), boxes.size() / 2);
}

TEST(PixelSieve, EachPixelOnce) {
  PixelSieve sieve(100, 50);
  EXPECT_TRUE(sieve.Pass(10, 20));
  EXPECT_FALSE(sieve.Pass(10, 20));
  EXPECT_TRUE(sieve.Pass(11, 20));  // the next one
  EXPECT_TRUE(sieve.Pass(10, 21));
  EXPECT_TRUE(sieve.Pass(99, 49));
  EXPECT_FALSE(sieve.Pass(99, 49));
  // Outside the view everything passes: a symbol there may reach into the view.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(sieve.Pass(-1, 3));
    EXPECT_TRUE(sieve.Pass(100, 3));
    EXPECT_TRUE(sieve.Pass(3, 50));
    EXPECT_TRUE(sieve.Pass(3, -2000000000));
  }
}

TEST(SegmentSieve, EachPairOfEndPixelsOnceEitherWayRound) {
  SegmentSieve sieve(4);
  EXPECT_TRUE(sieve.Pass(1, 2, 30, 40));
  EXPECT_FALSE(sieve.Pass(30, 40, 1, 2));
  EXPECT_TRUE(sieve.Pass(1, 2, 31, 40));
  EXPECT_TRUE(sieve.Pass(1, 2, 30, 41));
  EXPECT_TRUE(sieve.Pass(1, 2, 30, 40, 3));  // another kind of segment
  EXPECT_FALSE(sieve.Pass(30, 40, 1, 2, 3));
  EXPECT_TRUE(sieve.Pass(-3, -4, -3, -4));  // a segment within one pixel, beside the view
  EXPECT_FALSE(sieve.Pass(-3, -4, -3, -4));
  EXPECT_TRUE(sieve.Pass(-15999, 15999, 0, 0));  // as far out as ends are kept
  EXPECT_FALSE(sieve.Pass(0, 0, -15999, 15999));
  EXPECT_TRUE(sieve.Pass(1, 1, 1000000, 5));  // reaching farther: always drawn
  EXPECT_TRUE(sieve.Pass(1, 1, 1000000, 5));
  // Far more than expected: the table grows and forgets nothing.
  for (int i = 0; i < 5000; ++i) EXPECT_TRUE(sieve.Pass(i % 700, i / 700, 5, 5));
  for (int i = 0; i < 5000; ++i) EXPECT_FALSE(sieve.Pass(5, 5, i % 700, i / 700));
}

}  // namespace
}  // namespace tamsel
