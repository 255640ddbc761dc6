// The vectors whose G2 and G3 did not follow.
#include "engine/quality/missing_covariance.h"

namespace tamsel {

std::vector<Finding> FindVectorsWithoutCovariance(const Network& network) {
  std::vector<Finding> findings;
  for (const NetworkVector& v : network.vectors) {
    if (!v.has_covariance) findings.push_back(VectorWithoutCovarianceFinding(v.line, v.from, v.to));
  }
  return findings;
}

}  // namespace tamsel
