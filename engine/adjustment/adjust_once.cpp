// One least-squares adjustment: the normal equations of the vectors (and of the weighted
// control) for the corrections to the approximate positions, held points left out of the
// unknowns, one sparse factorisation, and the statistics from the selected inverse.
//
// A free piece is solved with its first point held, then moved by the S-transformation onto
// the inner constraints of the translations (the corrections sum to zero over the piece):
// residuals, [pvv] and dof do not depend on the datum, only the positions and their sigmas.
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>
#include <Eigen/SparseCore>

#include "engine/adjustment/adjustment.h"
#include "engine/adjustment/critical_values.h"
#include "engine/adjustment/network_pieces.h"
#include "engine/adjustment/selected_inverse.h"
#include "geodesy/ecef_to_geodetic.h"
#include "geodesy/local_frame.h"
#include "util/errors.h"

namespace tamsel {
namespace {

using Eigen::Matrix3d;
using Eigen::Vector3d;

// The rotation from earth-centred axes to east, north, up at a latitude and longitude.
Matrix3d EnuRotation(double lat, double lon) {
  // Only the frame's axes are used, so its origin is left at the default.
  const LocalFrame frame(lat, lon, {});
  Matrix3d r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r(i, j) = static_cast<double>(frame.Rows()[i][j]);
  }
  return r;
}

// A covariance the adjustment can weigh with: finite and positive definite.
bool Usable(const Matrix3d& covariance) {
  // Tested before the factorisation because comparisons with NaN are false, so a check of the
  // pivots' sign alone could let one through.
  if (!covariance.allFinite()) return false;
  const Eigen::LLT<Matrix3d> llt(covariance);
  return llt.info() == Eigen::Success;
}

// The Moore-Penrose inverse of a symmetric block, eigenvalues below the largest's 1e-10
// taken as zero: a vector's Q_vv block is singular where a component has no redundancy.
Matrix3d GeneralisedInverse(const Matrix3d& block) {
  const Eigen::SelfAdjointEigenSolver<Matrix3d> eigen(block);
  const Vector3d& values = eigen.eigenvalues();
  const double largest = values.cwiseAbs().maxCoeff();
  Vector3d inverted = Vector3d::Zero();
  for (int i = 0; i < 3; ++i) {
    // The comparison is on the signed value, so small negative eigenvalues from rounding are
    // dropped too. Eigenvalues 4, 2 and 1e-12 invert to 0.25, 0.5 and 0, the limit being 4e-10; an
    // all-zero block gives a zero inverse.
    if (largest > 0 && values[i] > 1e-10 * largest) inverted[i] = 1 / values[i];
  }
  return eigen.eigenvectors() * inverted.asDiagonal() * eigen.eigenvectors().transpose();
}

// v / (s sqrt(q)) per component; 0 where q shows no redundancy.
Vector3d Standardised(const Vector3d& v, const Matrix3d& q, const Matrix3d& q_ll, double s) {
  Vector3d w = Vector3d::Zero();
  // Statistics passes the a posteriori sigma0 for tau, which is 0 when there are no degrees of
  // freedom; the result is then zeros rather than a division by zero.
  if (s <= 0) return w;
  for (int k = 0; k < 3; ++k) {
    if (q(k, k) > 1e-10 * q_ll(k, k)) w[k] = v[k] / (s * std::sqrt(q(k, k)));
  }
  return w;
}

// The horizontal 2x2 block's eigenvalues are mean ± radius, and their roots times factor are the
// semi-axes. With ee = 4, nn = 1, en = 0 the mean is 2.5 and the radius 1.5, giving semi-axes of 2
// and 1 times factor and an azimuth of 90, due east.
ErrorEllipse Ellipse(const Matrix3d& enu_covariance, double factor) {
  const double ee = enu_covariance(0, 0), nn = enu_covariance(1, 1), en = enu_covariance(0, 1);
  const double mean = (ee + nn) / 2, radius = std::hypot((ee - nn) / 2, en);
  ErrorEllipse ellipse;
  ellipse.major = factor * std::sqrt(std::max(0.0, mean + radius));
  // Rounding can take mean - radius just below zero when east and north are almost fully
  // correlated.
  ellipse.minor = factor * std::sqrt(std::max(0.0, mean - radius));
  double azimuth = std::atan2(2 * en, nn - ee) / 2 * 180 / 3.14159265358979323846;
  // Half of atan2 lies between -90 and 90 degrees, and an axis has no sense of direction, so
  // negative values move up by 180: ee = nn with en negative gives -45, stored as 135. A circle
  // has no major direction and gets 0.
  if (azimuth < 0) azimuth += 180;
  ellipse.azimuth = radius > 0 ? azimuth : 0;
  return ellipse;
}

// The state of one adjustment, filled in a fixed order: ChooseVectors, ChooseDatum, then Solve,
// which calls Statistics and Points. Every point not held owns three consecutive unknowns,
// earth-centred x, y, z corrections to start. The input and options are kept by reference, and
// used and weighted point into them, so both must outlive the solver unchanged.
struct Solver {
  const AdjustmentInput& input;
  const AdjustOptions& options;
  AdjustmentResult result;

