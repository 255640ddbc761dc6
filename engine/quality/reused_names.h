// Point names given to ground marks further apart than the repeat tolerance.
#pragma once

#include <vector>

#include "engine/quality/check_options.h"
#include "engine/quality/findings.h"
#include "engine/quality/network.h"

namespace tamsel {

// A name-reused finding for every non-empty name whose marks spread (SpreadOf, in the frame
// at its first mark) beyond either repeat tolerance, in the order of the names' first lines.
// Its line is that of the first mark beyond the tolerance from the name's first mark, or of
// the name's second mark when it is their spread among themselves that exceeds it. Marks that
// are not finite are left out.
std::vector<Finding> FindReusedNames(const Network& network, const CheckOptions& options);

}  // namespace tamsel
