// A file read a block at a time gives the lines the whole file gives, wherever the blocks
// happen to end, and stops at the first block that is not UTF-8.
#include "util/streamed_lines.h"

#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder.h"
#include "util/errors.h"
#include "util/line_splitting.h"
#include "util/text_encoding.h"

namespace tamsel {
namespace {

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct Streamed {
  std::vector<std::string> lines;
  bool not_utf8 = false;
  TextEncoding encoding = TextEncoding::Utf8;
  std::uint64_t bytes_done = 0;
};

Streamed ReadStreamed(const std::string& path, std::size_t block_size) {
  StreamedLines streamed(path, block_size);
  EXPECT_TRUE(streamed.streamable());
  Streamed result;
  for (auto run = streamed.Next(); !run.empty(); run = streamed.Next()) {
    result.lines.insert(result.lines.end(), run.begin(), run.end());
  }
  result.not_utf8 = streamed.not_utf8();
  result.encoding = streamed.encoding();
  result.bytes_done = streamed.bytes_done();
  return result;
}

std::vector<std::string> WholeFileLines(const std::string& bytes) {
  const DecodedText decoded = DecodeText(bytes);
  std::vector<std::string> lines;
  for (const std::string_view line : SplitLines(decoded.utf8)) lines.emplace_back(line);
  return lines;
}

// Lines of every length from empty to longer than the smaller blocks, every kind of line end,
// and characters of two, three and four bytes, so that blocks end everywhere in them.
std::string MixedText(unsigned seed, std::size_t lines) {
  std::mt19937 random(seed);
  const char* const pieces[] = {"a", "GPS,PN1,LA13.0", ",", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\t"};
  const char* const ends[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\r"};
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    const int length = static_cast<int>(random() % (i % 50 == 0 ? 400 : 12));
    for (int j = 0; j < length; ++j) text += pieces[random() % std::size(pieces)];
    text += ends[random() % std::size(ends)];
  }
  return text;
}

TEST(StreamedLines, GivesTheWholeFilesLinesWhereverTheBlocksEnd) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string mixed = MixedText(7, 3000);
  const std::string cases[] = {"",
                               "a",
                               "a\r\nb",
                               "a\r\n",
                               "\r\n\r\n",
                               "a\rb\rc\r",
                               "a\n\rb",
                               "\r",
                               std::string(5000, 'x') + "\r\nshort\r\n" + std::string(3000, 'y'),
                               "\xEF\xBB\xBFwith a mark\r\nsecond",
                               "\xEF\xBB\xBF",
                               "\xEF\xBC\x81x\r\n",  // begins as the mark does: a character
                               mixed,
                               "\xEF\xBB\xBF" + mixed};
  const std::size_t block_sizes[] = {1, 2, 3, 7, 64, 4096, StreamedLines::kBlockSize};
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const std::string path = folder / ("case" + std::to_string(c) + ".rw5");
    Write(path, cases[c]);
    const std::vector<std::string> expected = WholeFileLines(cases[c]);
    for (const std::size_t block_size : block_sizes) {
      SCOPED_TRACE("case " + std::to_string(c) + ", blocks of " + std::to_string(block_size));
      const Streamed streamed = ReadStreamed(path, block_size);
      EXPECT_FALSE(streamed.not_utf8);
      EXPECT_EQ(streamed.encoding, DecodeText(cases[c]).encoding);
      ASSERT_EQ(streamed.lines.size(), expected.size());
      EXPECT_EQ(streamed.lines, expected);
      if (!expected.empty()) {
        EXPECT_EQ(streamed.bytes_done, cases[c].size());
      }
    }
  }
}

TEST(StreamedLines, StopsAtTheFirstBlockThatIsNotUtf8) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const struct {
    std::string bytes;
    std::size_t block_size;
  } cases[] = {{"Caf\xE9\r\nnext\r\n", 4096},                          // in the first block
               {std::string(100, 'a') + "\r\n" + "Caf\xE9\r\n", 16},   // in a later one
               {"ok\r\n\xE2\x82\r\n", 4},                              // a character cut short by a line end
               {std::string(3000, 'b') + "\r\n\xED\xA0\x80\r\n", 64},  // a surrogate
               {"last line without an end \xFF", StreamedLines::kBlockSize}};
  for (const auto& c : cases) {
    const std::string path = folder / "latin.rw5";
    Write(path, c.bytes);
    const Streamed streamed = ReadStreamed(path, c.block_size);
    EXPECT_TRUE(streamed.not_utf8) << c.bytes.substr(0, 40);
    // Whatever lines came before are lines of the file, in order; the bad one is not given.
    const std::vector<std::string_view> raw = SplitLines(c.bytes);
    ASSERT_LT(streamed.lines.size(), raw.size());
    for (std::size_t i = 0; i < streamed.lines.size(); ++i) EXPECT_EQ(streamed.lines[i], raw[i]);
  }
}

TEST(StreamedLines, LeavesWhatItCannotReadTwiceOrAsUtf8ToTheWholeFileReader) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  Write(folder / "le.rw5",
        std::string("\xFF\xFE"
                    "a\0"
                    "\r\0"
                    "\n\0",
                    8));
  Write(folder / "be.rw5",
        std::string("\xFE\xFF"
                    "\0a",
                    4));
  EXPECT_FALSE(StreamedLines(folder / "le.rw5").streamable());
  EXPECT_FALSE(StreamedLines(folder / "be.rw5").streamable());
  ASSERT_EQ(::mkfifo((folder / "pipe.rw5").c_str(), 0600), 0);
  {
    // A pipe is left alone, not even opened: no writer is needed, none would be taken.
    StreamedLines pipe(folder / "pipe.rw5");
    EXPECT_FALSE(pipe.streamable());
    EXPECT_TRUE(pipe.Next().empty());
  }
  try {
    StreamedLines missing(folder / "missing.rw5");
    ADD_FAILURE() << "a missing file was read";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), folder / "missing.rw5: No such file or directory");
  }
  try {
    StreamedLines folder_itself(folder.path());
    ADD_FAILURE() << "a folder was read";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), folder.path() + ": is a folder");
  }
}

TEST(StreamedLines, StoppingEarlyLeavesNothingRunning) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  Write(folder / "long.rw5", MixedText(11, 20000));
  for (int taken = 0; taken < 4; ++taken) {
    StreamedLines streamed(folder / "long.rw5", 64);
    for (int i = 0; i < taken; ++i) ASSERT_FALSE(streamed.Next().empty());
  }  // each destroyed with blocks still being read
}

}  // namespace
}  // namespace tamsel
