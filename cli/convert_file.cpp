// Converting one RW5 file to its GPS-vector file.
#include "cli/convert_file.h"

#include <optional>

#include "engine/line_source.h"
#include "geodesy/ellipsoid.h"
#include "util/datetime.h"
#include "util/errors.h"
#include "util/paths.h"
#include "util/text.h"
#include "util/text_file.h"

namespace tamsel {
namespace {

// Output lines into the file's bytes, CR LF after each, handed on in blocks of about a
// megabyte when there is a file to write, so the output is never held whole. The block's
// storage is kept from one block to the next.
class OutputSinks : public Sinks {
 public:
  OutputSinks(const ConvertReport& report, std::size_t line_count, TextEncoding encoding, AtomicFileWriter* file)
      : report_(report), line_count_(line_count), encoding_(encoding), file_(file) {
    if (file_ != nullptr) text_.reserve(kBlock + kBlock / 8);
  }

  void AddOut(std::string_view line) override {
    text_.append(line);
    text_.append("\r\n", 2);
    ++lines_;
    if (file_ != nullptr && text_.size() >= kBlock) Flush();
  }
  void AddLog(std::string_view line) override {
    if (report_.log) report_.log(line);
  }
  void ShowStatus(std::string_view) override {}
  void Progress(std::int64_t line_index) override {
    if (report_.progress && (line_index & 0xFFFF) == 0) report_.progress(line_index, line_count_);
  }

  // All the output, encoded, when no file is written.
  std::string TakeBytes() {
    std::string bytes = encoding_ == TextEncoding::Utf8 ? std::move(text_) : EncodeText(text_, encoding_);
    text_.clear();
    return bytes;
  }
  // The bytes not yet handed to the file.
  void Flush() {
    if (encoding_ == TextEncoding::Utf8) {
      file_->Write(text_);
    } else {
      file_->Write(EncodeText(text_, encoding_));
    }
    text_.clear();
  }
  std::size_t lines() const { return lines_; }

 private:
  static constexpr std::size_t kBlock = 1 << 20;

  const ConvertReport& report_;
  std::size_t line_count_;
  TextEncoding encoding_;
  AtomicFileWriter* file_;
  std::string text_;
  std::size_t lines_ = 0;
};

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

  const DecodedBytes input = DecodeText(ReadFileBuffer(input_path), input_path);
  // The lines are found as the pass goes; they are counted beforehand only for a progress
  // report, which shows the count.
  TextLineSource lines(input.utf8());
  const std::size_t line_count = report.progress ? CountLines(input.utf8()) : 0;

  PassOptions pass;
  pass.add_gps_weight = options.add_gps_weight;
  pass.debug = options.debug;
  pass.keep_stats = options.keep_stats;
  pass.summary = options.summary;
  pass.input_name = input_path;
  pass.date_time = LocalDateTimeText();

  DatumIndex = options.datum;
  ConversionState state;
  const TextEncoding encoding = OutputEncodingFor(input.encoding());
  std::optional<AtomicFileWriter> file;  // removed again unless the whole output is written
  if (to_file) file.emplace(result.output_path);
  OutputSinks sinks(report, line_count, encoding, file ? &*file : nullptr);
  ProcessLines(lines, pass, state, sinks);
  result.input_lines = lines.count();
  result.output_lines = sinks.lines();
  if (file) {
    sinks.Flush();
    file->Commit();
  } else {
    result.output_bytes = sinks.TakeBytes();
  }
  return result;
}

}  // namespace tamsel
