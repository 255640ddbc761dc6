// Data snooping: the worst flagged vector out, one at a time, each step adjusted anew.
#include <cstddef>

#include "engine/adjustment/adjustment.h"

namespace tamsel {
namespace {

// The flagged vector with the largest |w|; vectors.size() when none is flagged.
std::size_t Worst(const AdjustmentResult& result) {
  // The vector count stands for "none yet". Being no valid index, it is tested before
  // vectors[worst] is read.
  std::size_t worst = result.vectors.size();
  for (std::size_t i = 0; i < result.vectors.size(); ++i) {
    const AdjustedVector& vector = result.vectors[i];
    // Strictly greater, so of two equal |w| the earlier vector is kept.
    if (vector.flagged && (worst == result.vectors.size() || vector.LargestW() > result.vectors[worst].LargestW())) {
      worst = i;
    }
  }
  return worst;
}

}  // namespace

AdjustmentResult Adjust(const AdjustmentInput& input, const AdjustOptions& options) {
  AdjustmentResult result = AdjustOnce(input, options);
  if (!options.snoop) return result;
  AdjustmentInput remaining = input;
  std::vector<SnoopingStep> steps;
  // Each round takes out one vector, so the loop ends after at most as many rounds as there were
  // vectors. An empty result ends it at once, Worst giving 0.
  for (;;) {
    const std::size_t worst = Worst(result);
    if (worst == result.vectors.size()) break;
    SnoopingStep step;
    step.dof = result.dof;
    step.sum_squares = result.sum_squares;
    step.sigma0 = result.sigma0;
    for (const AdjustedVector& vector : result.vectors) step.flagged += vector.flagged ? 1 : 0;
    step.removed = result.vectors[worst];
    // The index counts within remaining, the input this result was adjusted from, and not within
    // the caller's input once a vector has gone.
    remaining.vectors.erase(remaining.vectors.begin() + static_cast<std::ptrdiff_t>(step.removed.index));
    remaining.notes.push_back({step.removed.file,
                               step.removed.line,
                               "vector " + step.removed.from + "-" + step.removed.to + " removed by the snooping"});
    steps.push_back(std::move(step));
    result = AdjustOnce(remaining, options);
  }
  // The steps are gathered outside result, since each new adjustment replaces it whole.
  result.snooping = std::move(steps);
  return result;
}

}  // namespace tamsel
