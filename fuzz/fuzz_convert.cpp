// Fuzzes the road of a file's bytes through the converter: decoding, line splitting and the
// pass with every option, over a list of lines and with records read ahead and lines built in
// place, and the output file's encoding. The first byte chooses the options; the rest is the
// file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gathered_output.h"
#include "engine/process_lines.h"
#include "engine/read_ahead_lines.h"
#include "engine/record_read_ahead.h"
#include "engine/sinks.h"
#include "util/errors.h"
#include "util/line_splitting.h"
#include "util/text_encoding.h"

namespace {

using tamsel::ConversionState;
using tamsel::PassOptions;

[[noreturn]] void Fail(const char* what, std::string_view line) {
  std::fprintf(stderr,
               "invariant broken: %s\n  line: %.*s\n",
               what,
               static_cast<int>(line.size() > 200 ? 200 : line.size()),
               line.data());
  std::abort();
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t n;
    std::uint32_t cp;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      n = 1, cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 2, cp = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 3, cp = b & 0x07u;
    } else {
      return false;
    }
    if (i + n >= text.size()) return false;  // the sequence runs past the end
    for (std::size_t k = 1; k <= n; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    const std::uint32_t min = n == 1 ? 0x80 : n == 2 ? 0x800 : 0x10000;
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// The code page's characters for 0x80 to 0x9F, written out here again rather than taken from
// the decoder under test; the five bytes it leaves undefined stand for the C1 controls.
constexpr char32_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Windows-1252 bytes read as the code page defines them.
std::string FromWindows1252(std::string_view bytes) {
  std::string text;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    AppendUtf8(text, b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char32_t{b});
  }
  return text;
}

// Discards the output but checks, line by line, what every GPS-vector file must hold.
class CheckingSinks : public tamsel::Sinks {
 public:
  std::vector<std::string> out;

  void AddOut(std::string_view line) override {
    if (line.find_first_of("\r\n") != std::string_view::npos) Fail("output line holds a line break", line);
    if (!IsValidUtf8(line)) Fail("output line is not valid UTF-8", line);
    // The file's line kinds: comments, the weight line, vectors and point descriptions.
    const bool known = line.starts_with("#") || line == ".GPS WEIGHT COVARIANCE" || line.starts_with("G0 'V1 ") ||
                       line.starts_with("G1 ") || line.starts_with("G2 ") || line.starts_with("G3 ") ||
                       line.starts_with("C ");
    if (!known) Fail("output line of no known kind", line);
    out.emplace_back(line);
  }
  void AddLog(std::string_view line) override {
    if (line.find_first_of("\r\n") != std::string_view::npos) Fail("log line holds a line break", line);
  }
  void ShowStatus(std::string_view) override {}
};

// Takes the log alone: the output is gathered as the converter gathers it, built in place.
class LogSinks : public tamsel::Sinks {
 public:
  void AddOut(std::string_view line) override { Fail("output line handed over although gathered", line); }
  void AddLog(std::string_view) override {}
  void ShowStatus(std::string_view) override {}
};

// The lines as an editor holds them, for the source that reads records ahead.
class HeldList : public tamsel::HeldLines {
 public:
  explicit HeldList(const std::vector<std::string_view>& lines) : lines_(lines) {}
  std::size_t count() const override { return lines_.size(); }
  void Get(std::size_t from, std::span<std::string_view> out) const override {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = lines_[from + i];
  }

 private:
  const std::vector<std::string_view>& lines_;
};

std::size_t CountStarting(const std::vector<std::string_view>& lines, std::string_view prefix) {
  std::size_t n = 0;
  for (std::string_view line : lines) n += line.starts_with(prefix) ? 1 : 0;
  return n;
}

std::size_t CountStarting(const std::vector<std::string>& lines, std::string_view prefix) {
  std::size_t n = 0;
  for (const std::string& line : lines) n += line.starts_with(prefix) ? 1 : 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  PassOptions options;
  options.add_gps_weight = (choice & 0x01) != 0;
  options.debug = (choice & 0x02) != 0;
  options.keep_stats = (choice & 0x04) != 0;
  options.summary = (choice & 0x08) != 0;
  options.input_name = "fuzz.rw5";
  options.date_time = "01/02/14 10:00:00";
  options.ellipsoid = (choice & 0x10) != 0 ? tamsel::Ellipsoid::GRS80 : tamsel::Ellipsoid::WGS84;

  tamsel::DecodedText text;
  try {
    text = tamsel::DecodeText(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), "fuzz.rw5");
  } catch (const tamsel::FileError& error) {
    // Bytes that cannot be text are refused with a message naming the file.
    if (!std::string_view(error.what()).starts_with("fuzz.rw5: ")) Fail("refusal does not name the file", error.what());
    return 0;
  }
  if (!IsValidUtf8(text.utf8)) Fail("decoded text is not valid UTF-8", text.utf8);
  const std::vector<std::string_view> lines = tamsel::SplitLines(text.utf8);
  if (lines.size() != tamsel::CountLines(text.utf8)) Fail("CountLines disagrees with SplitLines", text.utf8);

  ConversionState state;
  CheckingSinks first;
  tamsel::ProcessLines(lines, options, state, first);

  const std::size_t header = options.add_gps_weight ? 2 : 1;
  if (first.out.size() < header) Fail("header missing", "");
  if (options.add_gps_weight && first.out[0] != ".GPS WEIGHT COVARIANCE") Fail("weight line missing", first.out[0]);
  if (first.out[header - 1] != "# Generated from fuzz.rw5 at 01/02/14 10:00:00")
    Fail("bad header", first.out[header - 1]);
  // Each of these records gives exactly one line of its own kind.
  for (const char* kind : {"G1", "G2", "G3"}) {
    if (CountStarting(lines, std::string(kind) + ",") != CountStarting(first.out, std::string(kind) + " ")) {
      Fail("vector records and vector lines differ in number", kind);
    }
  }
  if (CountStarting(first.out, "G0 'V1 ") > CountStarting(lines, "G0,")) Fail("more G0 lines than records", "");

  // A second pass from the state the first one left must give the same output.
  CheckingSinks second;
  tamsel::ProcessLines(lines, options, state, second);
  if (second.out != first.out) Fail("second pass over the same lines differs", "");

  std::string joined;
  for (const std::string& line : first.out) joined += line + "\r\n";

  // The converter's way: records read ahead on a second thread, lines built in place.
  const HeldList held(lines);
  tamsel::RecordReadAhead read_ahead(options);
  tamsel::ReadAheadLineSource source(held, &read_ahead);
  ConversionState third_state;
  LogSinks third_log;
  tamsel::GatheredOutput third;
  tamsel::ProcessLines(source, options, third_state, third_log, {&third});
  if (third.text() != joined) Fail("records read ahead give another output", "");
  // The output file: valid UTF-8 from an input that is UTF-8 (every line was checked above);
  // from a Windows-1252 input, Windows-1252 that reads back as the very text written, so that
  // no character was cut in pieces or turned into "?" on the way.
  const tamsel::TextEncoding output_encoding = tamsel::OutputEncodingFor(text.encoding);
  const std::string encoded = tamsel::EncodeText(joined, output_encoding);
  if (text.encoding == tamsel::TextEncoding::Windows1252) {
    if (output_encoding != tamsel::TextEncoding::Windows1252) Fail("Windows-1252 input gives another encoding", "");
    if (FromWindows1252(encoded) != joined) Fail("Windows-1252 output does not read back as the output", joined);
  } else if (encoded != joined) {
    Fail("UTF-8 output changed", "");
  }
  return 0;
}
