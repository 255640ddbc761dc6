// The repeat occupations' verdict on the stated precisions: a mark occupied more than once
// should scatter about its weighted mean as its occupations' covariances say. Summed over all
// repeated marks this is a χ² with three degrees of freedom per occupation beyond each mark's
// first, whose σ̂0 is read as the adjustment's is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <Eigen/Core>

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

// A mark whose occupations scatter more than this many times their stated precisions is a
// blunder (a height counted as 0, a name given to two marks), not a precision to judge: no
// receiver's figures are that far off, and one such mark would outweigh all the others.
inline constexpr double kBlunderSigma0 = 10;

// A mark left out as a blunder.
struct RepeatBlunder {
  std::size_t mark = 0;             // its index among the marks given
  double sigma0 = 0;                // its own sqrt(chi2 / dof)
  std::vector<std::string> points;  // its occupations' names and lines, where a network gave them
  std::vector<std::int64_t> lines;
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
  std::vector<RepeatBlunder> blunders;  // marks whose own sigma0 exceeds kBlunderSigma0, left out
  bool Enough() const { return dof >= kEnoughRepeatDof; }
};

// marks: each mark's occupations. An occupation whose covariance is not positive definite is
// left out; a mark with fewer than two others takes no part, and a blunder is left out.
RepeatPrecision RepeatPrecisionOf(const std::vector<std::vector<RepeatOccupation>>& marks, double alpha = 0.05);

// The occupations of each repeat group: its rover members, each with the covariance written
// for the first vector that ends at it. Bases are the vectors' fixed ends and state none.
RepeatPrecision RepeatPrecisionOf(const Network& network, const std::vector<RepeatGroup>& groups);

// What the report says of it, in sentences: the figures, and with enough degrees of freedom
// the verdict ("... σ̂0 = 1.12: the repeat occupations fit their precisions.").
std::string RepeatPrecisionText(const RepeatPrecision& precision);

}  // namespace tamsel
