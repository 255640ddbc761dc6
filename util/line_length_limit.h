// The longest line a text input may hold. An input that never ends (/dev/zero) or holds no
// line breaks at all is no RW5 file: it is stopped there with a message, before it takes all
// the memory there is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tamsel {

inline constexpr std::size_t kLongestLine = std::size_t{64} << 20;

// Throws FileError "PATH: line N is longer than 64 MB; not an RW5 file". line: 1-based.
[[noreturn]] void ThrowLineTooLong(const std::string& path, std::uint64_t line);

// Looks over a text as it is read into one piece of storage. Each look jumps a line's length
// of the limit at a time, back to the last line break before it, so a whole file costs a few
// bytes per 64 MB.
class LineLengthLimit {
 public:
  // path: for the message; first_line: the number of the text's first line.
  explicit LineLengthLimit(std::string path, std::uint64_t first_line = 1)
      : path_(std::move(path)), first_line_(first_line) {}

  // text: every byte read so far, from the start of a line. Throws as ThrowLineTooLong once a
  // line of it is longer than kLongestLine, its last line too whether it has ended or not.
  void Check(std::string_view text);

 private:
  std::string path_;
  std::uint64_t first_line_;
  std::size_t line_start_ = 0;  // a line's start, with no line too long before it
};

}  // namespace tamsel
