// Converting one RW5 file to its GPS-vector file.
#include "cli/convert_file.h"

#include <limits>
#include <optional>
#include <vector>

#include "engine/gathered_output.h"
#include "engine/line_source.h"
#include "engine/record_read_ahead.h"
#include "util/datetime.h"
#include "util/errors.h"
#include "util/paths.h"
#include "util/queued_file_writer.h"
#include "util/streamed_lines.h"
#include "util/text.h"
#include "util/text_file.h"

namespace tamsel {
namespace {

// Output lines gathered into the file's bytes, CR LF after each, handed on in blocks of about
// a megabyte when there is a file to write, so the output is never held whole: a thread of the
// writer's own copies one block into the file while the pass fills the next.
class OutputBlocks final : public GatheredOutput {
 public:
  OutputBlocks(TextEncoding encoding, QueuedFileWriter* file)
      : GatheredOutput(file != nullptr ? kBlock : std::numeric_limits<std::size_t>::max()),
        encoding_(encoding),
        file_(file) {
    if (file_ != nullptr) Reserve(kBlock + kBlock / 8);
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
      text = file_->Write(std::move(text));
    } else {
      file_->Write(EncodeText(text, encoding_));
      text.clear();
    }
  }

  TextEncoding encoding_;
  QueuedFileWriter* file_;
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
  pass.ellipsoid = options.ellipsoid;
  pass.input_name = input_path;
  pass.date_time = LocalDateTimeText();
  return pass;
}

// One pass from the lines to the output file (or the result's bytes); false when the lines
// stopped short because the file proved not to be UTF-8, and nothing is written then.
template <class Source>
bool Convert(Source& lines, const std::function<bool()>& stopped_short, const PassOptions& pass,
             const ConvertReport& report, const std::function<double()>& done, TextEncoding encoding, bool defer_log,
             ConvertResult& result) {
  ConversionState state;
  std::optional<QueuedFileWriter> file;  // removed again unless the whole output is written
  if (!result.output_path.empty()) file.emplace(result.output_path);
  OutputBlocks out(encoding, file ? &*file : nullptr);
  ConvertSinks sinks(report, done, out, defer_log);
  ProcessLines(lines, pass, state, sinks, {&out, kProgressEvery});
  if (stopped_short()) return false;
  result.input_lines = lines.count();
  result.output_lines = out.lines();
  if (file) {
    out.HandOnNow();  // the bytes not yet handed to the file
    file->Commit();
  } else {
    result.output_bytes = out.TakeBytes();
  }
  sinks.LogDeferred();
  return true;
}

}  // namespace

std::string OutputPathFor(const std::string& input_path, std::string_view extension) {
  std::optional<std::string> output = OutputFileName(input_path, extension);
  if (!output) throw Error(input_path + ": " + kSameExtensionRefusal);
  return *std::move(output);
}

ConvertResult ConvertFile(const std::string& input_path, const ConvertOptions& options, const ConvertReport& report,
                          bool to_file) {
  ConvertResult result;
  if (to_file) result.output_path = OutputPathFor(input_path, options.extension);
  const PassOptions pass = PassOptionsFor(input_path, options);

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
        return streamed.file_size() > 0 ? static_cast<double>(streamed.bytes_done()) / streamed.file_size() : 1.0;
      };
      const auto stopped_short = [&] { return streamed.not_utf8(); };
      if (Convert(lines, stopped_short, pass, report, done, OutputEncodingFor(streamed.encoding()), true, result)) {
        return result;
      }
    }
  }

  const DecodedBytes input = DecodeText(ReadFileBuffer(input_path), input_path);
  TextLineSource lines(input.utf8());
  std::size_t line_count = 0;
  if (report.progress) line_count = CountLines(input.utf8());
  const auto done = [&] {
    return line_count > 0 ? static_cast<double>(lines.count()) / static_cast<double>(line_count) : 1.0;
  };
  Convert(
      lines, [] { return false; }, pass, report, done, OutputEncodingFor(input.encoding()), false, result);
  return result;
}

}  // namespace tamsel
