// The least-squares adjustment against answers known by construction and by hand.
#include "engine/adjustment/adjustment.h"

#include <cmath>
#include <string>
#include <vector>

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include "adjustment_fixture.h"
#include "engine/adjustment/selected_inverse.h"
#include "util/errors.h"

namespace tamsel {
namespace {

using testing::AddNoise;
using testing::BracedChain;
using testing::ExactNetwork;
using testing::KnownPosition;
using testing::PointName;

// Adjusts small networks whose answer is known beforehand and compares coordinates, residuals,
// statistics and error ellipses. Most tests take exact vectors from ExactNetwork, disturb a copy
// with noise, a shift or a bad covariance, and pass it to AdjustOnce with a datum from WithDatum;
// Adjust is called where vectors are to be removed in turn. PointNamed then finds a point in the
// result by name and returns a reference into that result, which must outlive it. The last test
// leaves networks aside and checks SelectedInverse against a dense inverse.
const AdjustedPoint& PointNamed(const AdjustmentResult& result, const std::string& name) {
  for (const AdjustedPoint& point : result.points) {
    if (point.name == name) return point;
  }
  // Thrown rather than returned as a null, so a point missing from the result fails the test under
  // its own name.
  throw std::runtime_error("no point " + name);
}

// Sets only the datum and the fixed point; the other options keep their defaults. An empty name
// leaves the choice of the held point to the adjustment.
AdjustOptions WithDatum(Datum datum, std::string fix = {}) {
  AdjustOptions options;
  options.datum = datum;
  options.fix = std::move(fix);
  return options;
}

struct ExactCase {
  const char* what;
  Datum datum;
  const char* fix;
};

TEST(AdjustmentTest, ExactVectorsGiveZeroResidualsAndTheKnownCoordinates) {
  const ExactCase cases[] = {
      {"minimal at the default point", Datum::kMinimal, ""},
      {"minimal at another point", Datum::kMinimal, "P7"},
      {"free", Datum::kFree, ""},
  };
  const AdjustmentInput input = ExactNetwork(12, BracedChain(12));
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.what);
    const AdjustmentResult result = AdjustOnce(input, WithDatum(c.datum, c.fix));
    ASSERT_EQ(result.points.size(), 12U);
    for (int i = 0; i < 12; ++i) {
      const AdjustedPoint& point = PointNamed(result, PointName(i));
      // Exact vectors fix only the shape. The free datum keeps the centroid of the input
      // positions, so its case also relies on their centroid being that of the known ones.
      EXPECT_LT((point.position - KnownPosition(i)).norm(), 1e-6) << point.name;
    }
    for (const AdjustedVector& vector : result.vectors) {
      EXPECT_LT(vector.residual.norm(), 1e-6);
      EXPECT_FALSE(vector.flagged);
    }
    EXPECT_LT(result.sum_squares, 1e-6);
    // 28 vectors of three components, 11 points' unknowns beyond the datum.
    ASSERT_EQ(input.vectors.size(), 28U);
    // 84 - 33 = 51. The free datum gives the same: it solves for all 12 points, but its three
    // inner constraints take up the three translations.
    EXPECT_EQ(result.dof, 28 * 3 - 11 * 3);
  }
}

TEST(AdjustmentTest, NoiseFromTheStatedCovariancesGivesAUnitVarianceFactor) {
  // [pvv] is chi-square with dof degrees of freedom, so sigma0_hat^2 has mean 1 and standard
  // deviation sqrt(2 / dof); the mean over n seeds lies within 4 sqrt(2 / (dof n)) of 1.
  const AdjustmentInput exact = ExactNetwork(12, BracedChain(12));
  constexpr int kSeeds = 400;
  double sum = 0;
  int failed = 0;
  std::int64_t dof = 0;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    // A fresh copy for each seed; otherwise the noise of earlier rounds would pile up and the
    // factor would grow.
    AdjustmentInput input = exact;
    AddNoise(input, static_cast<unsigned>(seed));
    const AdjustmentResult result = AdjustOnce(input, WithDatum(Datum::kMinimal));
    dof = result.dof;
    // The square is averaged because only sigma0 squared has mean 1; the mean of sigma0 itself
    // lies a little below.
    sum += result.sigma0 * result.sigma0;
    failed += result.chi2_passed ? 0 : 1;
  }
  const double mean = sum / kSeeds;
  // With 51 degrees of freedom and 400 seeds the bound is 4 * sqrt(2 / 20400), about 0.04.
  EXPECT_NEAR(mean, 1.0, 4 * std::sqrt(2.0 / static_cast<double>(dof * kSeeds)));
  // The two-sided test at 0.05 fails a twentieth of the time: binomially 20 of 400, standard
  // deviation sqrt(400 * 0.05 * 0.95) = 4.36.
  EXPECT_NEAR(failed, 20, 4 * 4.36);
}

