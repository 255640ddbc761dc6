// Repeat groups and reused names: marks within the search radius grouped whatever their names,
// the spread they report, the tolerance that flags them, and names given to distant marks.
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/quality/repeats.h"
#include "engine/quality/reused_names.h"
#include "engine/quality/spread.h"
#include "quality_fixture.h"

namespace tamsel {
namespace {

using testing::Mark;
using testing::Moved;
using testing::NetworkBuilder;

// A monument on a hill, WGS84.
constexpr Mark kMonument{-34.603700, -58.381600, 25.000};

std::vector<std::string> Names(const RepeatGroup& group) { return group.Names(); }
std::vector<std::int64_t> Points(const RepeatGroup& group) {
  std::vector<std::int64_t> points;
  for (const RepeatMember& m : group.members) points.push_back(m.point);
  return points;
}

TEST(RepeatGroups, AMonumentObservedFourTimesAFewMillimetresApartIsOneGroupWithinTolerance) {
  NetworkBuilder fixture;
  fixture.Base("B", Moved(kMonument, -300, 120, 4));
  // Four occupations of one monument, offsets east, north, up in metres:
  fixture.Rover("5216", kMonument);
  fixture.Rover("5227", Moved(kMonument, 0.003, -0.002, 0.004));
  fixture.Rover("5228", Moved(kMonument, -0.002, 0.004, -0.003));
  fixture.Rover("5229", Moved(kMonument, 0.001, 0.001, 0.006));
  // Pairs a few millimetres apart, and marks 5 m from everything.
  fixture.Rover("5230", Moved(kMonument, 20, 0, 0));
  fixture.Rover("5231", Moved(kMonument, 20.004, 0.001, -0.002));
  fixture.Rover("5232", Moved(kMonument, 5, 5, 0));
  fixture.Rover("5233", Moved(kMonument, 10, 0, 0));
  fixture.Rover("5234", Moved(kMonument, 0, 10, 0));

  const std::vector<RepeatGroup> groups = FindRepeatGroups(fixture.network, {});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(Names(groups[0]), (std::vector<std::string>{"5216", "5227", "5228", "5229"}));
  EXPECT_EQ(groups[0].Lines(), (std::vector<std::int64_t>{2, 3, 4, 5}));
  EXPECT_EQ(Points(groups[0]), (std::vector<std::int64_t>{1, 2, 3, 4}));
  // Widest pair 5227-5228: 0.005 east, 0.006 north; heights from -0.003 to 0.006.
  EXPECT_NEAR(static_cast<double>(groups[0].horizontal), std::hypot(0.005, 0.006), 1e-7);
  EXPECT_NEAR(static_cast<double>(groups[0].vertical), 0.009, 1e-7);
  EXPECT_FALSE(groups[0].flagged);
  EXPECT_EQ(Names(groups[1]), (std::vector<std::string>{"5230", "5231"}));
  EXPECT_NEAR(static_cast<double>(groups[1].horizontal), std::hypot(0.004, 0.001), 1e-7);
  EXPECT_NEAR(static_cast<double>(groups[1].vertical), 0.002, 1e-7);
  // Different names of one monument are no reused name.
  EXPECT_TRUE(FindReusedNames(fixture.network, {}).empty());
}

TEST(RepeatGroups, SearchRadiusAndTolerancesDecide) {
  struct Case {
    const char* name;
    double east, north, up;  // the second mark's offset from the first
    bool grouped, flagged;
  } cases[] = {
      {"same spot", 0, 0, 0, true, false},
      {"within the horizontal tolerance", 0.0199, 0, 0, true, false},
      {"beyond the horizontal tolerance", 0.015, 0.015, 0, true, true},
      {"within the search radius", 0.06, -0.079, 0, true, true},
      {"beyond the search radius", 0.08, 0.061, 0, false, false},
      {"within the vertical tolerance", 0, 0, -0.0299, true, false},
      {"beyond the vertical tolerance", 0.001, 0, 0.031, true, true},
      // A wrong rod height: one spot, far apart in height, still one mark.
      {"rod height 0.3 m wrong", 0, 0, 0.3, true, true},
      {"2 m over the mark", 0.002, 0, 2.0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NetworkBuilder fixture;
    fixture.Rover("A", kMonument);
    fixture.Rover("B", Moved(kMonument, c.east, c.north, c.up));
    const std::vector<RepeatGroup> groups = FindRepeatGroups(fixture.network, {});
    ASSERT_EQ(groups.size(), c.grouped ? 1u : 0u);
    if (!c.grouped) continue;
    EXPECT_NEAR(static_cast<double>(groups[0].horizontal), std::hypot(c.east, c.north), 1e-7);
    EXPECT_NEAR(static_cast<double>(groups[0].vertical), std::fabs(c.up), 1e-6);
    EXPECT_EQ(groups[0].flagged, c.flagged);
  }
}

TEST(RepeatGroups, AChainIsCutIntoGroupsNoWiderThanTheRadius) {
  // 1,000 marks 4.7 mm apart along a line: each within the radius of the next, the ends 4.7 m
  // apart. Joined pair by pair they were one "repeat" of them all.
  NetworkBuilder fixture;
  constexpr int kMarks = 1000;
  for (int k = 0; k < kMarks; ++k) fixture.Rover(testing::Numbered("C", k), Moved(kMonument, 0.0047 * k, 0, 0));
  const CheckOptions options;
  const std::vector<RepeatGroup> groups = FindRepeatGroups(fixture.network, options);
  std::size_t members = 0;
  for (const RepeatGroup& group : groups) {
    EXPECT_LE(group.horizontal, options.repeat_search_radius);
    members += group.members.size();
  }
  // Every mark has its neighbours within the radius, so every one is in a group, each group
  // holding the 22 marks that span at most 0.10 m (the last group what is left).
  EXPECT_EQ(members, static_cast<std::size_t>(kMarks));
  ASSERT_GE(groups.size(), 2u);
  EXPECT_EQ(groups[0].members.size(), 22u);
  EXPECT_NEAR(static_cast<double>(groups[0].horizontal), 0.0047 * 21, 1e-6);
  EXPECT_EQ(groups.size(), static_cast<std::size_t>((kMarks + 21) / 22));
}

TEST(RepeatGroups, AreGatheredAroundTheirFirstMarkWithinTheRadiusOfEveryMember) {
  // Marks scattered over many cells each way, so that pairs straddle the cells' borders on
  // every side, against the groups gathered pair by pair. No pair lies within a tenth of a
  // millimetre of the radius, where the two measures of a horizontal distance might differ.
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> offset(-1.5, 1.5), height(-0.02, 0.02);
  constexpr double kRadius = 0.10;
  std::vector<std::pair<double, double>> at;
  while (at.size() < 300) {
    const std::pair<double, double> p{offset(random), offset(random)};
    bool clear = true;
    for (const auto& q : at)
      clear = clear && std::fabs(std::hypot(p.first - q.first, p.second - q.second) - kRadius) > 1e-4;
    if (clear) at.push_back(p);
  }
  NetworkBuilder fixture;
  for (std::size_t k = 0; k < at.size(); ++k) {
    fixture.Rover(testing::Numbered("R", static_cast<int>(k)),
                  Moved(kMonument, at[k].first, at[k].second, height(random)));
  }
  const auto near = [&](std::size_t a, std::size_t b) {
    return std::hypot(at[a].first - at[b].first, at[a].second - at[b].second) <= kRadius;
  };
  // Each mark not yet taken, in order, takes the later ones near it and near every one taken.
  std::vector<std::vector<std::int64_t>> expected;
  std::vector<bool> taken(at.size(), false);
  for (std::size_t k = 0; k < at.size(); ++k) {
    if (taken[k]) continue;
    std::vector<std::int64_t> group{static_cast<std::int64_t>(k)};
    for (std::size_t m = k + 1; m < at.size(); ++m) {
      if (taken[m] || !near(k, m)) continue;
      bool all = true;
      for (const std::int64_t g : group) all = all && near(static_cast<std::size_t>(g), m);
      if (!all) continue;
      taken[m] = true;
      group.push_back(static_cast<std::int64_t>(m));
    }
    if (group.size() > 1) expected.push_back(group);
  }
  std::vector<std::vector<std::int64_t>> found;
  for (const RepeatGroup& group : FindRepeatGroups(fixture.network, {})) found.push_back(Points(group));
  EXPECT_GT(expected.size(), 20u);
  EXPECT_EQ(found, expected);
}

TEST(RepeatGroups, ASpreadWithinTheTolerancesIsFlaggedByTheMarksOwnPrecisions) {
  // Two occupations 17 mm apart horizontally and 19 mm in height, under the 20 mm / 30 mm
  // tolerances, each stating 3 mm north and east and 8 mm up: about 5 sigma apart.
  NetworkBuilder fixture;
  fixture.Base("B", Moved(kMonument, 300, 0, 0));
  fixture.Rover("288", kMonument);
  fixture.Rover("294", Moved(kMonument, 0.008, -0.015, -0.019));
  const CheckOptions options;
  struct Case {
    double north, east, up;  // each mark's stated sigma, metres (0: none)
    bool tested, flagged;
  };
  for (const Case& c :
       {Case{0.003, 0.003, 0.008, true, true}, Case{0.010, 0.010, 0.020, true, false}, Case{0, 0, 0, false, false}}) {
    for (std::size_t i = 1; i < 3; ++i) fixture.network.points[i].sigma = {c.east, c.north, c.up};
    const std::vector<RepeatGroup> groups = FindRepeatGroups(fixture.network, options);
    ASSERT_EQ(groups.size(), 1u);
    const RepeatGroup& g = groups[0];
    EXPECT_LT(g.horizontal, options.repeat_horizontal_tolerance);
    EXPECT_LT(g.vertical, options.repeat_vertical_tolerance);
    EXPECT_EQ(g.precision_tested, c.tested) << c.north;
    EXPECT_EQ(g.flagged_by_precision, c.flagged) << c.north;
    EXPECT_EQ(g.flagged, c.flagged) << c.north;
    if (c.tested) {
      // chi²(3) at 0.001 is 16.27; the differences over the two variances, summed.
      EXPECT_NEAR(static_cast<double>(g.chi_square_limit), 16.266, 1e-3);
      const double expected =
          (0.008 * 0.008 + 0.015 * 0.015) / (2 * c.north * c.north) + 0.019 * 0.019 / (2 * c.up * c.up);
      EXPECT_NEAR(static_cast<double>(g.chi_square), expected, expected * 1e-3);
    }
  }
}

TEST(RepeatGroups, SayWhenAndFromWhichSetUpTheyWereMade) {
  NetworkBuilder fixture;
  fixture.Base("B", Moved(kMonument, 300, 0, 0));
  fixture.Rover("A", kMonument);
  fixture.Rover("A2", Moved(kMonument, 0.003, 0, 0));
  const CheckOptions options;
  struct Case {
    double first, second;         // GNSS times, seconds (NaN: none)
    std::int64_t setup1, setup2;  // points of the set-ups
    bool known, one_setup, quick;
  };
  const double none = kNoTime;
  for (const Case& c : {Case{1000, 1600, 0, 0, true, true, true},
                        Case{1000, 1000 + 3 * 3600, 0, 0, true, true, false},
                        Case{1000, 1600, 0, 1, true, false, false},
                        Case{1000, none, 0, 0, false, true, false}}) {
    fixture.network.points[1].gnss_time = c.first;
    fixture.network.points[2].gnss_time = c.second;
    fixture.network.points[1].setup = c.setup1;
    fixture.network.points[2].setup = c.setup2;
    const std::vector<RepeatGroup> groups = FindRepeatGroups(fixture.network, options);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].time_known, c.known);
    if (c.known) {
      EXPECT_DOUBLE_EQ(static_cast<double>(groups[0].time_span), c.second - c.first);
    }
    EXPECT_EQ(groups[0].one_setup, c.one_setup);
    EXPECT_EQ(groups[0].QuickFromOneSetup(options), c.quick);
    if (c.quick) {
      const Finding note = RepeatFromOneSetupFinding(groups[0], options);
      EXPECT_EQ(note.severity, Severity::kNote);
      EXPECT_NE(note.text.find("within 10 min 0 s from one base set-up"), std::string::npos) << note.text;
    }
  }
  // Without local times as well, the span is unknown; with them alone, it is theirs.
  fixture.network.points[1].local_time = 0;
  fixture.network.points[2].local_time = 120;
  EXPECT_DOUBLE_EQ(static_cast<double>(FindRepeatGroups(fixture.network, options)[0].time_span), 120);
}

TEST(RepeatGroups, AMovedPointFlagsItsGroupAndReusesItsName) {
  NetworkBuilder fixture = testing::ThreeBaseNetwork();
  // The fourth rover once more, 0.050 m east of where the three bases saw it.
  fixture.Rover("R4", Moved(testing::kRovers[3], 0.050, 0, 0));
  const std::vector<RepeatGroup> groups = FindRepeatGroups(fixture.network, {});
  // R1 to R4, each seen from three bases; the base marks stand alone.
  ASSERT_EQ(groups.size(), 4u);
  for (std::size_t g = 0; g < 3; ++g) {
    EXPECT_EQ(Names(groups[g]), std::vector<std::string>(3, testing::kRoverNames[g]));
    EXPECT_LT(groups[g].horizontal, 1e-6L);
    EXPECT_FALSE(groups[g].flagged);
  }
  EXPECT_EQ(Names(groups[3]), std::vector<std::string>(4, "R4"));
  EXPECT_NEAR(static_cast<double>(groups[3].horizontal), 0.050, 1e-7);
  EXPECT_TRUE(groups[3].flagged);

  const std::vector<Finding> reused = FindReusedNames(fixture.network, {});
  ASSERT_EQ(reused.size(), 1u);
  EXPECT_EQ(reused[0].kind, FindingKind::kNameReused);
  EXPECT_EQ(reused[0].line, fixture.line());
  EXPECT_NE(reused[0].text.find("\"R4\" is given to 4 ground marks up to 0.0500 m apart"), std::string::npos)
      << reused[0].text;
}

TEST(ReusedNames, OneNameAtTwoMarksIsReportedOnceAtTheSecond) {
  NetworkBuilder fixture;
  // Base "0" set up three times: twice on one mark, then 500 m away.
  fixture.Base("0", kMonument, 1.523);
  fixture.Rover("1", Moved(kMonument, 30, 40, 1));
  fixture.Base("0", Moved(kMonument, 0.002, 0.001, 0.003), 1.6);
  fixture.Rover("2", Moved(kMonument, -30, 40, 1));
  fixture.Base("0", Moved(kMonument, 300, 400, 12), 1.5);
  fixture.Rover("3", Moved(kMonument, 330, 440, 13));
  const std::vector<Finding> reused = FindReusedNames(fixture.network, {});
  ASSERT_EQ(reused.size(), 1u);
  EXPECT_EQ(reused[0].line, 5);
  EXPECT_EQ(reused[0].severity, Severity::kWarning);
  EXPECT_NE(reused[0].text.find("\"0\" is given to 3 ground marks up to 500.00"), std::string::npos) << reused[0].text;
  EXPECT_NE(reused[0].text.find("(lines 1, 3 and 5)"), std::string::npos) << reused[0].text;
  // The two set-ups on one mark are a repeat; the third stands alone.
  const std::vector<RepeatGroup> groups = FindRepeatGroups(fixture.network, {});
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].Lines(), (std::vector<std::int64_t>{1, 3}));
}

