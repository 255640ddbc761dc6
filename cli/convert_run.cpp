// A converter run's files, checked and written together.
#include "cli/convert_run.h"

#include "util/atomic_file.h"
#include "util/errors.h"
#include "util/file_group.h"

namespace tamsel {

std::vector<PlannedWrite> PlannedWrites(const std::string& input_path, const ConvertOptions& options,
                                        OutputTo output_to) {
  std::vector<PlannedWrite> writes;
  if (input_path == "-") return writes;
  if (output_to == OutputTo::kFileBesideInput) {
    writes.push_back({OutputPathFor(input_path, options.extension), "the output"});
  }
  if (options.report_text) writes.push_back({ReportPathFor(input_path, ".report.txt"), "the report"});
  if (options.report_json) writes.push_back({ReportPathFor(input_path, ".report.json"), "the JSON report"});
  return writes;
}

void CheckWrites(std::span<const std::string> run_inputs, std::span<const PlannedWrite> earlier,
                 std::span<const PlannedWrite> writes) {
  std::vector<PlannedWrite> all(earlier.begin(), earlier.end());
  all.insert(all.end(), writes.begin(), writes.end());
  if (std::optional<std::string> clash = RunWriteClash(run_inputs, all)) throw Error(*clash);
  for (const PlannedWrite& write : writes) CheckMayReplace(write.path);
}

ConvertResult ConvertAndWrite(const std::string& input_path, std::span<const std::string> run_inputs,
                              std::vector<PlannedWrite>& earlier, const ConvertOptions& options,
                              const ConvertReport& report, OutputTo output_to,
                              const std::function<void(ConvertResult&)>& before_reports) {
  const std::vector<PlannedWrite> writes = PlannedWrites(input_path, options, output_to);
  CheckWrites(run_inputs, earlier, writes);
  FileGroup files;
  ConvertResult result = ConvertFile(input_path, options, report, output_to, &files);
  if (before_reports) before_reports(result);
  WriteReports(input_path, options, result, files);
  files.Commit();
  earlier.insert(earlier.end(), writes.begin(), writes.end());
  return result;
}

}  // namespace tamsel