TEST(AdjustmentTest, AMovedVectorHasTheLargestWAndSnoopingRemovesItAlone) {
  AdjustmentInput input = ExactNetwork(12, BracedChain(12));
  constexpr std::size_t kMoved = 9;
  // Five centimetres on one component; the other vectors stay exact, so any residual in the
  // network comes from this one.
  input.vectors[kMoved].d.y() += 0.05;
  AdjustOptions options = WithDatum(Datum::kMinimal);
  const AdjustmentResult once = AdjustOnce(input, options);
  std::size_t largest = 0;
  for (std::size_t i = 0; i < once.vectors.size(); ++i) {
    // Compared by LargestW and not by residual, since w also accounts for how well the rest of the
    // network checks a vector.
    if (once.vectors[i].LargestW() > once.vectors[largest].LargestW()) largest = i;
  }
  EXPECT_EQ(largest, kMoved);
  EXPECT_TRUE(once.vectors[kMoved].flagged);
  EXPECT_GT(once.vectors[kMoved].LargestW(), once.w_critical);

  options.snoop = true;
  const AdjustmentResult snooped = Adjust(input, options);
  ASSERT_EQ(snooped.snooping.size(), 1U);
  // The index refers to the input's list, not to the shortened list of the result.
  EXPECT_EQ(snooped.snooping[0].removed.index, kMoved);
  EXPECT_EQ(snooped.snooping[0].removed.line, input.vectors[kMoved].line);
  EXPECT_EQ(snooped.vectors.size(), input.vectors.size() - 1);
  // Three observations go and no unknown does, as both ends are still joined by other vectors: 51
  // becomes 48.
  EXPECT_EQ(snooped.dof, once.dof - 3);
  EXPECT_LT(snooped.sum_squares, 1e-6);
  for (const AdjustedVector& vector : snooped.vectors) EXPECT_FALSE(vector.flagged);
}

TEST(AdjustmentTest, FreeAndMinimalDatumsGiveTheSameResidualsAndStatistics) {
  AdjustmentInput input = ExactNetwork(12, BracedChain(12));
  AddNoise(input, 7);
  const AdjustmentResult minimal = AdjustOnce(input, WithDatum(Datum::kMinimal));
  const AdjustmentResult free = AdjustOnce(input, WithDatum(Datum::kFree));
  EXPECT_EQ(free.dof, minimal.dof);
  EXPECT_NEAR(free.sum_squares, minimal.sum_squares, 1e-9 * minimal.sum_squares);
  ASSERT_EQ(free.vectors.size(), minimal.vectors.size());
  for (std::size_t i = 0; i < free.vectors.size(); ++i) {
    EXPECT_LT((free.vectors[i].residual - minimal.vectors[i].residual).norm(), 1e-9);
    // Looser than the residuals' bound because w divides by a sigma: an error of 1e-9 m over a
    // sigma of 1 mm is already 1e-6.
    EXPECT_LT((free.vectors[i].w - minimal.vectors[i].w).norm(), 1e-6);
  }
  EXPECT_TRUE(free.held.empty());
  ASSERT_EQ(minimal.held.size(), 1U);
  EXPECT_EQ(minimal.held[0], "P0");
  // The inner constraints: the corrections to the approximate positions sum to zero.
  Eigen::Vector3d sum = Eigen::Vector3d::Zero();
  for (const AdjustedPoint& point : free.points) sum += point.position - input.positions.at(point.name);
  EXPECT_LT(sum.norm(), 1e-8);
}

