// Stopping an input at its first line too long to be a record.
#include "util/line_length_limit.h"

#include <algorithm>

#include "util/file_descriptor.h"

namespace tamsel {

void ThrowLineTooLong(const std::string& path, std::uint64_t line) {
  ThrowFileError(path,
                 "line " + std::to_string(line) + " is longer than " + std::to_string(kLongestLine >> 20) +
                     " MB; not an RW5 file");
}

void LineLengthLimit::Check(std::string_view text) {
  const auto is_break = [&](std::size_t at) { return text[at] == '\n' || text[at] == '\r'; };
  while (text.size() - line_start_ > kLongestLine) {
    // The line starting here ends within the limit when a break lies at most kLongestLine on.
    std::size_t at = line_start_ + kLongestLine;
    while (at > line_start_ && !is_break(at)) --at;
    if (!is_break(at)) {
      // Only now are the lines before it counted: at CR LF, LF and CR, as the lines are split.
      std::uint64_t line = first_line_;
      for (std::size_t k = 0; k < line_start_; ++k) {
        if (text[k] == '\n' || (text[k] == '\r' && text[k + 1] != '\n')) ++line;
      }
      ThrowLineTooLong(path_, line);
    }
    line_start_ = at + 1;
  }
}

}  // namespace tamsel
