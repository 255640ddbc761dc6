// The adjustment as the text report gives it: the datum and pieces, the statistics and the
// variance test with its bounds, the critical values, then tables of the points and the
// vectors (flagged rows marked "!") and the snooping's steps. "." as the decimal separator.
#pragma once

#include <string>

#include "engine/adjustment/adjustment_result.h"
#include "engine/precision_verdict.h"

namespace tamsel {

// Lines end in LF.
std::string AdjustmentText(const AdjustmentResult& result);
// The one line for the converter's summary: "adjustment: minimal, dof 57, sigma0 1.470,
// chi-square test failed; 2 vectors flagged".
std::string AdjustmentSummaryLine(const AdjustmentResult& result);
// What its sigma0 means for the weights, one sentence: "Verdict: the vectors fit their
// precisions."; empty without redundancy, where there is no sigma0 to judge.
std::string AdjustmentVerdictLine(const AdjustmentResult& result);
// The verdict itself, for a result with redundancy.
PrecisionVerdict AdjustmentVerdict(const AdjustmentResult& result);

}  // namespace tamsel