TEST(AdjustmentTest, FreeSigmasAreThoseOfThePseudoInverse) {
  // With only the translations undetermined, the inner-constraint cofactors are N^+.
  AdjustmentInput input = ExactNetwork(6, BracedChain(6));
  AddNoise(input, 3);
  const AdjustmentResult free = AdjustOnce(input, WithDatum(Datum::kFree));
  Eigen::MatrixXd normal = Eigen::MatrixXd::Zero(18, 18);
  for (const VectorObservation& vector : input.vectors) {
    // The number after the P is also the point's block in the matrix, so P4 fills rows and columns
    // 12 to 14.
    const int i = std::stoi(vector.from.substr(1)), j = std::stoi(vector.to.substr(1));
    const Eigen::Matrix3d p = vector.covariance.inverse();
    // A vector observes the difference to minus from, which puts its weight on both diagonal
    // blocks and its negative on the two between them. Every block row therefore sums to zero, and
    // the matrix is singular by the three translations.
    normal.block<3, 3>(3 * i, 3 * i) += p;
    normal.block<3, 3>(3 * j, 3 * j) += p;
    normal.block<3, 3>(3 * i, 3 * j) -= p;
    normal.block<3, 3>(3 * j, 3 * i) -= p;
  }
  const Eigen::MatrixXd pseudo = normal.completeOrthogonalDecomposition().pseudoInverse();
  for (int i = 0; i < 6; ++i) {
    const AdjustedPoint& point = PointNamed(free, PointName(i));
    for (int a = 0; a < 3; ++a) {
      // The cofactors know only the stated covariances; the reported sigmas are scaled by the
      // estimated sigma0 as well.
      EXPECT_NEAR(point.sigma[a], free.sigma0 * std::sqrt(pseudo(3 * i + a, 3 * i + a)), 1e-9) << point.name;
    }
  }
}

TEST(AdjustmentTest, ANetworkInTwoPiecesIsAdjustedPieceByPiece) {
  AdjustmentInput first = ExactNetwork(8, BracedChain(8));
  // Numbered from P20, so no name occurs in both pieces. A shared name would join them, and the
  // map insert below would drop its second position.
  AdjustmentInput second = ExactNetwork(6, BracedChain(6), 20);
  AddNoise(first, 11);
  AddNoise(second, 12);
  AdjustmentInput both = first;
  both.vectors.insert(both.vectors.end(), second.vectors.begin(), second.vectors.end());
  both.positions.insert(second.positions.begin(), second.positions.end());
  const AdjustmentResult a = AdjustOnce(first, WithDatum(Datum::kMinimal));
  const AdjustmentResult b = AdjustOnce(second, WithDatum(Datum::kMinimal));
  const AdjustmentResult joint = AdjustOnce(both, WithDatum(Datum::kMinimal));
  ASSERT_EQ(joint.pieces.size(), 2U);
  EXPECT_EQ(joint.pieces[0].points, 8U);
  EXPECT_EQ(joint.pieces[1].points, 6U);
  EXPECT_EQ(joint.pieces[1].held, std::vector<std::string>{"P20"});
  EXPECT_EQ(joint.held, (std::vector<std::string>{"P0", "P20"}));
  EXPECT_EQ(joint.dof, a.dof + b.dof);
  EXPECT_NEAR(joint.sum_squares, a.sum_squares + b.sum_squares, 1e-9 * joint.sum_squares);
  EXPECT_LT((PointNamed(joint, "P23").position - PointNamed(b, "P23").position).norm(), 1e-9);
  // The joint sigma0 pools the squares and degrees of freedom of both pieces, so the sigmas agree
  // only once each is divided by its own sigma0.
  EXPECT_NEAR(PointNamed(joint, "P5").sigma.x() / joint.sigma0, PointNamed(a, "P5").sigma.x() / a.sigma0, 1e-12);
}

