// A converter run's files, checked and written together.
#include "cli/convert_run.h"

#include <cerrno>
#include <unistd.h>

#include "util/atomic_file.h"
#include "util/errors.h"
#include "util/file_descriptor.h"
#include "util/file_group.h"
#include "util/paths.h"

namespace tamsel {

// Turns the options into a list of paths without touching the disk itself, output first and then
// the reports. InputsWriteClash compares these lists across all inputs before the run starts, and
// ConvertAndWrite plans its own input again, has CheckWrites examine the list, converts, commits,
// and then adds the list to earlier. The paths come from the same options the writing uses, so a
// change in where files land has to be made in OutputPathFor or ReportPathFor, not here.
std::vector<PlannedWrite> PlannedWrites(const std::string& input_path, const ConvertOptions& options,
                                        OutputTo output_to) {
  std::vector<PlannedWrite> writes;
  if (WritesOutputFile(input_path, options, output_to)) {
    writes.push_back({OutputPathFor(input_path, options), "the output"});
  }
  if (options.report_text) writes.push_back({ReportPathFor(input_path, options, ".report.txt"), "the report"});
  if (options.report_json) writes.push_back({ReportPathFor(input_path, options, ".report.json"), "the JSON report"});
  return writes;
}

// The clash test needs the earlier writes as well as the new ones, but permission to replace is
// asked for the new ones alone.
void CheckWrites(std::span<const std::string> run_inputs, std::span<const PlannedWrite> earlier,
                 std::span<const PlannedWrite> writes) {
  std::vector<PlannedWrite> all(earlier.begin(), earlier.end());
  all.insert(all.end(), writes.begin(), writes.end());
  if (std::optional<std::string> clash = RunWriteClash(run_inputs, all)) throw Error(*clash);
  for (const PlannedWrite& write : writes) CheckMayReplace(write.path);
}

std::optional<std::string> InputsWriteClash(std::span<const std::string> run_inputs, const ConvertOptions& options,
                                            OutputTo output_to) {
  struct Landing {
    std::size_t input;
    std::string path;
    std::string resolved;
  };
  std::vector<Landing> landings;
  for (std::size_t i = 0; i < run_inputs.size(); ++i) {
    std::vector<PlannedWrite> writes;
    try {
      // An extension that equals the input's own throws here; skipping the input lets the others
      // be compared, and ConvertAndWrite throws the same error when its turn comes.
      writes = PlannedWrites(run_inputs[i], options, output_to);
    } catch (const Error&) {
      continue;
    }
    for (PlannedWrite& write : writes) {
      std::string resolved = ResolvedWritePath(write.path);
      for (const Landing& other : landings) {
        // Writes of the same input are not compared here, as CheckWrites does that. With
        // output_dir "out", x/job.rw5 and y/job.rw5 both plan out/job.gps and are refused.
        if (other.input != i && SameRunFile(resolved, other.resolved)) {
          return run_inputs[other.input] + " and " + run_inputs[i] + " would both write " + write.path +
                 "; nothing written";
        }
      }
      landings.push_back({i, std::move(write.path), std::move(resolved)});
    }
  }
  return std::nullopt;
}

namespace {

// A report beside an input kept in a read-only archive folder cannot be written there; the
// user is told where else it can go.
void CheckReportFolders(std::span<const PlannedWrite> writes) {
  for (const PlannedWrite& write : writes) {
    const std::string folder = ExtractFilePath(write.path);
    // A bare file name has an empty folder part, which means the current directory.
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0) {
      throw Error(write.path + ": its folder cannot be written (" + ErrnoText(errno) +
                  "); name another for the reports with --output-dir DIR");
    }
  }
}

}  // namespace

ConvertResult ConvertAndWrite(const std::string& input_path, std::span<const std::string> run_inputs,
                              std::vector<PlannedWrite>& earlier, const ConvertOptions& options,
                              const ConvertReport& report, OutputTo output_to,
                              const std::function<void(ConvertResult&)>& before_reports) {
  const std::vector<PlannedWrite> writes = PlannedWrites(input_path, options, output_to);
  CheckWrites(run_inputs, earlier, writes);
  // Standard output is written as the pass goes and cannot be withdrawn by the group, so an
  // unwritable report folder has to be found before the conversion starts.
  if (output_to == OutputTo::kStandardOutput && options.output_dir.empty()) CheckReportFolders(writes);
  FileGroup files;
  ConvertResult result = ConvertFile(input_path, options, report, output_to, &files);
  // Runs before WriteReports so that what it adds to the result reaches the reports.
  if (before_reports) before_reports(result);
  WriteReports(input_path, options, result, files);
  files.Commit();
  // Reached only after the commit, so an input that failed does not reserve its paths against
  // later ones.
  earlier.insert(earlier.end(), writes.begin(), writes.end());
  return result;
}

}  // namespace tamsel
