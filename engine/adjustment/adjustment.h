// The least-squares adjustment of a GNSS vector network: the earth-centred X, Y, Z of every
// point from the vectors and their covariances, one solve (the model is linear), with the
// datum the options choose for each connected piece, and the tests of its statistics.
#pragma once

#include "engine/adjustment/adjustment_result.h"
#include "engine/adjustment/observations.h"

namespace tamsel {

// One adjustment of every vector with a usable covariance. Throws Error when the options
// name a point the vectors do not join, or the normal equations cannot be solved.
AdjustmentResult AdjustOnce(const AdjustmentInput& input, const AdjustOptions& options);

// AdjustOnce, and with options.snoop, again after removing the flagged vector with the
// largest |w|, until none is flagged: result.snooping holds every step, the result the last
// adjustment.
AdjustmentResult Adjust(const AdjustmentInput& input, const AdjustOptions& options);

}  // namespace tamsel
