// The adjustment on the plan: the vectors it flags marked, and each point's error ellipse,
// enlarged by a round factor that makes the largest about a thirtieth of the network's extent.
#pragma once

#include "engine/adjustment/adjustment_result.h"
#include "engine/plan_network.h"

namespace tamsel {

// Vectors are matched by their input line, points by name (a name's first position).
void MarkAdjustment(const AdjustmentResult& adjustment, PlanNetwork& plan);

// 1, 2 or 5 times a power of ten, at most wanted and at least 1.
real RoundEllipseScale(real wanted);

}  // namespace tamsel
