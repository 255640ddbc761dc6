// Boost.Math's quantiles behind the adjustment's critical values.
#include "engine/adjustment/critical_values.h"

#include <cmath>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>

namespace tamsel {

// Gives the limits the adjustment's tests compare with, each by building a Boost distribution for
// the call and asking for its quantile. The functions share no state and can be called in any
// order.
void Chi2Bounds(std::int64_t dof, double alpha, double& lower, double& upper) {
  const boost::math::chi_squared_distribution<double> chi2(static_cast<double>(dof));
  lower = boost::math::quantile(chi2, alpha / 2);
  upper = boost::math::quantile(chi2, 1 - alpha / 2);
}

double NormalCritical(double alpha0) {
  return boost::math::quantile(boost::math::normal_distribution<double>(0, 1), 1 - alpha0 / 2);
}

double VectorTestCritical(double alpha0) {
  // For alpha0 = 0.001 the quantile is about 16.27, so the bound is about 5.42.
  return boost::math::quantile(boost::math::chi_squared_distribution<double>(3), 1 - alpha0) / 3;
}

double EllipseFactor95(std::int64_t dof) {
  // About 2.45; the F form below gives more for few degrees of freedom, about 2.86 at dof 10, and
  // nears this as dof grows.
  if (dof <= 0) return std::sqrt(boost::math::quantile(boost::math::chi_squared_distribution<double>(2), 0.95));
  return std::sqrt(
      2 * boost::math::quantile(boost::math::fisher_f_distribution<double>(2, static_cast<double>(dof)), 0.95));
}

}  // namespace tamsel
