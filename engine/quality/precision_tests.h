// The tests of a repeat group's spread and a loop's misclosure against the precisions their
// marks and vectors state: a sum of squared normalised differences against chi².
#pragma once

#include <cstdint>

#include "engine/quality/network.h"

namespace tamsel {

// chi²(dof)'s 1 - level quantile: a sum of dof squared standard normals exceeds it by chance
// with probability level. dof > 0, 0 < level < 1.
double Chi2Limit(std::int64_t dof, double level);

// d' C^-1 d for a difference d and its covariance C; NaN when C is not positive definite.
double NormalisedSquare(const NetworkEcef& d, const NetworkCovariance& c);

}  // namespace tamsel