  // used, used_index and weights run in parallel: entry v of each describes the same vector.
  std::vector<const VectorObservation*> used;
  std::vector<std::size_t> used_index;  // in input.vectors
  std::vector<Matrix3d> weights;        // P = sigma0^2 C^-1
  NetworkPieces pieces;
  std::unordered_map<std::string, const ControlPoint*> control;

  std::vector<bool> held;                     // by point
  // Differs from pieces.approximate only at points held to control.
  std::vector<Vector3d> start;                // by point: the approximate position, a held point's value
  std::vector<int> column;                    // by point: its first unknown, -1 when held
  std::vector<bool> free_piece;               // by piece
  // Runs in parallel with weighted_point, which gives each one's point index.
  std::vector<const ControlPoint*> weighted;  // weighted control in the network
  std::vector<int> weighted_point;

  Solver(const AdjustmentInput& in, const AdjustOptions& opt) : input(in), options(opt) {}

  void Note(const std::string& text) { result.notes.push_back({{}, 0, text}); }

  void ChooseVectors() {
    for (std::size_t i = 0; i < input.vectors.size(); ++i) {
      const VectorObservation& vector = input.vectors[i];
      const std::string name = vector.from + "-" + vector.to;
      // Such a vector says nothing about any position, yet Solve would add P twice on the diagonal
      // and take it off once, leaving a false tie of the point to its starting position.
      if (vector.from == vector.to) {
        result.notes.push_back({vector.file, vector.line, "vector " + name + " joins a point to itself: left out"});
        continue;
      }
      // A non-finite component in d would spread through the right-hand side into the corrections,
      // so it is turned away along with an unusable covariance.
      if (!Usable(vector.covariance) || !vector.d.allFinite()) {
        result.notes.push_back(
            {vector.file, vector.line, "vector " + name + ": its covariance is not positive definite: left out"});
        continue;
      }
      used.push_back(&vector);
      used_index.push_back(i);
      // The inverse exists because Usable has accepted the covariance. With sigma0 = 1 and a
      // variance of 0.0001 m² on an uncorrelated axis, the weight is 10000.
      weights.emplace_back(options.sigma0 * options.sigma0 * vector.covariance.inverse());
    }
  }

  // By piece, the point a minimal piece is held at by default: the first base in it, else the
  // first point of its first vector.
  std::vector<int> DefaultHeld() const {
    std::vector<int> chosen(static_cast<std::size_t>(pieces.piece_count), -1);
    const auto choose = [&](int i) {
      // IndexOf gives a negative index for a name outside the network, such as a base that no used
      // vector joins.
      if (i < 0) return;
      int& at = chosen[static_cast<std::size_t>(pieces.piece[static_cast<std::size_t>(i)])];
      if (at < 0) at = i;
    };
    // The first candidate to reach a piece wins, so bases must be offered before vector ends. The
    // second loop visits every used vector, so a piece that has a vector ends up with a point.
    for (const std::string& base : input.bases) choose(pieces.IndexOf(base));
    for (const VectorObservation* vector : used) choose(pieces.IndexOf(vector->from));
    return chosen;
  }

