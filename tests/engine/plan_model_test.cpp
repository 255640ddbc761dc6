// The plan model: points placed at known east/north offsets from a known origin land at the
// pixels those offsets give, and the marks, rings and label order follow the network.
#include "engine/plan_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>

#include "engine/plan_transform.h"

namespace tamsel {
namespace {

struct Offset {
  const char* name;
  PlanPointKind kind;
  double e, n, u;  // metres from the origin, in the origin's east/north/up
};

// A network about a site's origin: a base, rovers around it, heights that vary.
const std::vector<Offset> kSite = {
    {"BASE", PlanPointKind::kBase, 0, 0, 0},
    {"R1", PlanPointKind::kRover, 412.5, 10.25, 4.5},
    {"R2", PlanPointKind::kRover, -287.75, 150.5, -3.2},
    {"R3", PlanPointKind::kRover, 35.125, -240.0, 1.0},
    {"R4", PlanPointKind::kRover, -120.0, 301.75, 12.0},
    {"B2", PlanPointKind::kBase, 210.0, -96.5, -0.4},
};

// The points' ground marks built from their offsets by an established geodesy library:
// the offset read back as latitude, longitude and height, then as earth-centred X, Y, Z.
PlanNetwork NetworkAt(double lat0, double lon0, double h0, const std::vector<Offset>& offsets) {
  const GeographicLib::Geocentric& earth = GeographicLib::Geocentric::WGS84();
  const GeographicLib::LocalCartesian local(lat0, lon0, h0, earth);
  PlanNetwork network;
  network.datum = "WGS84";
  std::int64_t line = 10;
  for (const Offset& o : offsets) {
    double lat = 0, lon = 0, h = 0, X = 0, Y = 0, Z = 0;
    local.Reverse(o.e, o.n, o.u, lat, lon, h);
    earth.Forward(lat, lon, h, X, Y, Z);
    PlanPoint p;
    p.name = o.name;
    p.kind = o.kind;
    p.mark = {X, Y, Z};
    p.lat = lat;
    p.lon = lon;
    p.line = line++;
    network.points.push_back(p);
  }
  return network;
}

struct Site {
  const char* name;
  double lat, lon, h;
};

// Where the network's middle is, and so where the plan's (0, 0) is: the middle of the
// offsets' box.
PlanXY MiddleOf(const std::vector<Offset>& offsets) {
  double min_e = offsets[0].e, max_e = min_e, min_n = offsets[0].n, max_n = min_n;
  for (const Offset& o : offsets) {
    min_e = std::min(min_e, o.e);
    max_e = std::max(max_e, o.e);
    min_n = std::min(min_n, o.n);
    max_n = std::max(max_n, o.n);
  }
  return {(min_e + max_e) / 2, (min_n + max_n) / 2};
}

TEST(PlanModel, KnownOffsetsLandOnTheirPixels) {
  const Site sites[] = {
      {"New Brunswick", 45.230548803665, -65.485666331479, 85.0467},
      {"Buenos Aires province", -35.02153129, -58.26579176, 1.628},
      {"antimeridian", -17.0, 179.9985, 12.0},
      {"north of the arctic circle", 69.65, 18.96, 40.0},
  };
  // A view of 1000 x 800 pixels, 2.5 pixels to the metre, centred 100 m east and 50 m south
  // of the network's middle: every point inside, each metre 2.5 pixels. Tolerance 0.025
  // pixels, a centimetre on the ground.
  constexpr double kWidth = 1000, kHeight = 800, kScale = 2.5, kTolerance = 0.025;
  for (const Site& site : sites) {
    SCOPED_TRACE(site.name);
    const PlanModel model(NetworkAt(site.lat, site.lon, site.h, kSite));
    PlanTransform view;
    view.SetViewport(kWidth, kHeight);
    view.Set({100, -50}, kScale);
    const PlanXY middle = MiddleOf(kSite);
    for (std::size_t i = 0; i < kSite.size(); ++i) {
      SCOPED_TRACE(kSite[i].name);
      ASSERT_TRUE(model.placed(i));
      const double expected_x = kWidth / 2 + (kSite[i].e - middle.e - 100) * kScale;
      const double expected_y = kHeight / 2 - (kSite[i].n - middle.n + 50) * kScale;
      const PlanPixel pixel = view.ToPixel(model.positions()[i]);
      EXPECT_NEAR(static_cast<double>(pixel.x), expected_x, kTolerance);
      EXPECT_NEAR(static_cast<double>(pixel.y), expected_y, kTolerance);
    }
    // Fitted with a margin of 20 pixels, the box of offsets decides the scale, and the
    // network's middle is in the middle of the view.
    view.Fit(model.extent(), 20);
    const double fit_scale = std::min((kWidth - 40) / (412.5 + 287.75), (kHeight - 40) / (301.75 + 240.0));
    EXPECT_NEAR(static_cast<double>(view.scale()), fit_scale, 1e-5);
    const PlanPixel r2 = view.ToPixel(model.positions()[2]);
    EXPECT_NEAR(static_cast<double>(r2.x), 20, kTolerance);  // the westernmost touches the margin
    const PlanPixel r1 = view.ToPixel(model.positions()[1]);
    EXPECT_NEAR(static_cast<double>(r1.x), kWidth / 2 + (412.5 - middle.e) * fit_scale, kTolerance);
  }
}

TEST(PlanModel, PointsWithoutNumbersAreLeftOut) {
  PlanNetwork network = NetworkAt(45, -65, 0, kSite);
  network.points[2].mark.X = std::numeric_limits<real>::quiet_NaN();
  network.points[3].lat = std::numeric_limits<real>::infinity();
  network.vectors = {
      {.from = 0, .to = 1},
      {.from = 0, .to = 2},  // an end not placed
      {.from = 5, .to = 9},  // an end beyond the points
      {.from = 1, .to = 1},  // no length to draw
      {.from = 5, .to = 4, .kind = PlanVectorKind::kDerived},
  };
  const PlanModel model(std::move(network));
  EXPECT_EQ(model.placed_count(), 4u);
  EXPECT_FALSE(model.placed(2));
  EXPECT_FALSE(model.placed(3));
  EXPECT_EQ(model.drawn_vectors(), (std::vector<std::size_t>{0, 4}));
  // The extent and the middle are those of the placed points alone.
  EXPECT_NEAR(static_cast<double>(model.extent().width()), 412.5 + 120.0, 0.01);
  EXPECT_NEAR(static_cast<double>(model.extent().height()), 301.75 + 96.5, 0.01);
  EXPECT_NEAR(static_cast<double>(model.extent().middle().e), 0, 1e-9);
  for (std::uint32_t i : model.label_order()) EXPECT_TRUE(model.placed(i));
}

TEST(PlanModel, MarksLabelOrderAndRings) {
  PlanNetwork network = NetworkAt(-35, -58, 0, kSite);
  network.points[3].flagged = true;
  network.points[3].reason = "name reused";
  network.vectors = {{.from = 0, .to = 1}, {.from = 0, .to = 2}, {.from = 1, .to = 2}, {.from = 5, .to = 3}};
  network.vectors[3].flagged = true;
  network.repeat_groups = {{.members = {1, 2}, .flagged = true}, {.members = {4}, .flagged = false}};
  network.loops = {{.members = {0, 1, 2}, .flagged = true}, {.members = {3}, .flagged = false}};
  const PlanModel model(std::move(network));

  // Bases first, then the flagged points (its own flag or its repeat group's), then the rest.
  EXPECT_EQ(model.label_order(), (std::vector<std::uint32_t>{0, 5, 1, 2, 3, 4}));
  EXPECT_EQ(model.marked_labels(), 5u);
  EXPECT_TRUE(model.PointFlagged(1) && model.InFlaggedRepeat(1));
  EXPECT_TRUE(model.PointFlagged(3) && !model.InFlaggedRepeat(3));
  EXPECT_FALSE(model.PointFlagged(4));
  EXPECT_TRUE(model.InFlaggedLoop(0) && model.InFlaggedLoop(2) && !model.VectorFlagged(0));
  EXPECT_TRUE(model.VectorFlagged(3) && !model.InFlaggedLoop(3));

  // A ring about each group: the members' mean, out to the farthest.
  ASSERT_EQ(model.repeat_rings().size(), 2u);
  const PlanRing& ring = model.repeat_rings()[0];
  EXPECT_TRUE(ring.flagged);
  const double half_e = (412.5 + 287.75) / 2, half_n = (150.5 - 10.25) / 2;
  EXPECT_NEAR(static_cast<double>(ring.radius), std::hypot(half_e, half_n), 0.01);
  const PlanXY middle = MiddleOf(kSite);
  EXPECT_NEAR(static_cast<double>(ring.centre.e), (412.5 - 287.75) / 2 - middle.e, 0.01);
  EXPECT_NEAR(static_cast<double>(ring.centre.n), (10.25 + 150.5) / 2 - middle.n, 0.01);
  EXPECT_FALSE(model.repeat_rings()[1].flagged);
  EXPECT_EQ(model.repeat_rings()[1].radius, 0);
}

TEST(PlanModel, PlanAndEarthCentredPositionsRoundTrip) {
  const PlanModel model(NetworkAt(69.65, 18.96, 40, kSite));
  for (std::size_t i = 0; i < kSite.size(); ++i) {
    const PlanXY p = model.positions()[i];
    const PlanXY back = model.ToPlan(model.ToEcef(p));
    EXPECT_NEAR(static_cast<double>(back.e), static_cast<double>(p.e), 1e-6);
    EXPECT_NEAR(static_cast<double>(back.n), static_cast<double>(p.n), 1e-6);
  }
}

TEST(PlanModel, EmptyAndSinglePointNetworks) {
  const PlanModel empty;
  EXPECT_TRUE(empty.extent().empty());
  EXPECT_TRUE(empty.label_order().empty());
  EXPECT_FALSE(empty.grid().Nearest(empty.positions(), {}, 100).has_value());

  const PlanModel one(NetworkAt(10, 10, 0, {{"only", PlanPointKind::kRover, 0, 0, 0}}));
  EXPECT_FALSE(one.extent().empty());
  EXPECT_EQ(one.extent().width(), 0);
  EXPECT_NEAR(static_cast<double>(one.positions()[0].e), 0, 1e-9);
  PlanTransform view;
  view.SetViewport(400, 300);
  view.Fit(one.extent(), 10);
  EXPECT_NEAR(static_cast<double>(view.scale()), 280.0 / 20, 1e-9);  // 20 m across the shorter side
  EXPECT_EQ(one.grid().Nearest(one.positions(), {1, 1}, 2), std::optional<std::size_t>(0));
}

}  // namespace
}  // namespace tamsel
