// tamsel-convert: converts RW5 files to GPS-vector files from the command line.
#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/convert_file.h"
#include "util/errors.h"
#include "util/numbers.h"
#include "util/settings_file.h"

namespace {

using tamsel::ConvertOptions;

void PrintLine(std::string_view text) { std::cerr << text << '\n'; }

// "\r @ 123,456 (12%)" on a terminal, cleared when the file is done.
tamsel::ConvertReport MakeReport(bool show_progress) {
  tamsel::ConvertReport report;
  report.log = PrintLine;
  if (show_progress) {
    report.progress = [](std::int64_t index, double done) {
      if (index == 0) return;
      std::cerr << "\r @ " << tamsel::IntToGrouped(index) << " (" << static_cast<int>(done * 100) << "%)" << std::flush;
    };
  }
  return report;
}

// The options the window saved, as the starting point for --settings.
ConvertOptions FromSettings() {
  tamsel::Options saved;
  tamsel::ReadOptions(tamsel::SettingsPath(), saved);
  ConvertOptions options;
  options.add_gps_weight = saved.add_gps_weight;
  options.debug = saved.debug;
  options.keep_stats = saved.keep_stats;
  options.summary = saved.summary;
  options.datum = saved.datum < -1 ? -1 : (saved.datum > 1 ? 1 : saved.datum);
  options.extension = saved.output_extension;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");  // regional separators for the counts a person reads

  CLI::App app{
      "Converts RW5 raw data files to GPS-vector files, each vector reduced to the ground marks.\n"
      "The output is written beside each input under the output extension.",
      "tamsel-convert"};
  std::vector<std::string> files;
  std::string datum;
  std::string extension;
  bool no_weight_line = false, debug = false, keep_stats = false, summary = false, to_stdout = false;
  bool use_settings = false;
  app.add_option("FILE", files, "RW5 files to convert")->required();
  app.add_option("--datum", datum, "Ellipsoid: grs80 or wgs84 (default wgs84)")
      ->transform(CLI::IsMember({"grs80", "wgs84"}, CLI::ignore_case));
  app.add_flag("--no-weight-line", no_weight_line, "Leave out the line \".GPS WEIGHT COVARIANCE\"");
  app.add_flag("--debug", debug, "Include debug information");
  app.add_flag("--keep-stats", keep_stats, "Echo the RW5 \"--\" comment lines");
  app.add_flag("--summary", summary, "Write a summary block for each rover occupation");
  app.add_option("--ext", extension, "Output extension (default .GPS, used lower-cased)");
  app.add_flag("--stdout", to_stdout, "Write the output to standard output instead of a file");
  app.add_flag("--settings", use_settings, "Start from the options saved by the window; flags given override them");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? 0 : 2;
  }

  ConvertOptions options = use_settings ? FromSettings() : ConvertOptions{};
  if (no_weight_line) options.add_gps_weight = false;
  if (debug) options.debug = true;
  if (keep_stats) options.keep_stats = true;
  if (summary) options.summary = true;
  if (!datum.empty()) options.datum = datum == "grs80" ? 0 : 1;
  if (app.count("--ext") > 0) options.extension = extension;

  const bool terminal = isatty(STDERR_FILENO) == 1;
  const tamsel::ConvertReport report = MakeReport(terminal);
  int status = 0;
  for (const std::string& file : files) {
    try {
      const tamsel::ConvertResult result = tamsel::ConvertFile(file, options, report, !to_stdout);
      if (terminal) std::cerr << "\r\033[K";
      if (to_stdout) {
        std::fwrite(result.output_bytes.data(), 1, result.output_bytes.size(), stdout);
        if (std::fflush(stdout) != 0) throw tamsel::Error(file + ": could not write to standard output");
      } else {
        PrintLine(" Wrote " + tamsel::IntToGrouped(static_cast<std::int64_t>(result.output_lines)) + " lines to " +
                  result.output_path);
      }
    } catch (const tamsel::Error& error) {  // its text names the file
      if (terminal) std::cerr << "\r\033[K";
      PrintLine(error.what());
      status = 1;
    } catch (const std::exception& error) {
      if (terminal) std::cerr << "\r\033[K";
      PrintLine(file + ": " + error.what());
      status = 1;
    }
  }
  return status;
}
