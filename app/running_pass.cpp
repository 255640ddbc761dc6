// A conversion pass running on a thread of its own.
#include "app/running_pass.h"

#include <memory>

#include "engine/adjustment/adjustment.h"
#include "engine/adjustment/adjustment_text.h"
#include "engine/adjustment/input_from_output.h"
#include "engine/adjustment/plan_marks.h"
#include "engine/plan_from_network.h"
#include "engine/quality/report_text.h"
#include "util/errors.h"
#include "util/paths.h"

namespace tamsel {
namespace {

PassOptions FeedingQuality(PassOptions options, QualityCollector* quality) {
  options.quality = quality;
  return options;
}

}  // namespace

RunningPass::RunningPass(const LineEditor& input, PassOptions options, bool adjust, const CheckOptions& checks)
    : quality_(ExtractFileName(options.input_name), checks),
      adjust_(adjust),
      w_test_level_(static_cast<double>(checks.w_test_level)),
      options_(FeedingQuality(std::move(options), &quality_)),
      held_(input),
      read_ahead_(options_),
      lines_(held_, &read_ahead_) {
  thread_ = std::thread([this] {
    std::string output;
    bool taken = false;
    try {
      StoppableLines lines(lines_, stop_);
      ProcessLines(lines, options_, state_, collector_, {nullptr, PassCollector::kProgressEvery});
      output = collector_.TakeOutput();
      taken = true;
      // A pass stopped short or failed leaves no report: the plan shows nothing then.
      if (!stop_.load(std::memory_order_relaxed)) {
        report_ = quality_.Finish();
        plan_ = PlanNetworkFrom(quality_.network(), report_, DatumName(options_.ellipsoid), quality_.file());
        if (adjust_) AdjustPass(output);
        std::string checks = ChecksText(report_);
        if (report_.adjustment) checks += AdjustmentText(*report_.adjustment);
        checks_ = LineEditor::SplitText(std::move(checks));
      }
    } catch (...) {
      failure_ = std::current_exception();
    }
    // Put together and split into lines here rather than on the window's thread.
    output_ = LineEditor::SplitText(taken ? std::move(output) : collector_.TakeOutput());
  });
}

void RunningPass::AdjustPass(std::string_view output) {
  AdjustmentInput input;
  input.ellipsoid = options_.ellipsoid;
  AddConvertedFile(output, quality_.network(), {}, input);
  try {
    AdjustOptions adjust;
    adjust.alpha0 = w_test_level_;
    report_.adjustment = std::make_shared<const AdjustmentResult>(Adjust(input, adjust));
  } catch (const Error& error) {  // a network the vectors do not fix: the pass itself stands
    collector_.AddLog(std::string("The adjustment: ") + error.what());
    return;
  }
  collector_.AddLog(AdjustmentSummaryLine(*report_.adjustment));
  MarkAdjustment(*report_.adjustment, plan_);
}

RunningPass::~RunningPass() {
  stop_ = true;
  Join();
}

void RunningPass::Join() {
  std::call_once(joined_, [this] { thread_.join(); });
}

}  // namespace tamsel