  // Decides which points are unknowns and where the corrections start from. It needs the vectors
  // already chosen, as the pieces are built from them, and it numbers the unknowns last, once no
  // more points can become held.
  void ChooseDatum() {
    std::unordered_map<std::string, Vector3d> control_positions;
    for (const ControlPoint& point : options.control) {
      control.emplace(point.name, &point);
      control_positions.emplace(point.name, point.position);
    }
    pieces = FindPieces(used, input.positions, control_positions);
    const std::size_t n = pieces.names.size();
    held.assign(n, false);
    start = pieces.approximate;
    free_piece.assign(static_cast<std::size_t>(pieces.piece_count), false);
    result.pieces.assign(static_cast<std::size_t>(pieces.piece_count), {});
    for (std::size_t i = 0; i < n; ++i) ++result.pieces[static_cast<std::size_t>(pieces.piece[i])].points;
    // Both ends of a vector are in the same piece, so looking up its first point is enough to
    // count it.
    for (const VectorObservation* vector : used) {
      ++result.pieces[static_cast<std::size_t>(pieces.piece[static_cast<std::size_t>(pieces.IndexOf(vector->from))])]
            .vectors;
    }

    int fixed = -1;
    // The point to fix is read for the minimal datum alone; under the other two datums it has no
    // effect.
    if (options.datum == Datum::kMinimal && !options.fix.empty()) {
      fixed = pieces.IndexOf(options.fix);
      if (fixed < 0) throw Error("--fix " + options.fix + ": no adjusted vector joins that point");
    }
    if (options.datum == Datum::kConstrained) {
      for (const ControlPoint& point : options.control) {
        const int i = pieces.IndexOf(point.name);
        if (i < 0) {
          Note("control point " + point.name + " (control line " + std::to_string(point.line) +
               "): no adjusted vector joins it");
          continue;
        }
        AdjustedPiece& piece = result.pieces[static_cast<std::size_t>(pieces.piece[static_cast<std::size_t>(i)])];
        // One control point of either sort is enough to make the piece constrained, so the loop
        // below does not hold a further point in it.
        piece.datum = Datum::kConstrained;
        // Weighted control stays an unknown and enters Solve as an extra observation of its
        // position. Unweighted control leaves the unknowns altogether, and its correction stays
        // zero, so the adjusted position is the given one exactly.
        if (point.weighted) {
          weighted.push_back(&point);
          weighted_point.push_back(i);
          ++piece.weighted;
        } else {
          held[static_cast<std::size_t>(i)] = true;
          start[static_cast<std::size_t>(i)] = point.position;
          piece.held.push_back(point.name);
        }
      }
    }
    const std::vector<int> default_held = DefaultHeld();
    for (int p = 0; p < pieces.piece_count; ++p) {
      AdjustedPiece& piece = result.pieces[static_cast<std::size_t>(p)];
      // What remains is either a piece of a free or minimal adjustment, or a piece of a
      // constrained one that no control reaches; the latter falls back to a minimal hold and is
      // noted.
      if (piece.datum == Datum::kConstrained) continue;
      if (options.datum == Datum::kFree) {
        piece.datum = Datum::kFree;
        free_piece[static_cast<std::size_t>(p)] = true;
        // Held for the solve alone; the S-transformation frees it.
        held[static_cast<std::size_t>(default_held[static_cast<std::size_t>(p)])] = true;
        continue;
      }
      // The named point can hold only the piece it lies in. With three pieces and a fixed point in
      // the first, the other two are held at their defaults.
      const int at = fixed >= 0 && pieces.piece[static_cast<std::size_t>(fixed)] == p
                         ? fixed
                         : default_held[static_cast<std::size_t>(p)];
      piece.datum = Datum::kMinimal;
      held[static_cast<std::size_t>(at)] = true;
      piece.held.push_back(pieces.names[static_cast<std::size_t>(at)]);
      if (options.datum == Datum::kConstrained) {
        Note("piece " + std::to_string(p + 1) + " has no control point: held at " +
             pieces.names[static_cast<std::size_t>(at)]);
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (!pieces.positioned[i]) {
        throw Error("the adjustment: no position for " + pieces.names[i] +
                    " or any point joined to it, from the file or the control");
      }
    }
    // Held points keep -1 and take no columns: four points with the second held get 0, -1, 3 and
    // 6, nine unknowns in all.
    column.assign(n, -1);
    int next = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (held[i]) continue;
      column[i] = next;
      next += 3;
    }
  }

