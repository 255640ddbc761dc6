// One file of a converter run written as a whole: what it would write checked first, then
// the output and the reports replaced together, or none of them.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/convert_file.h"
#include "util/write_clash.h"

namespace tamsel {

// The files converting input_path writes with these options: the output beside it (unless it
// goes elsewhere) and the reports asked for. Throws Error when the output extension is the
// input's own.
std::vector<PlannedWrite> PlannedWrites(const std::string& input_path, const ConvertOptions& options,
                                        OutputTo output_to);

// Throws Error, before anything is written, when one of writes lands on one of the run's
// inputs, an input's backup, a file the run wrote before (earlier) or another of writes, or
// on a file the user may not write.
void CheckWrites(std::span<const std::string> run_inputs, std::span<const PlannedWrite> earlier,
                 std::span<const PlannedWrite> writes);

// The refusal, one line naming both inputs, when two of the run's inputs would write one
// file; nothing when each writes files of its own. An input whose files cannot be named is
// left to fail in its turn.
std::optional<std::string> InputsWriteClash(std::span<const std::string> run_inputs, const ConvertOptions& options,
                                            OutputTo output_to);

// Converts input_path and writes its output and reports (CheckWrites first): each to a
// temporary file, all renamed only once every one is complete, so that a failure leaves
// every earlier version in place. Reports written beside an input whose output goes to
// standard output are refused first when that folder cannot be written. Throws Error naming
// the file and the cause. The run's files written so far (earlier) gain this one's.
// before_reports, if given, sees the result after the conversion and may add to its report
// before the reports are written.
ConvertResult ConvertAndWrite(const std::string& input_path, std::span<const std::string> run_inputs,
                              std::vector<PlannedWrite>& earlier, const ConvertOptions& options,
                              const ConvertReport& report, OutputTo output_to,
                              const std::function<void(ConvertResult&)>& before_reports = {});

}  // namespace tamsel
