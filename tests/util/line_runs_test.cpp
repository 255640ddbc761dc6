// Lines handed out in runs agree with a plain byte-by-byte split, wherever the breaks fall.
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "util/line_splitting.h"

namespace tamsel {
namespace {

// CR LF, LF and CR each end a line; no empty last line after a final break.
std::vector<std::string_view> SplitByteByByte(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string_view> SplitInRuns(std::string_view text, std::size_t run) {
  LineSplitter splitter(text);
  std::vector<std::string_view> lines;
  std::vector<std::string_view> buffer(run);
  while (const std::size_t count = splitter.Next(buffer.data(), run)) {
    lines.insert(lines.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
  }
  return lines;
}

TEST(LineRuns, AgreeWithAPlainSplitForLinesOfEveryLength) {
  // Lines from empty to a few blocks long, so that breaks (a CR LF among them split over two
  // blocks) fall at every place of the blocks searched together.
  std::mt19937 random(1216);
  const char* const ends[] = {"\r\n", "\n", "\r", "\r\r\n"};
  for (int text_number = 0; text_number < 300; ++text_number) {
    std::string text;
    const int line_count = 1 + static_cast<int>(random() % 60);
    for (int i = 0; i < line_count; ++i) {
      text.append(random() % 4 == 0 ? random() % 200 : random() % 70, static_cast<char>('a' + i % 26));
      if (i + 1 < line_count || random() % 2) text += ends[random() % 4];
    }
    const std::vector<std::string_view> expected = SplitByteByByte(text);
    for (const std::size_t run : {1u, 3u, 256u}) {
      ASSERT_EQ(SplitInRuns(text, run), expected) << "text " << text_number << ", runs of " << run;
    }
  }
}

}  // namespace
}  // namespace tamsel
