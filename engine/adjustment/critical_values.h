// The quantiles the adjustment's tests compare with, from Boost.Math's distributions.
#pragma once

#include <cstdint>

namespace tamsel {

// The two-sided bounds of chi2(dof) at level alpha: the alpha/2 and 1 - alpha/2 quantiles.
// dof > 0.
void Chi2Bounds(std::int64_t dof, double alpha, double& lower, double& upper);
// The standard normal's 1 - alpha0/2 quantile: 3.29 for alpha0 = 0.001.
double NormalCritical(double alpha0);
// chi2(3)'s 1 - alpha0 quantile over 3: the bound of a vector's test v' Q_vv^-1 v / 3.
double VectorTestCritical(double alpha0);
// What the standard ellipse is multiplied by for 95 %: sqrt(2 F(2, dof)) when the sigmas are
// scaled by the a posteriori sigma0 (dof > 0), sqrt(chi2(2)) when they are the a priori ones.
double EllipseFactor95(std::int64_t dof);

}  // namespace tamsel
