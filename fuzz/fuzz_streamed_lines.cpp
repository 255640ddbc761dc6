// Fuzz target: a file read a block at a time by the reading thread gives exactly the lines
// the whole file gives when it is UTF-8, and otherwise stops, having given only lines that
// come first in the file. The first byte picks the block size, so that blocks end anywhere.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "util/line_splitting.h"
#include "util/streamed_lines.h"
#include "util/text_encoding.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_streamed_lines: %s\n", what);
  std::abort();
}

// One file for the whole run, written anew for every input.
const std::string& FilePath() {
  static const std::string path = [] {
    std::string pattern = "/tmp/fuzz-streamed-lines-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) Fail("no temporary file");
    ::close(fd);
    return pattern;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t block_size = 1 + data[0] % 64;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << bytes;

  tamsel::StreamedLines streamed(FilePath(), block_size);
  const std::string_view view(bytes);
  if (!streamed.streamable()) {
    if (view.substr(0, 2) != "\xFF\xFE" && view.substr(0, 2) != "\xFE\xFF") Fail("a regular file was refused");
    return 0;
  }
  std::vector<std::string> lines;
  for (auto run = streamed.Next(); !run.empty(); run = streamed.Next())
    lines.insert(lines.end(), run.begin(), run.end());

  const bool mark = view.substr(0, 3) == "\xEF\xBB\xBF";
  const std::string_view text = mark ? view.substr(3) : view;
  const std::vector<std::string_view> whole = tamsel::SplitLines(text);
  if (tamsel::IsValidUtf8(text)) {
    if (streamed.not_utf8()) Fail("UTF-8 taken for something else");
    if (lines.size() != whole.size()) Fail("a different number of lines");
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] != whole[i]) Fail("a different line");
    }
    if (streamed.encoding() != (mark ? tamsel::TextEncoding::Utf8Bom : tamsel::TextEncoding::Utf8)) Fail("mark");
  } else {
    if (!streamed.not_utf8()) Fail("bytes that are not UTF-8 passed");
    if (lines.size() >= whole.size()) Fail("every line given although one is not UTF-8");
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] != whole[i]) Fail("a different line before the stop");
    }
  }
  return 0;
}
