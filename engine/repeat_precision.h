// The repeat occupations' verdict on the stated precisions: a mark occupied more than once
// should scatter about its weighted mean as its occupations' covariances say. Summed over all
// repeated marks this is a χ² with three degrees of freedom per occupation beyond each mark's
// first, whose σ̂0 is read as the adjustment's is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "engine/quality/check_options.h"
#include "engine/quality/network.h"
#include "engine/quality/repeats.h"

namespace tamsel {

// One occupation: its ground mark, earth-centred metres, and the covariance its precision
// states, m² (that of the vector the output gives it, the base taken as fixed).
struct RepeatOccupation {
  Eigen::Vector3d position = Eigen::Vector3d::Zero();
  Eigen::Matrix3d covariance = Eigen::Matrix3d::Zero();
};

// Fewer degrees of freedom than this say too little: at 3 (one mark occupied twice) any σ̂0
// from 0.27 to 1.77 passes the test, at 6 from 0.45 to 1.55.
inline constexpr std::int64_t kEnoughRepeatDof = 6;

// A mark whose occupations lie further apart than this many times the repeat check's
// tolerances is a blunder (a height counted as 0, a rod height changed and not recorded, a
// name given to two marks), not a precision to judge: one such mark would outweigh all the
// others. Judged in metres, so that every precision model is judged on the same marks.
inline constexpr double kBlunderTimesTolerance = 5;

// A mark left out as a blunder: its rover occupations, and how far apart they lie.
struct RepeatBlunder {
  std::vector<std::string> points;
  std::vector<std::int64_t> lines;
  double horizontal = 0;  // the largest horizontal distance from the first, metres
  double vertical = 0;    // the largest height difference, metres
};

struct RepeatPrecision {
  std::int64_t marks = 0;        // marks with two or more occupations of a usable precision
  std::int64_t occupations = 0;  // their occupations
  // Rover occupations of repeated marks that state no usable precision: no vector with a
  // covariance ends there, or its covariance is not positive definite.
  std::int64_t left_out = 0;
  std::int64_t dof = 0;  // 3 (occupations - marks)
  double chi2 = 0;       // Σ (x_i - x̄)ᵀ C_i⁻¹ (x_i - x̄), x̄ each mark's weighted mean
  double sigma0 = 0;     // sqrt(chi2 / dof); 0 when dof is 0
  double alpha = 0.05;
  double lower = 0, upper = 0;  // the two-sided bounds of χ²(dof) at alpha; 0 when dof is 0
  bool passed = true;
  std::vector<RepeatBlunder> blunders;  // left out
  bool Enough() const { return dof >= kEnoughRepeatDof; }
};

// marks: each mark's occupations. An occupation whose covariance is not positive definite is
// left out; a mark with fewer than two others takes no part.
RepeatPrecision RepeatPrecisionOf(const std::vector<std::vector<RepeatOccupation>>& marks, double alpha = 0.05);

// The occupations of each repeat group: its rover members, each with the covariance written
// for the first vector that ends at it. Bases are the vectors' fixed ends and state none. A
// group whose rovers lie further apart than kBlunderTimesTolerance times options' repeat
// tolerances is a blunder.
RepeatPrecision RepeatPrecisionOf(const Network& network, const std::vector<RepeatGroup>& groups,
                                  const CheckOptions& options);

// What the report says of it, in sentences: the figures, and with enough degrees of freedom
// the verdict ("... σ̂0 = 1.12: the repeat occupations fit their precisions.").
std::string RepeatPrecisionText(const RepeatPrecision& precision);

}  // namespace tamsel