  void AddBlock(std::vector<Eigen::Triplet<double>>& triplets, int row, int col, const Matrix3d& block) const {
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) {
        // Only the lower triangle is stored. A block on the diagonal gives 6 entries and one below
        // it all 9; a block above it would be dropped, so callers must pass row >= col.
        if (row + a >= col + b) triplets.emplace_back(row + a, col + b, block(a, b));
      }
    }
  }

  // The 3x3 block (i, j) of Q_xx; zero for a held point.
  Matrix3d Cofactor(const SelectedInverse& q, int i, int j) const {
    // Callers ask for a point with itself or for the two ends of a used vector. These are places
    // where the normal matrix has entries, which is what a selected inverse covers; other pairs
    // must not be requested here.
    const int ci = column[static_cast<std::size_t>(i)], cj = column[static_cast<std::size_t>(j)];
    Matrix3d block = Matrix3d::Zero();
    if (ci < 0 || cj < 0) return block;
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) block(a, b) = q(ci + a, cj + b);
    }
    return block;
  }

  // Builds the normal equations, solves them for the corrections, moves free pieces to their inner
  // constraints, and prepares the cofactor sums that Points needs for those pieces.
  void Solve() {
    const std::size_t n = pieces.names.size();
    int unknowns = 0;
    for (std::size_t i = 0; i < n; ++i) unknowns = std::max(unknowns, column[i] + 3);
    std::vector<Eigen::Triplet<double>> triplets;
    // A vector gives at most 6 + 6 + 9 = 21 entries and a weighted control point 6, so the list
    // does not have to grow.
    triplets.reserve(used.size() * 24 + weighted.size() * 6);
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(unknowns);
    for (std::size_t v = 0; v < used.size(); ++v) {
      const int i = pieces.IndexOf(used[v]->from), j = pieces.IndexOf(used[v]->to);
      const Matrix3d& p = weights[v];
      // The reduced observation: what the vector measured less what the starting positions already
      // give. A measured 100.003 against a starting difference of 100.000 leaves 0.003. A held end
      // contributes through its starting position here and nowhere else.
      const Vector3d l = used[v]->d - (start[static_cast<std::size_t>(j)] - start[static_cast<std::size_t>(i)]);
      const Vector3d pl = p * l;
      const int ci = column[static_cast<std::size_t>(i)], cj = column[static_cast<std::size_t>(j)];
      if (ci >= 0) {
        AddBlock(triplets, ci, ci, p);
        // The observation equation is "to minus from", with coefficients -1 and +1, hence the
        // opposite signs on the right-hand side and the negative block between the two points.
        rhs.segment<3>(ci) -= pl;
      }
      if (cj >= 0) {
        AddBlock(triplets, cj, cj, p);
        rhs.segment<3>(cj) += pl;
      }
      if (ci >= 0 && cj >= 0) {
        // Places the block below the diagonal, where AddBlock keeps it. P is symmetric, so it
        // needs no transposing when the order is swapped.
        if (ci > cj) {
          AddBlock(triplets, ci, cj, -p);
        } else {
          AddBlock(triplets, cj, ci, -p);
        }
      }
    }
    std::vector<Matrix3d> control_weights;
    for (std::size_t c = 0; c < weighted.size(); ++c) {
      const ControlPoint& point = *weighted[c];
      const int i = weighted_point[c];
      const Geodetic g = ECEFToGeodetic(point.position.x(), point.position.y(), point.position.z(), input.ellipsoid);
      const Matrix3d r = EnuRotation(static_cast<double>(g.Lat), static_cast<double>(g.Lon));
      const Vector3d variances(point.se * point.se, point.sn * point.sn, point.su * point.su);
      // The control's standard deviations are given along east, north and up at the point itself;
      // this turns their variances into the earth-centred axes of the unknowns.
      const Matrix3d covariance = r.transpose() * variances.asDiagonal() * r;
      const Matrix3d p = options.sigma0 * options.sigma0 * covariance.inverse();
      // Stored before the skip below so that control_weights stays in step with weighted, which
      // Statistics relies on when it indexes both.
      control_weights.push_back(p);
      const int ci = column[static_cast<std::size_t>(i)];
      if (ci < 0) continue;
      AddBlock(triplets, ci, ci, p);
      rhs.segment<3>(ci) += p * (point.position - start[static_cast<std::size_t>(i)]);
    }

    Eigen::SparseMatrix<double> normal(unknowns, unknowns);
    // Triplets at the same position are summed, which is how the contributions of all vectors
    // meeting at a point accumulate.
    normal.setFromTriplets(triplets.begin(), triplets.end());
    // Releases the list's memory before the factorisation needs its own.
    triplets = {};
    SelectedInverse::Factor factor(normal);
    // An LDLT factorisation can succeed on a matrix that is not positive definite, so the pivots
    // are checked as well; one at or below zero means some combination of unknowns is not
    // determined.
    if (factor.info() != Eigen::Success || (factor.vectorD().array() <= 0).any()) {
      throw Error("the adjustment: the normal equations cannot be solved (a point fixed by no vector's covariance)");
    }
    const Eigen::VectorXd dx = factor.solve(rhs);

    // The corrections to the starting positions. Residuals are taken from them and the
    // reduced observations, small numbers all, not from positions of millions of metres.
    std::vector<Vector3d> correction(n, Vector3d::Zero());
    for (std::size_t i = 0; i < n; ++i) {
      if (column[i] >= 0) correction[i] = dx.segment<3>(column[i]);
    }
    // The inner constraints of the free pieces: the corrections sum to zero over each.
    std::vector<Vector3d> shift(static_cast<std::size_t>(pieces.piece_count), Vector3d::Zero());
    for (std::size_t i = 0; i < n; ++i) {
      const auto p = static_cast<std::size_t>(pieces.piece[i]);
      if (free_piece[p]) {
        // Each point adds its share of the negative mean. Two points with corrections 0 (the held
        // one) and 0.006 get a shift of -0.003, ending at -0.003 and +0.003. The divisor counts
        // the held point too.
        shift[p] -= (correction[i] + (start[i] - pieces.approximate[i])) / static_cast<double>(result.pieces[p].points);
      }
    }
    // A whole piece moves by the same amount, so differences within it, and with them the
    // residuals, are unchanged. Pieces that are not free have a zero shift.
    for (std::size_t i = 0; i < n; ++i) correction[i] += shift[static_cast<std::size_t>(pieces.piece[i])];

    const SelectedInverse q(factor);
    // Row sums of Q_xx over each point's piece, for the free pieces' S-transformation.
    std::vector<Matrix3d> row_sums(n, Matrix3d::Zero());
    std::vector<Matrix3d> piece_sums(static_cast<std::size_t>(pieces.piece_count), Matrix3d::Zero());
    const bool any_free = std::find(free_piece.begin(), free_piece.end(), true) != free_piece.end();
    if (any_free) {
      // Solving with stacked identity blocks gives, for every point, the sum of its cofactor
      // blocks over its piece, without forming the full inverse. Three columns serve all the free
      // pieces at once because no vector joins two pieces, so their unknowns do not mix.
      Eigen::MatrixXd translations = Eigen::MatrixXd::Zero(unknowns, 3);
      for (std::size_t i = 0; i < n; ++i) {
        if (column[i] >= 0 && free_piece[static_cast<std::size_t>(pieces.piece[i])]) {
          translations.block<3, 3>(column[i], 0).setIdentity();
        }
      }
      const Eigen::MatrixXd sums = factor.solve(translations);
      for (std::size_t i = 0; i < n; ++i) {
        // A held point's cofactors are zero, so its row sum stays zero and adds nothing to the
        // piece's.
        if (column[i] < 0) continue;
        row_sums[i] = sums.block<3, 3>(column[i], 0);
        piece_sums[static_cast<std::size_t>(pieces.piece[i])] += row_sums[i];
      }
    }

    // Must come before Points, which scales its sigmas by the sigma0 and dof set here.
    Statistics(correction, q, control_weights);
    std::vector<Vector3d> adjusted(n);
    for (std::size_t i = 0; i < n; ++i) adjusted[i] = start[i] + correction[i];
    Points(adjusted, q, row_sums, piece_sums);
  }

  // Computes residuals, the variance factor and its test, then the per-vector tests. The cofactors
  // are those of the solve with held points; that is enough for free pieces too, since Q_vv does
  // not depend on the datum.
  void Statistics(const std::vector<Vector3d>& correction, const SelectedInverse& q,
                  const std::vector<Matrix3d>& control_weights) {
    const double s0 = options.sigma0;
    std::int64_t observations = static_cast<std::int64_t>(used.size() + weighted.size()) * 3;
    std::int64_t unknowns = 0;
    for (const int c : column) unknowns += c >= 0 ? 3 : 0;
    // A free piece's held point is an unknown in the report, but its three coordinates are
    // balanced by three constraints, so dof does not change. A free triangle of three vectors has
    // 9 observations, 6 solved unknowns and a defect of 3: 9 unknowns reported and dof 3.
    std::int64_t defect = 0;
    for (const bool f : free_piece) defect += f ? 3 : 0;
    result.observations = observations;
    result.unknowns = unknowns + defect;
    result.dof = observations - unknowns;

    std::vector<Vector3d> residuals(used.size());
    std::vector<Matrix3d> q_vv(used.size());
    double pvv = 0;
    for (std::size_t v = 0; v < used.size(); ++v) {
      const int i = pieces.IndexOf(used[v]->from), j = pieces.IndexOf(used[v]->to);
      const auto from = static_cast<std::size_t>(i), to = static_cast<std::size_t>(j);
      // Adjusted minus observed, in the same reduced terms as the right-hand side in Solve.
      residuals[v] = correction[to] - correction[from] - (used[v]->d - (start[to] - start[from]));
      pvv += residuals[v].dot(weights[v] * residuals[v]);
      const Matrix3d qij = Cofactor(q, i, j);
      // The cofactor of the adjusted difference "to minus from". Taking it from the observation's
      // own cofactor leaves that of the residual, Q_vv.
      const Matrix3d a_q_at = Cofactor(q, i, i) + Cofactor(q, j, j) - qij - qij.transpose();
      q_vv[v] = used[v]->covariance / (s0 * s0) - a_q_at;
    }
    for (std::size_t c = 0; c < weighted.size(); ++c) {
      const auto i = static_cast<std::size_t>(weighted_point[c]);
      // Weighted control has residuals of its own, which add to the sum of squares just as its
      // three components add to the observations.
      const Vector3d v = correction[i] - (weighted[c]->position - start[i]);
      pvv += v.dot(control_weights[c] * v);
    }
    result.sum_squares = pvv;
    result.sigma0_prior = s0;
    result.alpha = options.alpha;
    result.alpha0 = options.alpha0;
    // With a sum of 12 and dof 3 this is 2. Without redundancy nothing can be estimated, and the 0
    // makes tau zero and Points fall back on the a priori value.
    result.sigma0 = result.dof > 0 ? std::sqrt(pvv / static_cast<double>(result.dof)) : 0;
    if (result.dof > 0) {
      Chi2Bounds(result.dof, options.alpha, result.chi2_lower, result.chi2_upper);
      const double statistic = pvv / (s0 * s0);
      // The test is two-sided: residuals much smaller than the stated precisions allow fail it as
      // well as large ones.
      result.chi2_passed = statistic >= result.chi2_lower && statistic <= result.chi2_upper;
    }
    result.w_critical = NormalCritical(options.alpha0);
    result.test_critical = VectorTestCritical(options.alpha0);

    result.vectors.reserve(used.size());
    for (std::size_t v = 0; v < used.size(); ++v) {
      const VectorObservation& observation = *used[v];
      AdjustedVector out;
      out.from = observation.from;
      out.to = observation.to;
      out.file = observation.file;
      out.line = observation.line;
      out.kind = observation.kind;
      // The position in the input's list, which runs ahead of v once a vector has been left out:
      // if the first was dropped, v = 0 has index 1.
      out.index = used_index[v];
      out.residual = residuals[v];
      const Matrix3d q_ll = observation.covariance / (s0 * s0);
      // The share of an error in each component that shows up in its residual; 0 means that no
      // other observation checks it. Summed over all vectors and weighted control these come to
      // dof.
      out.redundancy = (q_vv[v] * weights[v]).diagonal();
      out.w = Standardised(residuals[v], q_vv[v], q_ll, s0);
      // The same ratio as w, but scaled by the estimated sigma0 instead of the a priori one.
      out.tau = Standardised(residuals[v], q_vv[v], q_ll, result.sigma0);
      // Tests the three components together, taking their correlations into account. For
      // uncorrelated components that each have w = 2 it is (4 + 4 + 4) / 3 = 4.
      out.test = residuals[v].dot(GeneralisedInverse(q_vv[v]) * residuals[v]) / (3 * s0 * s0);
      const auto from = static_cast<std::size_t>(pieces.IndexOf(observation.from));
      const Vector3d first = start[from] + correction[from];
      const Geodetic g = ECEFToGeodetic(first.x(), first.y(), first.z(), input.ellipsoid);
      const Matrix3d r = EnuRotation(static_cast<double>(g.Lat), static_cast<double>(g.Lon));
      out.residual_enu = r * residuals[v];
      // The cofactors are rotated and the ratio formed afresh, because w is divided by component
      // and cannot itself be rotated.
      out.w_enu = Standardised(out.residual_enu, r * q_vv[v] * r.transpose(), r * q_ll * r.transpose(), s0);
      // Either test is enough: one component may stand out alone, or three moderate ones together.
      out.flagged = out.LargestW() > result.w_critical || out.test > result.test_critical;
      result.vectors.push_back(std::move(out));
    }
  }

  void Points(const std::vector<Vector3d>& adjusted, const SelectedInverse& q, const std::vector<Matrix3d>& row_sums,
              const std::vector<Matrix3d>& piece_sums) {
    // Without degrees of freedom there is no estimated sigma0, and using its 0 would report every
    // point as exact.
    const double scale = result.dof > 0 ? result.sigma0 : options.sigma0;
    result.ellipse_factor = EllipseFactor95(result.dof);
    result.points.reserve(pieces.names.size());
    for (std::size_t i = 0; i < pieces.names.size(); ++i) {
      const auto p = static_cast<std::size_t>(pieces.piece[i]);
      AdjustedPoint point;
      point.name = pieces.names[i];
      point.piece = pieces.piece[i];
      point.position = adjusted[i];
      // In a free piece the hold served the solve alone, so the point is reported as adjusted like
      // its neighbours.
      point.held = held[i] && !free_piece[p];
      const Geodetic g = ECEFToGeodetic(adjusted[i].x(), adjusted[i].y(), adjusted[i].z(), input.ellipsoid);
      point.lat = static_cast<double>(g.Lat);
      point.lon = static_cast<double>(g.Lon);
      point.h = static_cast<double>(g.H);
      Matrix3d cofactor = Cofactor(q, static_cast<int>(i), static_cast<int>(i));
      if (free_piece[p]) {
        const double m = static_cast<double>(result.pieces[p].points);
        // Carries the cofactor over to the zero-sum datum: Q less the mean row sums, plus the mean
        // of the whole piece. For two points on one axis, with cofactor q at the free end and 0 at
        // the held one, the results are q - q + q/4 and 0 - 0 + q/4, so both share the uncertainty
        // equally.
        cofactor += -(row_sums[i] + row_sums[i].transpose()) / m + piece_sums[p] / (m * m);
      }
      const Matrix3d covariance = scale * scale * cofactor;
      // Rounding can leave a variance that should be zero slightly negative, and its square root
      // would be NaN.
      point.sigma = covariance.diagonal().cwiseMax(0.0).cwiseSqrt();
      const Matrix3d r = EnuRotation(point.lat, point.lon);
      const Matrix3d enu = r * covariance * r.transpose();
      point.se = std::sqrt(std::max(0.0, enu(0, 0)));
      point.sn = std::sqrt(std::max(0.0, enu(1, 1)));
      point.su = std::sqrt(std::max(0.0, enu(2, 2)));
      point.ellipse = Ellipse(enu, result.ellipse_factor);
      if (point.held) result.held.push_back(point.name);
      result.points.push_back(std::move(point));
    }
  }
};

}  // namespace