TEST(AdjustmentTest, AWeightedControlPointLiesBetweenHeldAndFree) {
  // The vectors are exact; the second control point is given 3 cm east of where they put it.
  const AdjustmentInput input = ExactNetwork(12, BracedChain(12));
  // The unit vector east at longitude 9 degrees; it does not depend on latitude.
  const Eigen::Vector3d east(-std::sin(9.0 * M_PI / 180), std::cos(9.0 * M_PI / 180), 0);
  const Eigen::Vector3d moved = KnownPosition(11) + 0.03 * east;
  struct Case {
    const char* what;
    bool weighted;
    double sigma;
    double expected_shift;  // of the adjusted P11 towards the control, metres
    double tolerance;
  };
  // The shift is 0.03 * s^2 / (s^2 + c^2), with s the network's sigma for P11 from P0 and c the
  // control's. For an s of 5 mm, c = 1e-5 gives almost the full 0.03 and c = 100 gives about
  // 1e-10, both well inside 1e-4.
  const Case cases[] = {
      {"held fixed", false, 0, 0.03, 1e-9},
      {"weighted, tight", true, 1e-5, 0.03, 1e-4},
      {"weighted, loose", true, 100, 0.0, 1e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdjustOptions options = WithDatum(Datum::kConstrained);
    // P0 is held in every case, so the second control point is the only thing that can pull
    // against the vectors.
    options.control.push_back({"P0", KnownPosition(0), false, 0, 0, 0, 2});
    options.control.push_back({"P11", moved, c.weighted, c.sigma, c.sigma, c.sigma, 3});
    const AdjustmentResult result = AdjustOnce(input, options);
    const AdjustedPoint& p11 = PointNamed(result, "P11");
    EXPECT_NEAR((p11.position - KnownPosition(11)).dot(east), c.expected_shift, c.tolerance);
    EXPECT_EQ(p11.held, !c.weighted);
    EXPECT_TRUE(PointNamed(result, "P0").held);
    EXPECT_EQ(result.observations, 28 * 3 + (c.weighted ? 3 : 0));
    // 54 either way: held, P11 is no unknown, 84 - 30; weighted, it stays unknown but brings three
    // observations, 87 - 33.
    EXPECT_EQ(result.dof, 28 * 3 - 11 * 3 + 3);
  }
}

TEST(AdjustmentTest, OneVectorMeasuredTwiceByHand) {
  // A to B measured with sigma 0.01 m and 0.02 m on each axis, the second 30, -15 and 6 mm
  // further. Weights 10000 and 2500: the mean lies a fifth of the way, v1 = 0.2 d and
  // v2 = -0.8 d; [pvv] = 10000 * 0.04 |d|^2 + 2500 * 0.64 |d|^2 = 2000 * 0.001161 = 2.322;
  // dof 3; q_x = 1 / 12500 = 8e-5, q_vv 1e-4 - 8e-5 = 2e-5 and 4e-4 - 8e-5 = 3.2e-4;
  // redundancy 0.2 and 0.8; w1 = 0.2 d / sqrt(2e-5), w2 = -0.8 d / sqrt(3.2e-4), equal and
  // opposite; each vector's test 2.322 / 3.
  const Eigen::Vector3d d1(100, 200, 300), delta(0.03, -0.015, 0.006);
  AdjustmentInput input;
  // Only A has a position; B's approximate one has to come through a vector.
  input.positions["A"] = KnownPosition(0);
  input.vectors.push_back({"A", "B", 1, ObservationKind::kCopied, {}, d1, 1e-4 * Eigen::Matrix3d::Identity()});
  input.vectors.push_back({"A", "B", 2, ObservationKind::kCopied, {}, d1 + delta, 4e-4 * Eigen::Matrix3d::Identity()});
  const AdjustmentResult result = AdjustOnce(input, WithDatum(Datum::kMinimal));
  ASSERT_EQ(result.vectors.size(), 2U);
  EXPECT_EQ(result.dof, 3);
  EXPECT_NEAR(result.sum_squares, 2.322, 1e-9);
  EXPECT_NEAR(result.sigma0, std::sqrt(2.322 / 3), 1e-9);
  const AdjustedVector& first = result.vectors[0];
  const AdjustedVector& second = result.vectors[1];
  for (int k = 0; k < 3; ++k) {
    // The signs fix the residual as adjusted minus observed: the mean lies beyond the first
    // measurement and short of the second.
    EXPECT_NEAR(first.residual[k], 0.2 * delta[k], 1e-9);
    EXPECT_NEAR(second.residual[k], -0.8 * delta[k], 1e-9);
    EXPECT_NEAR(first.redundancy[k], 0.2, 1e-9);
    EXPECT_NEAR(second.redundancy[k], 0.8, 1e-9);
    EXPECT_NEAR(first.w[k], 0.2 * delta[k] / std::sqrt(2e-5), 1e-6);
    EXPECT_NEAR(second.w[k], -first.w[k], 1e-6);
    // w rests on the stated sigmas, tau on the estimated one. On x, w is 0.006 / sqrt(2e-5) =
    // 1.342 and tau is 1.342 / 0.880 = 1.525.
    EXPECT_NEAR(first.tau[k], first.w[k] / result.sigma0, 1e-6);
  }
  // Per vector, the residual weighted by its own cofactors: 0.04 * 0.001161 / 2e-5 = 2.322, over
  // three components 0.774.
  EXPECT_NEAR(first.test, 2.322 / 3, 1e-9);
  EXPECT_NEAR(second.test, 2.322 / 3, 1e-9);
  EXPECT_NEAR(result.chi2_upper, 9.348404, 1e-5);   // chi-square(3) at 0.975
  EXPECT_NEAR(result.chi2_lower, 0.2157953, 1e-6);  // at 0.025
  EXPECT_NEAR(result.w_critical, 3.290527, 1e-6);
  const AdjustedPoint& b = PointNamed(result, "B");
  EXPECT_NEAR((b.position - KnownPosition(0) - d1 - 0.2 * delta).norm(), 0, 1e-9);
  EXPECT_NEAR(b.sigma.x(), result.sigma0 * std::sqrt(8e-5), 1e-12);
  // A circle: sqrt(2 F(2, 3)) at 95 %, F = 9.552094, times the point's sigma.
  EXPECT_NEAR(b.ellipse.major, std::sqrt(2 * 9.552094) * b.sigma.x(), 1e-7);
  EXPECT_NEAR(b.ellipse.minor, b.ellipse.major, 1e-9);
  EXPECT_TRUE(PointNamed(result, "A").held);
}

TEST(AdjustmentTest, AnEllipseLiesAlongTheLongerAxisOfItsPoint) {
  // One vector north-east of A, its covariance long along north-east in the local frame.
  const Eigen::Vector3d a = KnownPosition(0);
  const double lat = 47.0 * M_PI / 180, lon = 9.0 * M_PI / 180;
  Eigen::Matrix3d r;  // rows east, north, up
  r << -std::sin(lon), std::cos(lon), 0, -std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat),
      std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat);
  Eigen::Matrix3d enu = Eigen::Matrix3d::Zero();
  Eigen::Matrix3d turn;  // the major axis at azimuth 30 degrees
  // The first column is (sin 30, cos 30, 0) in east and north, the direction that gets the largest
  // horizontal variance below.
  turn << std::sin(M_PI / 6), std::cos(M_PI / 6), 0, std::cos(M_PI / 6), -std::sin(M_PI / 6), 0, 0, 0, 1;
  enu.diagonal() << 4e-4, 1e-4, 9e-4;
  // Read from the right: into the local frame, onto the ellipse's axes, scaled by the variances,
  // and back the same way to earth-centred axes.
  const Eigen::Matrix3d covariance = r.transpose() * turn * enu * turn.transpose() * r;
  AdjustmentInput input;
  input.positions["A"] = a;
  input.vectors.push_back({"A", "B", 1, ObservationKind::kCopied, {}, Eigen::Vector3d(10, 10, 10), covariance});
  const AdjustmentResult result = AdjustOnce(input, WithDatum(Datum::kMinimal));
  const AdjustedPoint& b = PointNamed(result, "B");
  // One vector for one new point leaves no redundancy to estimate sigma0 from, so the sizes below
  // follow from the stated covariance alone: 2.447747 * 0.02 = 0.04895 m for the major axis, and
  // su is sqrt(9e-4).
  EXPECT_EQ(result.dof, 0);
  EXPECT_NEAR(b.ellipse.azimuth, 30, 0.05);
  EXPECT_NEAR(b.ellipse.major, 2.447747 * 0.02, 1e-5);
  EXPECT_NEAR(b.ellipse.minor, 2.447747 * 0.01, 1e-5);
  EXPECT_NEAR(b.su, 0.03, 1e-5);
}

