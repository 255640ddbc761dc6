// Splitting a text into its lines: CR LF, LF and CR each end a line.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tamsel {

// The lines of text: CR LF, LF and CR each end a line; no empty last line after a final break.
std::vector<std::string_view> SplitLines(std::string_view text);

// Number of lines as SplitLines counts them.
std::size_t CountLines(std::string_view text);

// The line end a text uses, so that saving it writes the ends it was read with.
enum class LineEnd { CrLf, Lf, Cr };
// The one kind of line end text holds throughout; CR LF for a text of mixed ends, or of none.
LineEnd LineEndOf(std::string_view text);
// "\r\n", "\n" or "\r".
std::string_view LineEndText(LineEnd end);

// The lines of text a few at a time, as SplitLines finds them, without a list of them all.
// Views into text, which must outlive the splitter. No line holds a CR or LF.
class LineSplitter {
 public:
  explicit LineSplitter(std::string_view text) : pos_(text.data()), end_(text.data() + text.size()) {}

  // Fills lines with up to max next lines; returns how many, 0 when none are left.
  std::size_t Next(std::string_view* lines, std::size_t max);
  // The next line; false when none is left.
  bool Next(std::string_view& line) { return Next(&line, 1) == 1; }

 private:
  const char* pos_;
  const char* end_;
};

}  // namespace tamsel
