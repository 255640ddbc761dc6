// Converting one RW5 file to its GPS-vector file.
#include "cli/convert_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cli/conversion_record.h"
#include "cli/standard_output.h"
#include "engine/gathered_output.h"
#include "engine/line_source.h"
#include "engine/plan_from_network.h"
#include "engine/quality/collector.h"
#include "engine/quality/report_json.h"
#include "engine/quality/report_text.h"
#include "engine/quality/settings_tolerances.h"
#include "engine/record_read_ahead.h"
#include "util/atomic_file.h"
#include "util/datetime.h"
#include "util/errors.h"
#include "util/file_descriptor.h"
#include "util/line_length_limit.h"
#include "util/paths.h"
#include "util/queued_file_writer.h"
#include "util/settings_file.h"
#include "util/streamed_lines.h"
#include "util/text.h"
#include "util/text_check.h"
#include "util/text_file.h"

namespace tamsel {
namespace {

// Takes a finished block of output and gives back an empty string to fill next.
using BlockWriter = std::function<std::string(std::string)>;

// Output lines gathered into the file's bytes, CR LF after each, handed on in blocks of about
// a megabyte when there is a file or a stream to write, so the output is never held whole: a
// thread of the file writer's own copies one block into the file while the pass fills the
// next.
class OutputBlocks final : public GatheredOutput {
 public:
  // write: where the blocks go; empty keeps the whole output for TakeBytes.
  OutputBlocks(TextEncoding encoding, BlockWriter write)
      : GatheredOutput(write ? kBlock : std::numeric_limits<std::size_t>::max()),
        encoding_(encoding),
        write_(std::move(write)) {
    if (write_) Reserve(kBlock + kBlock / 8);
  }

  // All the output, encoded, when no file is written.
  std::string TakeBytes() {
    std::string bytes = Take();
    return encoding_ == TextEncoding::Utf8 ? bytes : EncodeText(bytes, encoding_);
  }

 private:
  static constexpr std::size_t kBlock = 1 << 20;

  void HandOn(std::string& text) override {
    if (encoding_ == TextEncoding::Utf8) {
      text = write_(std::move(text));
    } else {
      write_(EncodeText(text, encoding_));
      text.clear();
    }
  }

  TextEncoding encoding_;
  BlockWriter write_;
};

// The log and the progress of a conversion. With defer_log, log lines are kept until
// LogDeferred: a pass that may be given up and run again must not report anything twice.
class ConvertSinks final : public Sinks {
 public:
  // done: how much of the input the pass has reached, from 0 to 1, for the progress report.
  ConvertSinks(const ConvertReport& report, std::function<double()> done, OutputBlocks& out, bool defer_log)
      : report_(report), done_(std::move(done)), out_(out), defer_log_(defer_log) {}

  // The pass builds its lines in the gathered output itself; a line handed over goes there too.
  void AddOut(std::string_view line) override { out_.Add(line); }
  void AddLog(std::string_view line) override {
    if (defer_log_) {
      deferred_log_.emplace_back(line);
    } else if (report_.log) {
      report_.log(line);
    }
  }
  void ShowStatus(std::string_view) override {}
  void Progress(std::int64_t line_index) override {
    if (report_.progress) report_.progress(line_index, done_());
  }

  void LogDeferred() {
    if (report_.log) {
      for (const std::string& line : deferred_log_) report_.log(line);
    }
    deferred_log_.clear();
  }

