// chi² limits from Boost.Math, and a 3 x 3 solve through Eigen.
#include "engine/quality/precision_tests.h"

#include <limits>

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <boost/math/distributions/chi_squared.hpp>

namespace tamsel {

double Chi2Limit(std::int64_t dof, double level) {
  const boost::math::chi_squared distribution(static_cast<double>(dof));
  // The complement takes the upper tail directly, which keeps precision for a small level. With
  // dof 3 and level 0.05 the limit is about 7.815.
  return boost::math::quantile(boost::math::complement(distribution, level));
}

double NormalisedSquare(const NetworkEcef& d, const NetworkCovariance& c) {
  Eigen::Matrix3d m;
  m << c.xx, c.xy, c.xz, c.xy, c.yy, c.yz, c.xz, c.yz, c.zz;
  const Eigen::LLT<Eigen::Matrix3d> llt(m);
  if (llt.info() != Eigen::Success) return std::numeric_limits<double>::quiet_NaN();
  const Eigen::Vector3d v(d.X, d.Y, d.Z);
  // Solves instead of inverting C: d = (1, 2, 0) with variances 1, 4, 1 gives 1 + 1 = 2.
  return v.dot(llt.solve(v));
}

}  // namespace tamsel
