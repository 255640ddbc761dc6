// A conversion pass running on a thread of its own.
#include "app/running_pass.h"

#include "engine/plan_from_network.h"
#include "engine/quality/report_text.h"
#include "util/paths.h"

namespace tamsel {
namespace {

PassOptions FeedingQuality(PassOptions options, QualityCollector* quality) {
  options.quality = quality;
  return options;
}

}  // namespace

RunningPass::RunningPass(const LineEditor& input, PassOptions options)
    : quality_(ExtractFileName(options.input_name)),
      options_(FeedingQuality(std::move(options), &quality_)),
      held_(input),
      read_ahead_(options_),
      lines_(held_, &read_ahead_) {
  thread_ = std::thread([this] {
    try {
      StoppableLines lines(lines_, stop_);
      ProcessLines(lines, options_, state_, collector_, {nullptr, PassCollector::kProgressEvery});
      // A pass stopped short or failed leaves no report: the plan shows nothing then.
      if (!stop_.load(std::memory_order_relaxed)) {
        report_ = quality_.Finish();
        checks_ = LineEditor::SplitText(ChecksText(report_));
        rows_ = ReportRows(report_);
        plan_ = PlanNetworkFrom(quality_.network(), report_, DatumName(options_.ellipsoid), quality_.file());
      }
    } catch (...) {
      failure_ = std::current_exception();
    }
    // Put together and split into lines here rather than on the window's thread.
    output_ = LineEditor::SplitText(collector_.TakeOutput());
  });
}

RunningPass::~RunningPass() {
  stop_ = true;
  Join();
}

void RunningPass::Join() {
  std::call_once(joined_, [this] { thread_.join(); });
}

}  // namespace tamsel
