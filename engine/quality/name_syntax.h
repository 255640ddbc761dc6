// Point names that cannot stand in the adjustment program's From-To and comment syntax.
#pragma once

#include <vector>

#include "engine/quality/findings.h"
#include "engine/quality/network.h"

namespace tamsel {

// One name-breaks-syntax finding per name, at its first line, for the points' names and the
// vectors' ends.
std::vector<Finding> FindNamesBreakingSyntax(const Network& network);

}  // namespace tamsel
