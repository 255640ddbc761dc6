// tamsel-convert: converts RW5 files to GPS-vector files from the command line.
#include <clocale>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/command_line.h"
#include "cli/convert_file.h"
#include "cli/convert_run.h"
#include "cli/standard_output.h"
#include "util/errors.h"
#include "util/numbers.h"
#include "util/temporary_files.h"

namespace {

void PrintLine(std::string_view text) { std::cerr << text << '\n'; }

// A failure, named as the usage errors are: the program first.
void PrintFailure(std::string_view text) { std::cerr << "tamsel-convert: " << text << '\n'; }

// "\r @ 123,456 (12%)" on a terminal, cleared when the file is done; quiet: neither the
// progress nor the log.
tamsel::ConvertReport MakeReport(bool show_progress, bool quiet) {
  tamsel::ConvertReport report;
  if (quiet) return report;
  report.log = PrintLine;
  if (show_progress) {
    report.progress = [](std::int64_t index, double done) {
      if (index == 0) return;
      std::cerr << "\r @ " << tamsel::IntToGrouped(index) << " (" << static_cast<int>(done * 100) << "%)" << std::flush;
    };
  }
  return report;
}

// Where the summary line's findings are told in full.
std::string ReportHint(const tamsel::ConvertResult& result) {
  if (!result.report_text_path.empty()) return "details in " + result.report_text_path;
  if (!result.report_json_path.empty()) return "details in " + result.report_json_path;
  // Standard input has no name to write a report beside.
  if (result.quality.file == tamsel::kStandardInputName) return "name the file with --report for details";
  return "--report for details";
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");  // regional separators for the counts a person reads
  // Ctrl+C, kill or a closed terminal or pipe leaves no half-written temporary file behind.
  tamsel::RemoveTemporaryFilesOnSignals();

  tamsel::CommandLine command_line;
  if (const std::optional<int> done = tamsel::ParseCommandLine(argc, argv, command_line)) return *done;

  const bool terminal = isatty(STDERR_FILENO) == 1 && !command_line.quiet;
  const tamsel::ConvertReport report = MakeReport(terminal, command_line.quiet);
  const tamsel::OutputTo output_to =
      command_line.to_stdout ? tamsel::OutputTo::kStandardOutput : tamsel::OutputTo::kFile;
  // Two inputs that would write one file: the run is refused whole, before anything is written.
  if (const std::optional<std::string> clash =
          tamsel::InputsWriteClash(command_line.files, command_line.options, output_to)) {
    PrintFailure(*clash);
    return 1;
  }
  std::optional<tamsel::NetworkAdjustment> adjustment;
  try {
    if (command_line.adjust.enabled) adjustment.emplace(command_line.adjust, command_line.options);
  } catch (const tamsel::Error& error) {  // the control file: its text names the file and line
    PrintFailure(error.what());
    return 1;
  }
  int status = 0;
  bool failed_on = false;                     // a converted file has what --fail-on names
  std::vector<tamsel::PlannedWrite> written;  // by the files before, which a later one may not replace
  for (const std::string& file : command_line.files) {
    try {
      const tamsel::ConvertResult result =
          tamsel::ConvertAndWrite(file,
                                  command_line.files,
                                  written,
                                  command_line.options,
                                  report,
                                  output_to,
                                  [&](tamsel::ConvertResult& converted) {
                                    if (adjustment && !adjustment->Add(file, converted, PrintLine)) status = 1;
                                  });
      if (terminal) std::cerr << "\r\033[K";
      if (command_line.quiet) continue;
      if (!result.output_path.empty()) {
        PrintLine(" Wrote " + tamsel::IntToGrouped(static_cast<std::int64_t>(result.output_lines)) + " lines to " +
                  result.output_path);
      }
      PrintLine(tamsel::SummaryLine(result.quality, ReportHint(result)));
      failed_on = failed_on || tamsel::FailsOn(command_line.fail_on, result.quality);
    } catch (const tamsel::Error& error) {  // its text names the file
      if (terminal) std::cerr << "\r\033[K";
      PrintFailure(error.what());
      status = 1;
    } catch (const std::exception& error) {
      if (terminal) std::cerr << "\r\033[K";
      PrintFailure(file + ": " + error.what());
      status = 1;
    }
  }
  try {
    if (adjustment) adjustment->Finish(PrintLine);
  } catch (const tamsel::Error& error) {
    PrintFailure(error.what());
    status = 1;
  }
  // A file that failed outweighs one whose findings a script asked to hear of.
  return status == 0 && failed_on ? tamsel::kFailOnStatus : status;
}