TEST(RepeatGroups, MarksThatAreNotFiniteOrNamelessAreLeftAside) {
  NetworkBuilder fixture;
  fixture.Rover("", kMonument);
  fixture.Rover("", Moved(kMonument, 100, 0, 0));
  fixture.Rover("N", kMonument);
  fixture.network.points.back().ground_mark.X = std::nanl("");
  fixture.Rover("N", Moved(kMonument, 0, 0.001, 0));
  fixture.network.points.back().gm_h = INFINITY;
  EXPECT_TRUE(FindReusedNames(fixture.network, {}).empty());
  const std::vector<RepeatGroup> groups = FindRepeatGroups(fixture.network, {});
  ASSERT_EQ(groups.size(), 0u);
}

TEST(RepeatGroups, ACrowdOnOneSpotIsOneGroup) {
  // Positions that did not read all land on latitude 0, longitude 0.
  NetworkBuilder fixture;
  for (int k = 0; k < 20000; ++k) fixture.Rover(std::to_string(k), {0, 0, static_cast<double>(k % 3)});
  const std::vector<RepeatGroup> groups = FindRepeatGroups(fixture.network, {});
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].members.size(), 20000u);
  EXPECT_NEAR(static_cast<double>(groups[0].vertical), 2.0, 1e-9);
}

