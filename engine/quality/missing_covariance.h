// Vectors written without the covariance records the adjustment weighs them by.
#pragma once

#include <vector>

#include "engine/quality/findings.h"
#include "engine/quality/network.h"

namespace tamsel {

// A vector-without-covariance finding for each vector without its G2 and G3.
std::vector<Finding> FindVectorsWithoutCovariance(const Network& network);

}  // namespace tamsel
