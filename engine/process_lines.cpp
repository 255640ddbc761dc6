// The conversion pass: header, reset, then every line to the first record kind that takes it.
#include "engine/process_lines.h"

#include <span>

#include "engine/covariance_records.h"
#include "engine/derived_vectors.h"
#include "engine/line_source.h"
#include "engine/pass_context.h"
#include "engine/pass_output.h"
#include "engine/quality/collector.h"
#include "engine/record_dispatch.h"
#include "engine/record_fields.h"

namespace tamsel {

void ProcessLines(LineSource& lines, const PassOptions& options, ConversionState& state, Sinks& sinks,
                  const PassDelivery& delivery) {
  PassOutput output(sinks, delivery.gathered, lines.MayHoldLineBreaks());
  PassContext pass(options, state, output);
  if (options.add_gps_weight) OutputLine(output) << ".GPS WEIGHT COVARIANCE";
  OutputLine(output, OutputLine::kAnyLines) << "# Generated from " << options.input_name << " at " << options.date_time;
  const bool modelled = options.precision_model.Active();
  if (modelled) OutputLine(output) << ModelLine(options.precision_model);
  output.Deliver();

  // Every pass starts from the program-start state, so a file's output depends on that
  // file alone; what the pass leaves behind stays for the height calculator.
  state = ConversionState{};

  QualityCollector* const quality = options.quality;
  if (quality != nullptr) quality->StartPass();
  const RecordDispatch& dispatch = RecordDispatch::ForPass(options);
  const long long progress_mask = delivery.progress_every > 1 ? delivery.progress_every - 1 : 0;
  long long index = 0;
  for (std::span<const std::string_view> run = lines.NextLines(); !run.empty(); run = lines.NextLines()) {
    pass.StartRun(lines.ReadAheadForRun());
    for (std::size_t in_run = 0; in_run < run.size(); ++in_run) {
      const std::string_view line = run[in_run];
      pass.AtLine(in_run, index);
      if ((index & progress_mask) == 0) sinks.Progress(index);
      if (modelled && pass.recorded_covariance.held && !StartsWith("G3,", line)) ReleaseHeldVariances(pass);
      const std::uint32_t kind = dispatch.Dispatch(pass, line);
      if (quality != nullptr) quality->Line(index, line, kind);
      // Every "--" line, after what its kind wrote, whether a kind took it or not.
      if (options.keep_stats && StartsWith("--", line)) OutputLine(output) << "#  " << line;
      // What the line wrote goes on now, the handler having returned.
      output.Deliver();
      ++index;
    }
  }
  ReleaseHeldVariances(pass);
  // The end of the input ends the last occupation.
  EndOccupation(pass);
  output.Deliver();
  if (quality != nullptr) quality->EndPass(index);
}

void ProcessLines(const std::vector<std::string_view>& lines, const PassOptions& options, ConversionState& state,
                  Sinks& sinks, const PassDelivery& delivery) {
  ListLineSource source(lines);
  ProcessLines(source, options, state, sinks, delivery);
}

}  // namespace tamsel