TEST(AdjustmentTest, VectorsThatCannotBeWeighedAreLeftOutWithANote) {
  AdjustmentInput input = ExactNetwork(6, BracedChain(6));
  // A negative variance on the diagonal is enough to rule out positive definiteness, so no weight
  // matrix exists.
  input.vectors[2].covariance(0, 0) = -1e-5;
  input.vectors[4].to = input.vectors[4].from;
  const AdjustmentResult result = AdjustOnce(input, WithDatum(Datum::kMinimal));
  EXPECT_EQ(result.vectors.size(), input.vectors.size() - 2);
  ASSERT_EQ(result.notes.size(), 2U);
  // Notes come in the order of the input's vectors, and each carries the line its vector came
  // from.
  EXPECT_EQ(result.notes[0].line, input.vectors[2].line);
  EXPECT_NE(result.notes[0].text.find("not positive definite"), std::string::npos);
  EXPECT_NE(result.notes[1].text.find("joins a point to itself"), std::string::npos);
}

TEST(AdjustmentTest, AFixedPointThatNoVectorJoinsStops) {
  const AdjustmentInput input = ExactNetwork(6, BracedChain(6));
  // Q9 is in no vector, so holding it would leave the whole network free to shift.
  EXPECT_THROW(AdjustOnce(input, WithDatum(Datum::kMinimal, "Q9")), Error);
}

