// Converting one RW5 file to its GPS-vector file, as the window does for a file named on
// its command line: a fresh conversion state, the output beside the input.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/plan_network.h"
#include "engine/process_lines.h"
#include "engine/quality/check_options.h"
#include "engine/quality/report.h"
#include "geodesy/ellipsoid.h"
#include "util/file_group.h"

namespace tamsel {

struct ConvertOptions {
  bool add_gps_weight = true;
  bool debug = false;
  bool keep_stats = false;
  bool summary = false;
  bool derive_vectors = false;  // vectors from rover positions
  // Their precision where the occupation reports none: horizontal RMS, vertical SD, metres.
  real default_horizontal_rms = PassOptions{}.default_horizontal_rms;
  real default_vertical_sd = PassOptions{}.default_vertical_sd;
  PrecisionModel precision_model;  // added to every vector written; off by default
  // Names the adjustment program cannot carry written in a safe form in every record.
  bool safe_names = false;
  CheckOptions checks;  // the quality report's tolerances
  Ellipsoid ellipsoid = Ellipsoid::WGS84;
  std::string extension = ".GPS";  // trimmed and lower-cased before use
  // The quality report written beside the output as well: NAME.report.txt, NAME.report.json.
  bool report_text = false;
  bool report_json = false;
  // The network kept as the plan draws it (ConvertResult::plan).
  bool plan = false;
  // The pass's network kept as it was read (ConvertResult::network), for the adjustment.
  bool keep_network = false;
  // Where the files go. output_file names the output of the one input converted (its reports
  // beside it); output_dir holds every output and report, named after their inputs. Both
  // empty: beside the input.
  std::string output_file;
  std::string output_dir;
};

// The options the window converts with, from its settings file (their defaults where it is
// missing): the converter's --settings and the window's headless plan export start from them.
// Throws Error naming the file when its precision model or a tolerance does not read.
ConvertOptions ConvertOptionsFromSettings();

struct ConvertResult {
  std::string output_path;  // empty when the output went to the caller
  std::size_t input_lines = 0;
  std::size_t output_lines = 0;
  std::string output_bytes;  // the encoded output, kept when no file is written or keep_output_bytes asks
  // Set before the pass: output_bytes holds the output written to a file as well, for the
  // adjustment, which reads it before the file is renamed into place.
  bool keep_output_bytes = false;
  QualityReport quality;                           // what the file held, what was passed over, what disagrees
  std::string report_text_path, report_json_path;  // the reports written, if any
  PlanNetwork plan;                                // when the options ask for it
  Network network;                                 // when the options ask for it
};

// What a conversion reports while it runs: log lines and, for long files, progress.
struct ConvertReport {
  std::function<void(std::string_view)> log;
  // The line reached and how much of the file that is, from 0 to 1; may be empty.
  std::function<void(std::int64_t line_index, double done)> progress;
};

// Where a conversion's output goes.
enum class OutputTo {
  kFile,            // the output file; standard output for standard input when no file is named
  kStandardOutput,  // written as the pass goes
  kCaller,          // ConvertResult::output_bytes
};

// The output file's name: the input with its extension changed to the trimmed, lower-cased
// extension. Throws Error when that equals the input's own extension.
std::string OutputPathFor(const std::string& input_path, std::string_view extension);

// The quality reports' names beside the output: the input's name with its extension
// changed to ".report.txt" or ".report.json".
std::string ReportPathFor(const std::string& input_path, std::string_view extension);

// The same where the options put the files: options.output_file itself, or the name in
// options.output_dir, for the output; beside options.output_file, or in options.output_dir,
// for a report. Throws Error as the above do, and for a report of standard input that has
// no name to take.
std::string OutputPathFor(const std::string& input_path, const ConvertOptions& options);
std::string ReportPathFor(const std::string& input_path, const ConvertOptions& options, std::string_view extension);

// Whether converting input_path writes an output file (rather than standard output or the
// caller's bytes).
bool WritesOutputFile(const std::string& input_path, const ConvertOptions& options, OutputTo output_to);

// Reads, converts and writes one file; input_path "-" reads standard input. An existing
// output file that is read-only is not replaced. Throws Error whose text names the file and
// the cause; no output file is written then. The result holds the file's quality report.
// With files, the output file is complete but not yet in place: it is one of the group,
// which the caller commits with the run's other files.
ConvertResult ConvertFile(const std::string& input_path, const ConvertOptions& options, const ConvertReport& report,
                          OutputTo output_to = OutputTo::kFile, FileGroup* files = nullptr);

// Writes the quality reports options ask for into files (ReportPathFor), and keeps their
// paths in result; they replace their earlier versions when files is committed. Throws Error
// naming the report that could not be written, or standard input when it has no name to
// give them.
void WriteReports(const std::string& input_path, const ConvertOptions& options, ConvertResult& result,
                  FileGroup& files);

}  // namespace tamsel
