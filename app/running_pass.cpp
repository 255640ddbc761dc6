// A conversion pass running on a thread of its own.
#include "app/running_pass.h"

#include <memory>

#include "cli/conversion_record.h"
#include "engine/adjustment/adjustment.h"
#include "engine/adjustment/adjustment_text.h"
#include "engine/adjustment/input_from_output.h"
#include "engine/adjustment/plan_marks.h"
#include "engine/plan_from_network.h"
#include "engine/quality/report_text.h"
#include "util/errors.h"
#include "util/paths.h"
#include "util/version.h"

namespace tamsel {
namespace {

// What the report records of the window's conversion, as the converter records its own.
ConversionRecord WindowConversionRecord(const PassOptions& pass, bool adjust) {
  ConvertOptions options;
  options.add_gps_weight = pass.add_gps_weight;
  options.debug = pass.debug;
  options.keep_stats = pass.keep_stats;
  options.summary = pass.summary;
  options.derive_vectors = pass.derive_vectors;
  options.default_horizontal_rms = pass.default_horizontal_rms;
  options.default_vertical_sd = pass.default_vertical_sd;
  options.precision_model = pass.precision_model;
  options.ellipsoid = pass.ellipsoid;
  // The pass holds a pointer here while the record needs only yes or no: set means safe names were
  // in use.
  options.safe_names = pass.safe_names != nullptr;
  options.keep_network = adjust;
  ConversionRecord record = ConversionRecordOf(options);
  // Set after the record is made, since the assignment above fills the whole record.
  record.program = "tamsel " + VersionField(3, false);
  return record;
}

// Takes the options by value, so the caller's own are untouched. The collector is held by pointer
// and must outlive every use of the returned options.
PassOptions FeedingQuality(PassOptions options, QualityCollector* quality) {
  options.quality = quality;
  return options;
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here.
// quality_ has to stay declared before options_, because it reads the input name before the
// options are moved from.
RunningPass::RunningPass(const LineEditor& input, PassOptions options, bool adjust, const CheckOptions& checks)
    : quality_(ExtractFileName(options.input_name), checks),
      adjust_(adjust),
      w_test_level_(static_cast<double>(checks.w_test_level)),
      options_(FeedingQuality(std::move(options), &quality_)),
      held_(input),
      read_ahead_(options_),
      lines_(held_, &read_ahead_) {
  // Started in the constructor's body, when every member the thread uses has been built.
  thread_ = std::thread([this] {
    std::string output;
    bool taken = false;
    // An exception leaving a thread's function would end the program, so it is kept for failure()
    // instead.
    try {
      StoppableLines lines(lines_, stop_);
      ProcessLines(lines, options_, state_, collector_, {nullptr, PassCollector::kProgressEvery});
      // The output stays in a local because the adjustment reads it through a view; it is moved
      // away only at the end. If the pass throws before this point, taken stays false and what was
      // collected so far is fetched below.
      output = collector_.TakeOutput();
      taken = true;
      // A pass stopped short or failed leaves no report: the plan shows nothing then.
      if (!stop_.load(std::memory_order_relaxed)) {
        report_ = quality_.Finish();
        report_.conversion = WindowConversionRecord(options_, adjust_);
        // The plan has to exist before the adjustment, which adds its marks to it.
        plan_ = PlanNetworkFrom(quality_.network(), report_, DatumName(options_.ellipsoid), quality_.file());
        if (adjust_) AdjustPass(output);
        std::string checks = ChecksText(report_);
        if (report_.adjustment) checks += AdjustmentText(*report_.adjustment);
        checks_ = LineEditor::SplitText(std::move(checks));
        // Made after the adjustment so that its flagged vectors get their rows.
        rows_ = ReportRows(report_);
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
  // Only an Error from adjusting is settled here, with a log line, leaving the report without an
  // adjustment. Other exceptions pass to the thread's handler and become the pass's failure.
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
  // Asked for before joining, or the wait would last for the rest of the input. The join itself is
  // required: the thread uses the members, and destroying a joinable std::thread ends the program.
  stop_ = true;
  Join();
}

void RunningPass::Join() {
  // A thread can be joined only once. Later callers pass straight through, and those arriving
  // during the join wait until it is done.
  std::call_once(joined_, [this] { thread_.join(); });
}

}  // namespace tamsel
