// Each mark's weighted mean is taken relative to its first occupation, so that millimetres
// are not lost beside the earth's radius.
#include "engine/repeat_precision.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <Eigen/Cholesky>

#include "engine/adjustment/critical_values.h"
#include "engine/precision_verdict.h"
#include "engine/quality/frames.h"

namespace tamsel {

namespace {

// to_chars ignores the locale, so the decimal sign is a point everywhere.
std::string Fixed(double value, int decimals) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
  return {buffer, end};
}

std::string Count(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

// Weights each occupation by its inverse covariance and sums the weighted squares of the residuals
// from each mark's own mean into one chi-square over all marks.
RepeatPrecision RepeatPrecisionOf(const std::vector<std::vector<RepeatOccupation>>& marks, double alpha) {
  RepeatPrecision result;
  result.alpha = alpha;
  for (const std::vector<RepeatOccupation>& mark : marks) {
    struct Usable {
      Eigen::Vector3d offset;  // from the mark's first occupation
      Eigen::Matrix3d weight;  // C⁻¹
    };
    std::vector<Usable> usable;
    Eigen::Vector3d origin = Eigen::Vector3d::Zero();
    for (const RepeatOccupation& occupation : mark) {
      // The Cholesky factor doubles as the test of the covariance: one that is not positive
      // definite, such as all zeros, has no factor and cannot give a weight.
      const Eigen::LLT<Eigen::Matrix3d> factor(occupation.covariance);
      if (factor.info() != Eigen::Success || !occupation.position.allFinite()) {
        ++result.left_out;
        continue;
      }
      // The origin is the first usable occupation; one that was skipped never sets it.
      if (usable.empty()) origin = occupation.position;
      usable.push_back({occupation.position - origin, factor.solve(Eigen::Matrix3d::Identity())});
    }
    // A lone occupation is its own mean and has no residual to test, so its mark adds to neither
    // count, nor to left_out.
    if (usable.size() < 2) continue;
    Eigen::Matrix3d normal = Eigen::Matrix3d::Zero();
    Eigen::Vector3d right = Eigen::Vector3d::Zero();
    for (const Usable& u : usable) {
      normal += u.weight;
      right += u.weight * u.offset;
    }
    // Solves (sum of weights) * mean = sum of weight * offset. The mean is an offset from origin
    // too, so the residuals below need no origin added back.
    const Eigen::Vector3d mean = normal.ldlt().solve(right);
    for (const Usable& u : usable) {
      const Eigen::Vector3d v = u.offset - mean;
      // On one axis, offsets of 0 and 10 mm with a standard deviation of 5 mm each have their mean
      // at 5 mm; each residual adds (5/5)² = 1, so chi2 grows by 2.
      result.chi2 += v.dot(u.weight * v);
    }
    ++result.marks;
    result.occupations += static_cast<std::int64_t>(usable.size());
  }
  // Three coordinates per occupation, less the three of each mark's mean: marks with 2 and 3
  // occupations give 3 * (5 - 2) = 9.
  result.dof = 3 * (result.occupations - result.marks);
  // Without a usable repeat there is nothing to divide by, and sigma0, the bounds and the verdict
  // keep their initial values.
  if (result.dof > 0) {
    result.sigma0 = std::sqrt(result.chi2 / static_cast<double>(result.dof));
    Chi2Bounds(result.dof, alpha, result.lower, result.upper);
    // Two-sided: a chi-square below the lower bound fails as well, when the occupations agree
    // better than their precisions say they should.
    result.passed = result.chi2 >= result.lower && result.chi2 <= result.upper;
  }
  return result;
}

// Gives each rover occupation the covariance of a vector that ends at it, sets aside the groups
// spread too far to be a matter of precision, and passes the rest to the overload above.
RepeatPrecision RepeatPrecisionOf(const Network& network, const std::vector<RepeatGroup>& groups,
                                  const CheckOptions& options) {
  // The first vector with a written covariance that ends at each point.
  std::vector<const NetworkCovariance*> ending(network.points.size(), nullptr);
  // The pointers kept here lead into network.vectors, which stays unchanged while they are used.
  for (const NetworkVector& vector : network.vectors) {
    if (!vector.covariance_read) continue;
    const std::int64_t to = vector.to_point;
    if (to < 0 || static_cast<std::size_t>(to) >= ending.size()) continue;
    // Later vectors to the same point do not replace the first.
    if (ending[static_cast<std::size_t>(to)] == nullptr) ending[static_cast<std::size_t>(to)] = &vector.covariance;
  }
  const double horizontal_limit = kBlunderTimesTolerance * static_cast<double>(options.repeat_horizontal_tolerance);
  const double vertical_limit = kBlunderTimesTolerance * static_cast<double>(options.repeat_vertical_tolerance);
  std::vector<std::vector<RepeatOccupation>> marks;
  std::vector<RepeatBlunder> blunders;
  std::int64_t without = 0;
  for (const RepeatGroup& group : groups) {
    std::vector<RepeatOccupation> mark;
    RepeatBlunder spread;
    const NetworkPoint* first = nullptr;
    NetworkAxes axes{};
    double lowest = 0, highest = 0;
    for (const RepeatMember& member : group.members) {
      const NetworkPoint* point = network.Point(member.point);
      if (point == nullptr || point->role != PointRole::kRover) continue;
      const NetworkCovariance* written = ending[static_cast<std::size_t>(member.point)];
      if (written == nullptr) {
        // Counted even when the group later proves a blunder; added to left_out at the end.
        ++without;
        continue;
      }
      // One set of axes serves the whole group, so that all its offsets are in the same east,
      // north and up.
      if (first == nullptr) {
        first = point;
        axes = AxesAt(*point);
      }
      const NetworkEnu offset = axes.Rotate(point->ground_mark - first->ground_mark);
      // Horizontal spread is the greatest distance from the first occupation counted, not between
      // every pair.
      spread.horizontal = std::max(spread.horizontal, std::hypot(offset.e, offset.n));
      // Both extremes start at 0, the first occupation's own height: offsets of 0, +20 and -15 mm
      // give a vertical spread of 35 mm.
      lowest = std::min(lowest, offset.u);
      highest = std::max(highest, offset.u);
      spread.points.push_back(member.name);
      spread.lines.push_back(member.line);
      const NetworkCovariance& c = *written;
      RepeatOccupation& occupation = mark.emplace_back();
      occupation.position = {point->ground_mark.X, point->ground_mark.Y, point->ground_mark.Z};
      // Filled row by row, the six written terms mirrored into the full symmetric matrix.
      occupation.covariance << c.xx, c.xy, c.xz, c.xy, c.yy, c.yz, c.xz, c.yz, c.zz;
    }
    spread.vertical = highest - lowest;
    // Exceeding either limit is enough. Groups with fewer than two occupations go to marks, where
    // the overload passes over them.
    if (mark.size() >= 2 && (spread.horizontal > horizontal_limit || spread.vertical > vertical_limit)) {
      blunders.push_back(std::move(spread));
    } else {
      marks.push_back(std::move(mark));
    }
  }
  RepeatPrecision result = RepeatPrecisionOf(marks);
  // Joins those without a written covariance to those the overload could not use.
  result.left_out += without;
  result.blunders = std::move(blunders);
  return result;
}

}  // namespace tamsel

namespace tamsel {

// Builds the sentences in order: the test or why there is none, then the blunders, then the
// occupations left out. The last two appear even when there is no test.
std::string RepeatPrecisionText(const RepeatPrecision& p) {
  std::string text;
  if (p.dof == 0) {
    text =
        "No repeated mark has two occupations that state a precision, so the repeats give no verdict on the "
        "precisions.";
  } else {
    text = "Against their stated precisions, the repeat occupations (" +
           Count(p.occupations, "occupation", "occupations") + " of " + Count(p.marks, "mark", "marks") +
           ") give chi-square " + Fixed(p.chi2, 3) + " for " + Count(p.dof, "degree", "degrees") +
           " of freedom, sigma0 " + Fixed(p.sigma0, 4);
    // With few degrees of freedom the chi-square and sigma0 are still shown, but no bounds or
    // verdict.
    if (p.Enough()) {
      const std::string verdict = VerdictSentence(JudgePrecisions(p.sigma0, 1, p.passed), "the repeat occupations");
      text += ", bounds " + Fixed(p.lower, 3) + " to " + Fixed(p.upper, 3) + " (two-sided, alpha " + Fixed(p.alpha, 2) +
              "): " + (p.passed ? "passed" : "failed") + "; " + verdict + ".";
    } else {
      text += "; fewer than " + std::to_string(kEnoughRepeatDof) +
              " degrees of freedom are too few for a verdict on the precisions.";
    }
  }
  if (!p.blunders.empty()) {
    text += " Left out as blunders, their occupations further apart than " + Fixed(kBlunderTimesTolerance, 0) +
            " times the repeat tolerances, which no precision explains:";
    for (std::size_t i = 0; i < p.blunders.size(); ++i) {
      const RepeatBlunder& b = p.blunders[i];
      text += i == 0 ? " " : "; ";
      // points and lines were filled in pairs, so one index serves both.
      for (std::size_t k = 0; k < b.points.size(); ++k) {
        text += (k == 0 ? "" : ", ") + b.points[k] + " (line " + std::to_string(b.lines[k]) + ")";
      }
      text += ", " + Fixed(b.horizontal, 3) + " m horizontally, " + Fixed(b.vertical, 3) + " m vertically";
    }
    text += ".";
  }
  if (p.left_out > 0) {
    // The verbs follow the count: "1 rover occupation ... states", "2 rover occupations ...
    // state".
    text += " " + Count(p.left_out, "rover occupation", "rover occupations") + " of repeated marks " +
            (p.left_out == 1 ? "states" : "state") + " no usable precision and " +
            (p.left_out == 1 ? "takes" : "take") + " no part.";
  }
  return text;
}

}  // namespace tamsel