TEST(SelectedInverseTest, GivesTheInverseOnTheMatrixPattern) {
  // A sparse symmetric positive definite matrix of a ring with chords, against the dense inverse.
  constexpr int kSize = 40;
  std::vector<Eigen::Triplet<double>> triplets;
  Eigen::MatrixXd dense = Eigen::MatrixXd::Zero(kSize, kSize);
  const auto add = [&](int i, int j, double value) {
    dense(i, j) += value;
    if (i != j) dense(j, i) += value;
  };
  for (int i = 0; i < kSize; ++i) {
    // The diagonal of at least 4 exceeds the sum of the others in its row, at most 2 * 1 + 2 * 0.5
    // = 3, which keeps the matrix positive definite. Its growth with i makes the entries differ,
    // so a mixed-up ordering shows.
    add(i, i, 4.0 + 0.1 * i);
    // The remainder closes the ring: for i = 39 the entry is (0, 39), above the diagonal, which
    // add mirrors in the dense matrix.
    add((i + 1) % kSize, i, -1.0);
    if (i % 3 == 0) add((i + 7) % kSize, i, -0.5);
  }
  for (int j = 0; j < kSize; ++j) {
    // Starts at the diagonal, so the sparse matrix holds the lower triangle only, while the dense
    // one is full.
    for (int i = j; i < kSize; ++i) {
      if (dense(i, j) != 0) triplets.emplace_back(i, j, dense(i, j));
    }
  }
  Eigen::SparseMatrix<double> sparse(kSize, kSize);
  sparse.setFromTriplets(triplets.begin(), triplets.end());
  const SelectedInverse::Factor factor(sparse);
  ASSERT_EQ(factor.info(), Eigen::Success);
  const SelectedInverse selected(factor);
  const Eigen::MatrixXd inverse = dense.inverse();
  int compared = 0;
  for (int i = 0; i < kSize; ++i) {
    for (int j = 0; j < kSize; ++j) {
      // Positions never added to are exactly 0. The inverse is generally not zero there, but the
      // comparison covers the matrix's own pattern only.
      if (dense(i, j) == 0) continue;
      EXPECT_NEAR(selected(i, j), inverse(i, j), 1e-12) << i << ", " << j;
      ++compared;
    }
  }
  // Keeps the loop from passing with little compared. The pattern has 40 diagonal entries and
  // twice 40 ring and 14 chord entries, 148 in all.
  EXPECT_GT(compared, 2 * kSize);
}

}  // namespace
}  // namespace tamsel
