// Splitting a text into its lines, 64 bytes at a time where the processor allows it.
#include "util/line_splitting.h"

#include <cstdint>

#include "util/line_breaks.h"

namespace tamsel {
namespace {

// Calls on_line(line) for every line of text.
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine on_line) {
  LineSplitter lines(text);
  for (std::string_view line; lines.Next(line);) on_line(line);
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(CountLines(text));  // one allocation: large files hold millions of lines
  ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

LineEnd LineEndOf(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  bool found = false;
  LineEnd first = LineEnd::CrLf;
  while (true) {
    p = detail::FindLineBreakIn(p, end);
    if (p == end) return first;
    LineEnd here = LineEnd::Lf;
    if (*p == '\r') {
      here = p + 1 != end && p[1] == '\n' ? LineEnd::CrLf : LineEnd::Cr;
      if (here == LineEnd::CrLf) ++p;
    }
    ++p;
    if (!found) {
      found = true;
      first = here;
    } else if (here != first) {
      return LineEnd::CrLf;  // mixed
    }
  }
}

std::string_view LineEndText(LineEnd end) {
  switch (end) {
    case LineEnd::Lf:
      return "\n";
    case LineEnd::Cr:
      return "\r";
    case LineEnd::CrLf:
      break;
  }
  return "\r\n";
}

std::size_t CountLines(std::string_view text) {
  std::size_t count = 0;
  ForEachLine(text, [&](std::string_view) { ++count; });
  return count;
}

namespace {

#if defined(__SSE2__)
// One bit for each CR or LF among the 64 bytes at p.
std::uint64_t LineBreakBits64(const char* p) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    bits |= static_cast<std::uint64_t>(detail::LineBreakBits(p + 16 * i)) << (16 * i);
  }
  return bits;
}
#endif

}  // namespace

std::size_t LineSplitter::Next(std::string_view* lines, std::size_t max) {
  std::size_t count = 0;
  const char* p = pos_;
#if defined(__SSE2__)
  // The line breaks among the 64 bytes from `block`, found once for all the lines that end
  // in them: RW5 lines are short, so one block holds one or two line ends.
  const char* block = nullptr;
  std::uint64_t breaks = 0;
#endif
  while (count < max && p != end_) {
#if defined(__SSE2__)
    const char* stop = nullptr;
    for (const char* from = p; stop == nullptr;) {
      if (block == nullptr || from >= block + 64) {
        if (end_ - from < 64) {
          stop = detail::FindLineBreakIn(from, end_);
          block = nullptr;
          break;
        }
        block = from;
        breaks = LineBreakBits64(block);
      }
      const std::uint64_t ahead = breaks & (~0ULL << (from - block));
      if (ahead != 0) {
        stop = block + __builtin_ctzll(ahead);
      } else {
        from = block + 64;
      }
    }
#else
    const char* const stop = detail::FindLineBreakIn(p, end_);
#endif
    lines[count++] = std::string_view(p, static_cast<std::size_t>(stop - p));
    if (stop == end_) {
      p = end_;
      break;
    }
    // CR LF is one line end; a break at the very end leaves no empty last line.
    p = (*stop == '\r' && stop + 1 < end_ && stop[1] == '\n') ? stop + 2 : stop + 1;
  }
  pos_ = p;
  return count;
}

}  // namespace tamsel
