// The verdict's sentences, from adjustments made up by their figures and from adjustments of a
// network whose stated precisions are made too small or too large on purpose.
#include "engine/precision_verdict.h"

#include <string>

#include <gtest/gtest.h>

#include "adjustment_fixture.h"
#include "engine/adjustment/adjustment.h"
#include "engine/adjustment/adjustment_text.h"

namespace tamsel {
namespace {

struct VerdictCase {
  const char* name;
  double sigma0, sigma0_prior;
  std::int64_t dof;
  bool passed;
  const char* line;  // AdjustmentVerdictLine
};

const VerdictCase kVerdicts[] = {
    {"passed", 1.08, 1, 57, true, "Verdict: the vectors fit their precisions."},
    // Passed, though above 1: the test, not the figure, decides.
    {"passed high", 1.6, 1, 3, true, "Verdict: the vectors fit their precisions."},
    {"optimistic",
     3.0,
     1,
     12,
     false,
     "Verdict: the precisions are about 3.0 times too optimistic (σ̂0 = 3.0): add centring (--centring) or a factor "
     "(--scale 3.0)."},
    {"optimistic, rounded",
     7.069,
     1,
     3,
     false,
     "Verdict: the precisions are about 7.1 times too optimistic (σ̂0 = 7.1): add centring (--centring) or a factor "
     "(--scale 7.1)."},
    // An a priori sigma0 of 2 already doubles the stated sigmas: the factor is what is left.
    {"optimistic against a priori 2",
     6.0,
     2,
     20,
     false,
     "Verdict: the precisions are about 3.0 times too optimistic (σ̂0 = 6.0): add centring (--centring) or a factor "
     "(--scale 3.0)."},
    {"pessimistic",
     0.6659,
     1,
     18,
     false,
     "Verdict: the precisions are about 1.5 times too pessimistic (σ̂0 = 0.67): lower the precision model or use a "
     "factor (--scale 0.67)."},
    {"nothing left",
     0,
     1,
     3,
     false,
     "Verdict: the precisions are far too pessimistic (σ̂0 = 0.00): lower the precision model."},
    {"no redundancy", 0, 1, 0, true, ""},
};

TEST(PrecisionVerdict, SentenceOfEachAdjustment) {
  for (const VerdictCase& c : kVerdicts) {
    AdjustmentResult result;
    result.vectors.resize(3);
    result.sigma0 = c.sigma0;
    result.sigma0_prior = c.sigma0_prior;
    result.dof = c.dof;
    result.chi2_passed = c.passed;
    EXPECT_EQ(AdjustmentVerdictLine(result), c.line) << c.name;
    if (c.dof > 0) {
      EXPECT_NE(AdjustmentText(result).find(c.line), std::string::npos) << c.name;
    }
  }
}

// The same network with noise drawn from its covariances, then stated three times too
// precise and three times too coarse: its [pvv] grows and shrinks ninefold.
TEST(PrecisionVerdict, AdjustmentsOfStatedPrecisionsMadeWrong) {
  AdjustmentInput input = testing::ExactNetwork(12, testing::BracedChain(12));
  testing::AddNoise(input, 7);
  const AdjustmentResult fits = Adjust(input, {});
  ASSERT_TRUE(fits.chi2_passed) << fits.sigma0;
  EXPECT_EQ(AdjustmentVerdict(fits).kind, VerdictKind::kFits);

  struct Case {
    double variance_factor;
    VerdictKind kind;
  };
  for (const Case c : {Case{1.0 / 9, VerdictKind::kOptimistic}, Case{9, VerdictKind::kPessimistic}}) {
    AdjustmentInput scaled = input;
    for (VectorObservation& vector : scaled.vectors) vector.covariance *= c.variance_factor;
    const AdjustmentResult result = Adjust(scaled, {});
    EXPECT_NEAR(result.sigma0, fits.sigma0 / std::sqrt(c.variance_factor), 1e-9);
    const PrecisionVerdict verdict = AdjustmentVerdict(result);
    EXPECT_EQ(verdict.kind, c.kind) << result.sigma0;
    EXPECT_DOUBLE_EQ(verdict.factor, result.sigma0);
  }
}

}  // namespace
}  // namespace tamsel