TEST(Spread, TheWidestPairAgreesWithEveryPairCompared) {
  std::mt19937_64 random(17);
  for (int trial = 0; trial < 200; ++trial) {
    std::uniform_real_distribution<double> coordinate(-1, 1);
    const int n = 1 + static_cast<int>(random() % 60);
    std::vector<NetworkEnu> marks;
    for (int k = 0; k < n; ++k) {
      // Some sets on a line or repeating a point, where a hull degenerates.
      const double e = coordinate(random);
      const double nn = trial % 5 == 0 ? 2 * e : coordinate(random);
      marks.push_back({e, nn, coordinate(random)});
      if (trial % 7 == 0 && k % 2 == 0) marks.push_back(marks.back());
    }
    double widest = 0, low = marks[0].u, high = marks[0].u;
    for (const NetworkEnu& a : marks) {
      low = std::min(low, a.u);
      high = std::max(high, a.u);
      for (const NetworkEnu& b : marks) widest = std::max(widest, std::hypot(a.e - b.e, a.n - b.n));
    }
    const Spread spread = SpreadOf(marks);
    EXPECT_NEAR(static_cast<double>(spread.horizontal), widest, 1e-15) << "trial " << trial;
    EXPECT_NEAR(static_cast<double>(spread.vertical), marks.size() > 1 ? high - low : 0, 1e-15);
  }
  EXPECT_EQ(SpreadOf({}).horizontal, 0);
}

// Offsets whose squares overflow a double (absurd figures) still give their distance, by the
// few pairs and by the hull alike.
TEST(Spread, AbsurdOffsetsGiveTheirDistanceNotInfinity) {
  const std::vector<NetworkEnu> three = {{0, 0, 0}, {1e200, 0, 0}, {2e200, 1, 0}};
  EXPECT_DOUBLE_EQ(static_cast<double>(SpreadOf(three).horizontal), 2e200);
  const std::vector<NetworkEnu> six = {{0, 0, 0}, {1e200, 0, 0}, {2e200, 1, 0}, {0, 3e200, 0}, {1, 1, 0}, {5, 5, 0}};
  EXPECT_DOUBLE_EQ(static_cast<double>(SpreadOf(six).horizontal), std::hypot(2e200, 3e200));
}

}  // namespace
}  // namespace tamsel
