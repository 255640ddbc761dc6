// An input with a line longer than any record, or one that never ends, stops with a message
// naming the file and the line, whether it is read whole or a block at a time.
#include "util/line_length_limit.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "temp_folder.h"
#include "util/errors.h"
#include "util/file_reading.h"
#include "util/streamed_lines.h"

namespace tamsel {
namespace {

std::string MessageOf(const auto& read) {
  try {
    read();
  } catch (const FileError& e) {
    return e.what();
  }
  return "(read without a failure)";
}

void ReadAllStreamed(const std::string& path) {
  StreamedLines streamed(path);
  ASSERT_TRUE(streamed.streamable());
  while (!streamed.Next().empty()) {
  }
}

TEST(LineLengthLimit, AnInputThatNeverEndsStopsAtItsFirstLine) {
  EXPECT_EQ(MessageOf([] { ReadFileBuffer("/dev/zero"); }), "/dev/zero: line 1 is longer than 64 MB; not an RW5 file");
  EXPECT_EQ(MessageOf([] { ReadFileBytes("/dev/zero"); }), "/dev/zero: line 1 is longer than 64 MB; not an RW5 file");
}

// Lines ended by CR LF, LF and CR count one each before the long one, read whole and a block at
// a time; a line of exactly the limit still reads.
TEST(LineLengthLimit, NamesTheLongLineAndLetsOneOfTheLimitThrough) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "long.rw5";
  std::ofstream(path, std::ios::binary) << "JB,NMjob\r\nMO,AD0\nLS,HR1.5\r" << std::string(kLongestLine + 1, 'x')
                                        << "\r\n";
  const std::string expected = path + ": line 4 is longer than 64 MB; not an RW5 file";
  EXPECT_EQ(MessageOf([&] { ReadFileBuffer(path); }), expected);
  EXPECT_EQ(MessageOf([&] { ReadAllStreamed(path); }), expected);

  std::ofstream(path, std::ios::binary | std::ios::trunc) << "JB,NMjob\n" << std::string(kLongestLine, 'x') << "\n";
  EXPECT_EQ(ReadFileBuffer(path).view().size(), 9 + kLongestLine + 1);
  StreamedLines streamed(path);
  std::size_t longest = 0;
  for (auto run = streamed.Next(); !run.empty(); run = streamed.Next()) {
    for (const std::string_view line : run) longest = std::max(longest, line.size());
  }
  EXPECT_EQ(longest, kLongestLine);
}

}  // namespace
}  // namespace tamsel