std::string_view DatumText(Datum datum) {
  switch (datum) {
    case Datum::kFree:
      return "free";
    case Datum::kMinimal:
      return "minimal";
    case Datum::kConstrained:
      return "constrained";
  }
  // Every named datum returns above; this covers a value outside the enumeration.
  return "minimal";
}

std::string_view ObservationKindText(ObservationKind kind) {
  switch (kind) {
    case ObservationKind::kGroundMark:
      return "ground_mark";
    case ObservationKind::kCopied:
      return "copied";
    case ObservationKind::kDerived:
      return "derived";
  }
  return "copied";
}

// Runs the solver's stages in the order they depend on. Errors from choosing the datum or from
// solving pass to the caller, and no partial result is returned then.
AdjustmentResult AdjustOnce(const AdjustmentInput& input, const AdjustOptions& options) {
  Solver solver(input, options);
  solver.result.datum = options.datum;
  // Copied first, so the notes from reading the input come before the solver's own.
  solver.result.notes = input.notes;
  solver.ChooseVectors();
  // With nothing to adjust the result holds the datum and the notes but no points, vectors or
  // pieces, and the later stages are not run.
  if (solver.used.empty()) {
    solver.Note("no vector with a covariance to adjust");
    return std::move(solver.result);
  }
  solver.ChooseDatum();
  solver.Solve();
  // The result is a member of a local object, which a plain return would copy, so it is moved out
  // explicitly.
  return std::move(solver.result);
}

}  // namespace tamsel
