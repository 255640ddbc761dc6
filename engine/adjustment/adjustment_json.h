// The adjustment as the report's JSON gives it under "adjustment": {"datum", "held",
// "pieces", "observations", "unknowns", "dof", "sum_squares", "sigma0", "chi2": {"lower",
// "upper", "passed"}, "points": [...], "vectors": [...], "snooping": [...]}; metres, degrees
// for lat, lon and azimuths.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/adjustment/adjustment_result.h"

namespace tamsel {

nlohmann::ordered_json AdjustmentJson(const AdjustmentResult& result);

}  // namespace tamsel
