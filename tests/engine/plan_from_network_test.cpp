// The pass's network drawn in plan: records on one mark become one labelled point, a reused
// name stays apart and is flagged, vectors join the points their ends stand on, and the
// checks' flags land on the right points, vectors and loops.
#include "engine/plan_from_network.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/quality/report.h"
#include "quality_fixture.h"

namespace tamsel {
namespace {

using testing::Mark;
using testing::Moved;
using testing::NetworkBuilder;

const Mark kSite{-34.6, -58.4, 25.0};

PlanNetwork Plan(const Network& network) {
  QualityReport report;
  CompleteReport(network, CheckOptions{}, report);
  return PlanNetworkFrom(network, report, "WGS84", "job.rw5");
}

std::vector<std::string> Names(const PlanNetwork& plan) {
  std::vector<std::string> names;
  for (const PlanPoint& p : plan.points) names.push_back(p.name);
  return names;
}

TEST(PlanFromNetwork, ABaseAndTheRecordsOfItsNameOnOneMarkBecomeOnePoint) {
  NetworkBuilder job;
  job.Rover("BASE", Moved(kSite, 0.004, -0.003, 0.07));  // shot on the mark before the base
  job.Base("0", kSite);
  job.Rover("1", Moved(kSite, 120, 40, 1));
  job.Vector();
  job.Base("0", Moved(kSite, 0.002, 0.001, 0));  // set up again on the same mark
  job.Rover("1", Moved(kSite, 120.003, 40, 1));  // and the rover too
  job.Vector();
  const PlanNetwork plan = Plan(job.network);

  EXPECT_EQ(Names(plan), (std::vector<std::string>{"0, BASE", "1"}));
  EXPECT_EQ(plan.points[0].kind, PlanPointKind::kBase);
  EXPECT_EQ(plan.points[1].kind, PlanPointKind::kRover);
  // The base's record and ground mark stand for the point.
  EXPECT_EQ(plan.points[0].line, job.network.points[1].line);
  EXPECT_EQ(plan.points[0].mark.X, job.network.points[1].ground_mark.X);
  EXPECT_EQ(plan.points[1].lat, job.network.points[2].lat);
  EXPECT_FALSE(plan.points[0].flagged);
  EXPECT_EQ(plan.datum, "WGS84");
  EXPECT_EQ(plan.title, "job.rw5");

  ASSERT_EQ(plan.vectors.size(), 2u);
  for (std::size_t v : {0u, 1u}) {
    EXPECT_EQ(plan.vectors[v].from, 0u);
    EXPECT_EQ(plan.vectors[v].to, 1u);
    EXPECT_EQ(plan.vectors[v].line, job.network.vectors[v].line);
    EXPECT_EQ(plan.vectors[v].kind, PlanVectorKind::kGroundMark);
  }
  ASSERT_EQ(plan.repeat_groups.size(), 2u);  // {BASE, 0, 0} and {1, 1}
  EXPECT_EQ(plan.repeat_groups[0].members, std::vector<std::size_t>{0});
  EXPECT_EQ(plan.repeat_groups[1].members, std::vector<std::size_t>{1});
  EXPECT_TRUE(plan.repeat_groups[0].flagged);  // BASE 0.07 m above the base's mark
  EXPECT_FALSE(plan.repeat_groups[1].flagged);
  EXPECT_EQ(plan.repeat_groups[0].note.substr(0, 10), "3 records,");
}

TEST(PlanFromNetwork, RoversOfOtherNamesOrBeyondTheTolerancesStayApart) {
  NetworkBuilder job;
  job.Base("B", Moved(kSite, -200, 0, 0));
  job.Rover("TOP", kSite);  // a monument's top and foot, and a point shot again as another
  job.Rover("FOOT", Moved(kSite, 0.01, 0, -0.25));
  job.Rover("TOP", Moved(kSite, 0.002, 0.001, 0.01));  // TOP again, agreeing
  job.Rover("AGAIN", Moved(kSite, 0.003, 0, 0));
  job.Rover("P", Moved(kSite, 50, 0, 0));
  job.Rover("P", Moved(kSite, 50.01, 0, 0.18));  // P again, 0.18 m higher: a name reused
  const PlanNetwork plan = Plan(job.network);

  EXPECT_EQ(Names(plan), (std::vector<std::string>{"B", "TOP", "FOOT", "AGAIN", "P", "P"}));
  ASSERT_EQ(plan.repeat_groups.size(), 2u);
  EXPECT_EQ(plan.repeat_groups[0].members, (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_TRUE(plan.repeat_groups[0].flagged);  // 0.25 m in height
  EXPECT_EQ(plan.repeat_groups[1].members, (std::vector<std::size_t>{4, 5}));
  EXPECT_TRUE(plan.points[4].flagged);
  EXPECT_TRUE(plan.points[5].flagged);
  EXPECT_FALSE(plan.points[1].flagged);
}

TEST(PlanFromNetwork, ANameReusedAtOtherPlacesStaysApartAndIsFlagged) {
  NetworkBuilder job;
  for (int setup = 0; setup < 3; ++setup) {
    const Mark base = Moved(kSite, 500.0 * setup, 0, 0);
    job.Base("0", base);
    job.Rover(testing::Numbered("R", setup), Moved(base, 10, 10, 0));
    job.Vector();
  }
  job.Base("0", Moved(kSite, 0.001, 0, 0));  // back on the first mark
  const PlanNetwork plan = Plan(job.network);

  EXPECT_EQ(Names(plan), (std::vector<std::string>{"0", "R0", "0", "R1", "0", "R2"}));
  for (std::size_t p : {0u, 2u, 4u}) {
    EXPECT_TRUE(plan.points[p].flagged) << p;
    EXPECT_EQ(plan.points[p].reason, "name reused");
  }
  for (std::size_t p : {1u, 3u, 5u}) EXPECT_FALSE(plan.points[p].flagged) << p;
  ASSERT_EQ(plan.vectors.size(), 3u);
  EXPECT_EQ(plan.vectors[2].from, 4u);
  EXPECT_EQ(plan.vectors[2].to, 5u);
}

TEST(PlanFromNetwork, ANameReusedOnAMergedMarkIsNamedInTheReason) {
  NetworkBuilder job;
  job.Base("0", kSite);
  job.Rover("BASE", kSite);
  job.Base("0", Moved(kSite, 300, 0, 0));
  const PlanNetwork plan = Plan(job.network);
  ASSERT_EQ(Names(plan), (std::vector<std::string>{"0, BASE", "0"}));
  EXPECT_EQ(plan.points[0].reason, "name 0 reused");
  EXPECT_EQ(plan.points[1].reason, "name reused");
}

TEST(PlanFromNetwork, ALabelOfManyNamesEndsWithHowManyMore) {
  NetworkBuilder job;
  job.Base("CP0", kSite);
  for (int i = 1; i < 7; ++i) job.Rover(testing::Numbered("CP", i), Moved(kSite, 0.001 * i, 0, 0));
  EXPECT_EQ(Names(Plan(job.network)), std::vector<std::string>{"CP0, CP1, CP2, CP3 and 3 more"});
}

TEST(PlanFromNetwork, EndsNotJoinedByThePassStandOnTheLastRecordOfTheirNameBefore) {
  NetworkBuilder job;
  job.Base("A", kSite);
  job.Rover("P", Moved(kSite, 50, 0, 0));
  job.Base("B", Moved(kSite, 0, 80, 0));
  job.Other(VectorKind::kCopied, "A", "P", {});        // copied: ends by name
  job.Other(VectorKind::kCopied, "A", "NOWHERE", {});  // an end no record names: left out
  job.Rover("P", Moved(kSite, 0, -60, 0));             // P reused after the vectors
  job.Other(VectorKind::kDerived, "B", "P", {});
  const PlanNetwork plan = Plan(job.network);

  ASSERT_EQ(Names(plan), (std::vector<std::string>{"A", "P", "B", "P"}));
  ASSERT_EQ(plan.vectors.size(), 2u);
  EXPECT_EQ(plan.vectors[0].kind, PlanVectorKind::kCopied);
  EXPECT_EQ(plan.vectors[0].from, 0u);
  EXPECT_EQ(plan.vectors[0].to, 1u);
  EXPECT_EQ(plan.vectors[1].kind, PlanVectorKind::kDerived);
  EXPECT_EQ(plan.vectors[1].from, 2u);
  EXPECT_EQ(plan.vectors[1].to, 3u);  // the P read before it, not the first
}

TEST(PlanFromNetwork, FlaggedChecksLandOnTheirVectorsAndLoops) {
  NetworkBuilder job = testing::ThreeBaseNetwork();
  // A vector naming no record comes first, so the plan's vector indices are shifted by one
  // against the network's.
  Network network;
  NetworkVector unread;
  unread.line = 1;
  network.AddVector("X", "Y", unread);
  for (const NetworkPoint& p : job.network.points) network.AddPoint(p.name, p);
  for (const NetworkVector& v : job.network.vectors) {
    network.AddVector(v.from, v.to, v);
  }
  // Vector 5 (base B2 to R2) recorded 5 cm off its positions; vector 7 (B2 to R4) written
  // 10 cm off, which opens its loops.
  network.vectors[1 + 5].against_positions.X += 0.05;
  network.vectors[1 + 7].written.Z += 0.10L;
  QualityReport report;
  CompleteReport(network, CheckOptions{}, report);
  const PlanNetwork plan = PlanNetworkFrom(network, report, "GRS80");

  ASSERT_EQ(plan.vectors.size(), 12u);
  for (std::size_t v = 0; v < 12; ++v) {
    EXPECT_EQ(plan.vectors[v].flagged, v == 5) << v;
    EXPECT_EQ(plan.vectors[v].line, network.vectors[v + 1].line);
  }
  EXPECT_EQ(plan.vectors[5].reason.substr(0, 39), "differs from the positions it joins by ");
  ASSERT_EQ(plan.loops.size(), report.loops.size());
  int flagged = 0;
  for (std::size_t l = 0; l < plan.loops.size(); ++l) {
    const PlanGroup& loop = plan.loops[l];
    EXPECT_EQ(loop.flagged, report.loops[l].flagged);
    ASSERT_EQ(loop.members.size(), report.loops[l].vectors.size());
    for (std::size_t k = 0; k < loop.members.size(); ++k) {
      EXPECT_EQ(loop.members[k] + 1, static_cast<std::size_t>(report.loops[l].vectors[k]));
    }
    const bool holds_7 = std::find(loop.members.begin(), loop.members.end(), 7u) != loop.members.end();
    EXPECT_EQ(loop.flagged, holds_7) << l;
    flagged += loop.flagged ? 1 : 0;
    EXPECT_EQ(loop.note.substr(0, 11), "misclosure ");
  }
  EXPECT_GT(flagged, 0);
}

}  // namespace
}  // namespace tamsel
