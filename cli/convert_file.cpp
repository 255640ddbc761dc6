// Converting one RW5 file to its GPS-vector file.
#include "cli/convert_file.h"

#include <optional>
#include <vector>

#include "engine/line_source.h"
#include "engine/prepared_records.h"
#include "geodesy/ellipsoid.h"
#include "util/datetime.h"
#include "util/errors.h"
#include "util/paths.h"
#include "util/queued_file_writer.h"
#include "util/streamed_lines.h"
#include "util/text.h"
#include "util/text_file.h"

namespace tamsel {
namespace {

// Output lines into the file's bytes, CR LF after each, handed on in blocks of about a
// megabyte when there is a file to write, so the output is never held whole: a thread of
// the writer's own copies one block into the file while the pass fills the next.
class OutputSinks : public Sinks {
 public:
  // done: how much of the input the pass has reached, from 0 to 1, for the progress report.
  // With defer_log, log lines are kept until LogDeferred: a pass that may be given up and
  // run again must not report anything twice.
  OutputSinks(const ConvertReport& report, std::function<double()> done, TextEncoding encoding, QueuedFileWriter* file,
              bool defer_log)
      : report_(report), done_(std::move(done)), encoding_(encoding), file_(file), defer_log_(defer_log) {
    if (file_ != nullptr) {
      out_.text.reserve(kBlock + kBlock / 8);
      out_.flush_at = kBlock;
    }
    progress_every = 1 << 16;
    gathered = &out_;
  }

  void AddOut(std::string_view line) override {
    out_.text.append(line);
    out_.text.append("\r\n", 2);
    ++out_.lines;
    if (out_.text.size() >= out_.flush_at) Flush();
  }
  void FlushGathered() override { Flush(); }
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
  // All the output, encoded, when no file is written.
  std::string TakeBytes() {
    std::string bytes = encoding_ == TextEncoding::Utf8 ? std::move(out_.text) : EncodeText(out_.text, encoding_);
    out_.text.clear();
    return bytes;
  }
  // The bytes not yet handed to the file.
  void Flush() {
    if (encoding_ == TextEncoding::Utf8) {
      out_.text = file_->Write(std::move(out_.text));
    } else {
      file_->Write(EncodeText(out_.text, encoding_));
      out_.text.clear();
    }
  }
  std::size_t lines() const { return out_.lines; }

 private:
  static constexpr std::size_t kBlock = 1 << 20;

  const ConvertReport& report_;
  std::function<double()> done_;
  TextEncoding encoding_;
  QueuedFileWriter* file_;
  bool defer_log_;
  std::vector<std::string> deferred_log_;
  GatheredOutput out_;
};

PassOptions PassOptionsFor(const std::string& input_path, const ConvertOptions& options) {
  PassOptions pass;
  pass.add_gps_weight = options.add_gps_weight;
  pass.debug = options.debug;
  pass.keep_stats = options.keep_stats;
  pass.summary = options.summary;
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
  OutputSinks sinks(report, done, encoding, file ? &*file : nullptr, defer_log);
  ProcessLines(lines, pass, state, sinks);
  if (stopped_short()) return false;
  result.input_lines = lines.count();
  result.output_lines = sinks.lines();
  if (file) {
    sinks.Flush();
    file->Commit();
  } else {
    result.output_bytes = sinks.TakeBytes();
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
  DatumIndex = options.datum;

  {
    // Most files are UTF-8 (or plain ASCII): they are converted as they are read, a block at
    // a time. Whether a file is UTF-8 is only certain at its end; one that is not is read
    // again whole below.
    // Rover records and statistics lines are read ahead on the reading thread, beside the pass.
    RecordPreparation read_ahead(options.datum, pass.debug, pass.summary);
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
