// A conversion pass over the input editor's text, running on a thread of its own from the
// moment it is started; the window takes its results when it needs them.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "app/editor_held_lines.h"
#include "app/line_editor.h"
#include "app/pass_collector.h"
#include "app/report_rows.h"
#include "engine/conversion_state.h"
#include "engine/plan_network.h"
#include "engine/process_lines.h"
#include "engine/quality/collector.h"
#include "engine/quality/report.h"
#include "engine/read_ahead_lines.h"
#include "engine/record_read_ahead.h"

namespace tamsel {

class RunningPass {
 public:
  // Starts the pass over the editor's lines, which must not change until it has ended. The
  // records the pass can take from the lines alone are read on a thread of their own beside it.
  // adjust: the network adjusted after the pass, into the report, its checks' text and the plan.
  // checks: the report's tolerances, the w-test's level among them.
  RunningPass(const LineEditor& input, PassOptions options, bool adjust = false, const CheckOptions& checks = {});
  // Stops a pass still running at its next run of lines, and waits for it.
  ~RunningPass();
  RunningPass(const RunningPass&) = delete;
  RunningPass& operator=(const RunningPass&) = delete;

  // Waits until the pass has ended; safe to call from any thread, more than once.
  void Join();

  // After Join: what the pass produced, and how it failed.
  const PassOptions& options() const { return options_; }
  PassCollector& collector() { return collector_; }
  // The whole output, CR LF between its lines, split for the output editor.
  LineEditor::SplitText TakeOutput() { return std::move(output_); }
  ConversionState& state() { return state_; }
  // The quality report of the lines the pass read, and its network as the plan draws it.
  const QualityReport& report() const { return report_; }
  QualityReport TakeReport() { return std::move(report_); }
  PlanNetwork TakePlan() { return std::move(plan_); }
  // The report's checks as text, split for the Report page's editor.
  LineEditor::SplitText TakeChecks() { return std::move(checks_); }
  // The report's findings and flagged checks as the Report page's rows.
  std::vector<ReportRow> TakeRows() { return std::move(rows_); }
  std::exception_ptr failure() const { return failure_; }
  // Lines handed to the pass; readable after Join.
  qsizetype given() const { return static_cast<qsizetype>(lines_.given()); }

 private:
  // The editor's lines until a stop is asked for.
  class StoppableLines : public LineSource {
   public:
    StoppableLines(LineSource& lines, const std::atomic<bool>& stop) : lines_(lines), stop_(stop) {}
    std::span<const std::string_view> NextLines() override {
      return stop_.load(std::memory_order_relaxed) ? std::span<const std::string_view>() : lines_.NextLines();
    }
    bool MayHoldLineBreaks() const override { return lines_.MayHoldLineBreaks(); }
    const RecordCache* ReadAheadForRun() const override { return lines_.ReadAheadForRun(); }

   private:
    LineSource& lines_;
    const std::atomic<bool>& stop_;
  };

  // The adjustment of the pass's output, on the pass's thread: into the report and the plan.
  void AdjustPass(std::string_view output);

  // Fed by the pass; its report and plan are made on the pass's thread when it ends.
  QualityCollector quality_;
  bool adjust_ = false;
  double w_test_level_;
  PassOptions options_;
  // The editor's lines, gathered ahead on a thread of their own.
  EditorHeldLines held_;
  RecordReadAhead read_ahead_;
  ReadAheadLineSource lines_;
  PassCollector collector_;
  LineEditor::SplitText output_;
  ConversionState state_;
  QualityReport report_;
  LineEditor::SplitText checks_;
  std::vector<ReportRow> rows_;
  PlanNetwork plan_;
  std::exception_ptr failure_;
  std::atomic<bool> stop_{false};
  std::once_flag joined_;
  std::thread thread_;
};

}  // namespace tamsel