 private:
  const ConvertReport& report_;
  std::function<double()> done_;
  OutputBlocks& out_;
  bool defer_log_;
  std::vector<std::string> deferred_log_;
};

// Progress is reported every so many lines: the report is for a person watching a long file.
constexpr std::int64_t kProgressEvery = std::int64_t{1} << 16;

PassOptions PassOptionsFor(const std::string& input_path, const ConvertOptions& options) {
  PassOptions pass;
  pass.add_gps_weight = options.add_gps_weight;
  pass.debug = options.debug;
  pass.keep_stats = options.keep_stats;
  pass.summary = options.summary;
  pass.derive_vectors = options.derive_vectors;
  pass.default_horizontal_rms = options.default_horizontal_rms;
  pass.default_vertical_sd = options.default_vertical_sd;
  pass.precision_model = options.precision_model;
  pass.ellipsoid = options.ellipsoid;
  pass.input_name = input_path;
  pass.date_time = LocalDateTimeText();
  return pass;
}

// One pass from the lines to the output file, standard output or the result's bytes; false
// when the lines stopped short because the file proved not to be UTF-8, and no file is
// written then.
template <class Source>
bool Convert(Source& lines, const std::function<bool()>& stopped_short, const PassOptions& pass,
             const ConvertReport& report, const std::function<double()>& done, TextEncoding encoding, bool defer_log,
             StandardOutput* standard_output, FileGroup* files, ConvertResult& result) {
  ConversionState state;
  std::unique_ptr<QueuedFileWriter> file;  // removed again unless the whole output is written
  BlockWriter write;
  if (!result.output_path.empty()) {
    file = std::make_unique<QueuedFileWriter>(result.output_path);
    // The adjustment reads the output as written, before the file is renamed into place.
    result.output_bytes.clear();  // a pass begun again writes the file anew
    write = [&file, &result](std::string block) {
      if (result.keep_output_bytes) result.output_bytes += block;
      return file->Write(std::move(block));
    };
  } else if (standard_output != nullptr) {
    write = [standard_output](std::string block) { return standard_output->Write(std::move(block)); };
  }
  OutputBlocks out(encoding, std::move(write));
  ConvertSinks sinks(report, done, out, defer_log);
  if (pass.safe_names != nullptr) *pass.safe_names = {};  // a pass begun again names anew
  ProcessLines(lines, pass, state, sinks, {&out, kProgressEvery});
  if (stopped_short()) return false;
  result.input_lines = lines.count();
  result.output_lines = out.lines();
  if (file) {
    out.HandOnNow();  // the bytes not yet handed on
    if (files != nullptr) {
      file->Drain();
      files->Adopt(std::move(file));
    } else {
      file->Commit();
    }
  } else if (standard_output != nullptr) {
    out.HandOnNow();
    standard_output->Finish();
  } else {
    result.output_bytes = out.TakeBytes();
  }
  sinks.LogDeferred();
  return true;
}

// One pass over a text read whole, whose encoding is known.
void ConvertText(std::string_view utf8, TextEncoding encoding, const PassOptions& pass, const ConvertReport& report,
                 StandardOutput* standard_output, FileGroup* files, ConvertResult& result) {
  TextLineSource lines(utf8);
  std::size_t line_count = 0;
  if (report.progress) line_count = CountLines(utf8);
  const auto done = [&] {
    return line_count > 0 ? static_cast<double>(lines.count()) / static_cast<double>(line_count) : 1.0;
  };
  Convert(
      lines,
      [] { return false; },
      pass,
      report,
      done,
      OutputEncodingFor(encoding),
      false,
      standard_output,
      files,
      result);
}

// All of standard input; throws Error "standard input: cause".
std::string ReadStandardInput() {
  const std::string name(kStandardInputName);
  const FileDescriptor in(::dup(STDIN_FILENO));
  if (in.get() < 0) ThrowFileError(name, ErrnoText(errno));
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  std::string bytes;
  std::size_t done = 0;
  LineLengthLimit limit(name);
  for (;;) {
    if (bytes.size() < done + kPiece) bytes.resize(std::max(done + kPiece, bytes.size() * 2));
    const std::size_t n = ReadSome(in, name, bytes.data() + done, kPiece);
    if (n == 0) break;
    done += n;
    limit.Check(std::string_view(bytes.data(), done));
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

std::string OutputPathFor(const std::string& input_path, std::string_view extension) {
  std::optional<std::string> output = OutputFileName(input_path, extension);
  if (!output) {
    const std::string used = AsciiLower(Trim(extension));
    throw Error(input_path + ": the output extension " + (used.empty() ? "(none)" : used) +
                " is the input's own; nothing written");
  }
  return *std::move(output);
}

std::string ReportPathFor(const std::string& input_path, std::string_view extension) {
  return ChangeFileExt(input_path, extension);
}

namespace {

std::string InFolder(const std::string& folder, const std::string& name) {
  return WithTrailingSlash(folder) + ExtractFileName(name);
}

}  // namespace

std::string OutputPathFor(const std::string& input_path, const ConvertOptions& options) {
  if (!options.output_file.empty()) return options.output_file;
  const std::string beside = OutputPathFor(input_path, options.extension);
  return options.output_dir.empty() ? beside : InFolder(options.output_dir, beside);
}

std::string ReportPathFor(const std::string& input_path, const ConvertOptions& options, std::string_view extension) {
  if (!options.output_file.empty()) return ReportPathFor(options.output_file, extension);
  if (input_path == "-") {
    throw Error(std::string(kStandardInputName) +
                ": a report is written beside its output, and this output has no name; name it with -o FILE");
  }
  const std::string beside = ReportPathFor(input_path, extension);
  return options.output_dir.empty() ? beside : InFolder(options.output_dir, beside);
}

bool WritesOutputFile(const std::string& input_path, const ConvertOptions& options, OutputTo output_to) {
  return output_to == OutputTo::kFile && (input_path != "-" || !options.output_file.empty());
}

namespace {

void ConvertInto(const std::string& input_path, const ConvertOptions& options, const ConvertReport& report,
                 OutputTo output_to, FileGroup* files, QualityCollector& quality, SafeNames* safe_names,
                 ConvertResult& result) {
  const bool from_standard_input = input_path == "-";
  if (WritesOutputFile(input_path, options, output_to)) {
    result.output_path = OutputPathFor(input_path, options);
    CheckMayReplace(result.output_path);
  } else if (output_to == OutputTo::kFile) {
    output_to = OutputTo::kStandardOutput;
  }
  PassOptions pass = PassOptionsFor(from_standard_input ? std::string(kStandardInputName) : input_path, options);
  pass.quality = &quality;
  pass.safe_names = safe_names;
  // Standard input is read whole before the pass, so its output need never be taken back.
  std::optional<StandardOutput> standard_output;
  if (output_to == OutputTo::kStandardOutput) standard_output.emplace(/*may_restart=*/!from_standard_input);
  StandardOutput* const to_stream = standard_output ? &*standard_output : nullptr;

  if (from_standard_input) {
    std::string bytes = ReadStandardInput();
    CheckTextFile(bytes, kStandardInputName);
    const DecodedText input = DecodeText(std::move(bytes), kStandardInputName);
    ConvertText(input.utf8, input.encoding, pass, report, to_stream, files, result);
    return;
  }

  // A program or an image named by mistake shows itself at its start; a pipe is looked at
  // whole below, as it can be read only once.
  struct stat status {};
  if (::stat(input_path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
    CheckStartsAsText(ReadFileStart(input_path), input_path);
  }

  {
    // Most files are UTF-8 (or plain ASCII): they are converted as they are read, a block at
    // a time. Whether a file is UTF-8 is only certain at its end; one that is not is read
    // again whole below.
    // Rover records and statistics lines are read ahead on the reading thread, beside the pass.
    RecordReadAhead read_ahead(pass);
    StreamedLines streamed(input_path, StreamedLines::kBlockSize, &read_ahead);
    if (streamed.streamable()) {
      StreamedLineSource lines(streamed);
      const auto done = [&] {
        return streamed.file_size() > 0
                   ? static_cast<double>(streamed.bytes_done()) / static_cast<double>(streamed.file_size())
                   : 1.0;
      };
      const auto stopped_short = [&] { return streamed.not_utf8(); };
      if (Convert(lines,
                  stopped_short,
                  pass,
                  report,
                  done,
                  OutputEncodingFor(streamed.encoding()),
                  true,
                  to_stream,
                  files,
                  result)) {
        return;
      }
      if (to_stream != nullptr) to_stream->Restart();
    }
  }

  FileBytes bytes = ReadFileBuffer(input_path);
  CheckTextFile(bytes.view(), input_path);
  const DecodedBytes input = DecodeText(std::move(bytes), input_path);
  ConvertText(input.utf8(), input.encoding(), pass, report, to_stream, files, result);
}

}  // namespace

ConvertResult ConvertFile(const std::string& input_path, const ConvertOptions& options, const ConvertReport& report,
                          OutputTo output_to, FileGroup* files) {
  const bool from_standard_input = input_path == "-";
  ConvertResult result;
  result.keep_output_bytes = options.keep_network;
  QualityCollector quality(from_standard_input ? std::string(kStandardInputName) : input_path, options.checks);
  SafeNames safe_names;
  ConvertInto(
      input_path, options, report, output_to, files, quality, options.safe_names ? &safe_names : nullptr, result);
  result.quality = quality.Finish();
  result.quality.conversion = ConversionRecordOf(options);
  result.quality.renamed = safe_names.Renamed();
  if (options.keep_network) result.network = quality.network();
  if (options.plan) {
    result.plan = PlanNetworkFrom(quality.network(),
                                  result.quality,
                                  DatumName(options.ellipsoid),
                                  from_standard_input ? std::string(kStandardInputName) : ExtractFileName(input_path));
  }
  return result;
}

namespace {

// A report written into its file of the run as it is made, a buffer's worth at a time.
// make(write) hands write the report's pieces.
template <typename Make>
void WriteReportInto(AtomicFileWriter& file, const Make& make) {
  std::string buffer;
  constexpr std::size_t kBuffer = std::size_t{1} << 20;
  const std::function<void(std::string_view)> write = [&](std::string_view piece) {
    buffer += piece;
    if (buffer.size() >= kBuffer) {
      file.Write(buffer);
      buffer.clear();
    }
  };
  make(write);
  file.Write(buffer);
}

}  // namespace

void WriteReports(const std::string& input_path, const ConvertOptions& options, ConvertResult& result,
                  FileGroup& files) {
  if (options.report_text) {
    const std::string path = ReportPathFor(input_path, options, ".report.txt");
    WriteReportInto(files.Add(path), [&](const auto& write) { WriteReportText(result.quality, write); });
    result.report_text_path = path;
  }
  if (options.report_json) {
    const std::string path = ReportPathFor(input_path, options, ".report.json");
    WriteReportInto(files.Add(path), [&](const auto& write) { WriteReportJson(result.quality, write); });
    result.report_json_path = path;
  }
}

ConvertOptions ConvertOptionsFromSettings() {
  Options saved;
  const std::string path = SettingsPath();
  ReadOptions(path, saved);
  ConvertOptions options;
  options.add_gps_weight = saved.add_gps_weight;
  options.debug = saved.debug;
  options.keep_stats = saved.keep_stats;
  options.summary = saved.summary;
  options.derive_vectors = saved.derive_vectors;
  options.ellipsoid = EllipsoidOfDatumIndex(saved.datum);
  options.extension = saved.output_extension;
  if (const auto error = ReadModelTexts(saved.centring, saved.ppm, saved.floor, saved.scale, options.precision_model)) {
    throw Error(path + ": the precision model's " + *error);
  }
  if (const auto error = TolerancesFromSettings(saved, options.checks)) throw Error(path + ": the tolerance " + *error);
  return options;
}

}  // namespace tamsel
