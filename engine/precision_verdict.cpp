// The verdict's figures are rounded as a surveyor would type them back as a --scale.
#include "engine/precision_verdict.h"

#include <charconv>
#include <cmath>

namespace tamsel {
namespace {

// One decimal from 1 up ("3.0"), two below ("0.67"), so that a factor never reads as 0.
std::string Figure(double value) {
  if (!std::isfinite(value)) return "?";
  char buffer[64];
  const int decimals = value >= 0.995 ? 1 : 2;
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
  return {buffer, end};
}

}  // namespace

PrecisionVerdict JudgePrecisions(double sigma0, double sigma0_prior, bool passed) {
  const double factor = sigma0_prior > 0 ? sigma0 / sigma0_prior : sigma0;
  if (passed) return {VerdictKind::kFits, sigma0, factor};
  return {factor > 1 ? VerdictKind::kOptimistic : VerdictKind::kPessimistic, sigma0, factor};
}

std::string_view VerdictKindName(VerdictKind kind) {
  switch (kind) {
    case VerdictKind::kOptimistic:
      return "optimistic";
    case VerdictKind::kPessimistic:
      return "pessimistic";
    case VerdictKind::kFits:
      break;
  }
  return "fits";
}

std::string VerdictSentence(const PrecisionVerdict& verdict, std::string_view subject) {
  const std::string factor = Figure(verdict.factor);
  const std::string sigma0 = Figure(verdict.sigma0);
  switch (verdict.kind) {
    case VerdictKind::kOptimistic:
      return "the precisions are about " + factor + " times too optimistic (σ̂0 = " + sigma0 +
             "): add centring (--centring) or a factor (--scale " + factor + ")";
    case VerdictKind::kPessimistic:
      // Residuals of nothing at all: no factor to suggest.
      if (!(verdict.factor >= 0.005)) {
        return "the precisions are far too pessimistic (σ̂0 = " + sigma0 + "): lower the precision model";
      }
      // How many times too large the stated σ are: the inverse of σ̂0.
      return "the precisions are about " + Figure(1 / verdict.factor) + " times too pessimistic (σ̂0 = " + sigma0 +
             "): lower the precision model or use a factor (--scale " + factor + ")";
    case VerdictKind::kFits:
      break;
  }
  return std::string(subject) + " fit their precisions";
}

}  // namespace tamsel
