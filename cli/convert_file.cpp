// Converting one RW5 file to its GPS-vector file.
#include "cli/convert_file.h"

#include "geodesy/ellipsoid.h"
#include "util/datetime.h"
#include "util/errors.h"
#include "util/paths.h"
#include "util/text.h"
#include "util/text_file.h"

namespace tamsel {
namespace {

// Output lines straight into the file's bytes, CR LF after each.
class BufferSinks : public Sinks {
 public:
  BufferSinks(const ConvertReport& report, std::size_t line_count) : report_(report), line_count_(line_count) {}

  void AddOut(std::string_view line) override {
    text_.append(line);
    text_.append("\r\n");
    ++lines_;
  }
  void AddLog(std::string_view line) override {
    if (report_.log) report_.log(line);
  }
  void ShowStatus(std::string_view) override {}
  void Progress(std::int64_t line_index) override {
    if (report_.progress && (line_index & 0xFFFF) == 0) report_.progress(line_index, line_count_);
  }

  std::string& text() { return text_; }
  std::size_t lines() const { return lines_; }

 private:
  const ConvertReport& report_;
  std::size_t line_count_;
  std::string text_;
  std::size_t lines_ = 0;
};

}  // namespace

std::string OutputPathFor(const std::string& input_path, std::string_view extension) {
  const std::string out_ext = AsciiLower(Trim(extension));
  if (AsciiLower(ExtractFileExt(input_path)) == out_ext) {
    throw Error(input_path + ": NO! The output extension CAN NOT be the same as the input extension. Can not continue!");
  }
  return ChangeFileExt(input_path, out_ext);
}

ConvertResult ConvertFile(const std::string& input_path, const ConvertOptions& options, const ConvertReport& report,
                          bool to_file) {
  ConvertResult result;
  if (to_file) result.output_path = OutputPathFor(input_path, options.extension);

  const DecodedText input = DecodeText(ReadFileBytes(input_path), input_path);
  const std::vector<std::string_view> lines = SplitLines(input.utf8);
  result.input_lines = lines.size();

  PassOptions pass;
  pass.add_gps_weight = options.add_gps_weight;
  pass.debug = options.debug;
  pass.keep_stats = options.keep_stats;
  pass.summary = options.summary;
  pass.input_name = input_path;
  pass.date_time = LocalDateTimeText();

  DatumIndex = options.datum;
  ConversionState state;
  BufferSinks sinks(report, lines.size());
  ProcessLines(lines, pass, state, sinks);
  result.output_lines = sinks.lines();

  const TextEncoding encoding = OutputEncodingFor(input.encoding);
  std::string bytes = encoding == TextEncoding::Utf8 ? std::move(sinks.text()) : EncodeText(sinks.text(), encoding);
  if (to_file) {
    WriteFileAtomically(result.output_path, bytes);
  } else {
    result.output_bytes = std::move(bytes);
  }
  return result;
}

}  // namespace tamsel
