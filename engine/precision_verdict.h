// What a unit-weight figure σ̂0 says of the precisions it was found with, in a sentence the
// surveyor can act on: they fit, or they are too optimistic or too pessimistic by about σ̂0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamsel {

enum class VerdictKind : std::uint8_t {
  kFits,         // the χ² test passed
  kOptimistic,   // failed above its upper bound: the stated σ are too small
  kPessimistic,  // failed below its lower bound: the stated σ are too large
};

struct PrecisionVerdict {
  VerdictKind kind = VerdictKind::kFits;
  double sigma0 = 1;  // the a posteriori σ̂0
  // σ̂0 over the a priori σ0: the factor the stated standard deviations are off by.
  double factor = 1;
};

// sigma0: the a posteriori σ̂0; sigma0_prior: the a priori σ0 (> 0); passed: whether the
// two-sided χ² test passed. A failed test is optimistic when σ̂0 exceeds σ0.
PrecisionVerdict JudgePrecisions(double sigma0, double sigma0_prior, bool passed);

// "fits", "optimistic", "pessimistic": the JSON's word for it.
std::string_view VerdictKindName(VerdictKind kind);

// The sentence, without a capital or a full stop: subject is what fits ("the vectors").
// "the vectors fit their precisions", "the precisions are about 3.0 times too optimistic
// (σ̂0 = 3.0): add centring (--centring) or a factor (--scale 3.0)", "the precisions are about
// 1.5 times too pessimistic (σ̂0 = 0.67): lower the precision model or use a factor (--scale 0.67)".
// The factor suggested is σ̂0 over the a priori σ0, which σ̂0 itself is only when σ0 is 1.
std::string VerdictSentence(const PrecisionVerdict& verdict, std::string_view subject);

}  // namespace tamsel
