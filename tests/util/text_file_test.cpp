// Encodings, line ends and atomic file replacement.
#include "util/text_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "temp_folder.h"
#include "test_data.h"
#include "util/errors.h"
#include "util/text.h"
#include "util/text_file_testing.h"

namespace tamsel {
namespace {

// Puts bytes on disk without WriteFileAtomically, so the tests of reading do not rest on the
// writer under test. Binary mode and the explicit length keep line ends and NUL bytes as given,
// and an existing file is cut to nothing first.
void WriteRaw(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads back without ReadFileBytes, so a check of what was written does not rest on the reader
// under test. A file that cannot be opened gives an empty string.
std::string ReadRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text "A°€𝄞" (a four-byte character for the UTF-16 surrogate pairs).
const std::string kMixed = "A\xC2\xB0\xE2\x82\xAC\xF0\x9D\x84\x9E";

// One row of the decoding table. The label also becomes part of the test's name, so it must be
// unique and hold only letters and digits. The texts are std::string because UTF-16 input contains
// NUL bytes.
struct DecodeCase {
  const char* label;
  std::string bytes;
  std::string utf8;
  TextEncoding encoding;
};

// GoogleTest finds this by the argument's type and prints the label, where it would otherwise
// print raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.label; }

class DecodeTextCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextCases, PicksEncodingAndDecodes) {
  const DecodedText decoded = DecodeText(GetParam().bytes, "f.rw5");
  EXPECT_EQ(decoded.utf8, GetParam().utf8);
  EXPECT_EQ(decoded.encoding, GetParam().encoding);
}

using enum TextEncoding;
// UTF-16 rows give their length because a plain literal would end at its first NUL, and some
// literals are split so that a hex escape does not swallow a following letter such as A. In the
// Utf16LE row the units D834 DD1E pair up as 0x10000 + (0x34 << 10) + 0x11E = U+1D11E, while half
// a pair becomes U+FFFD. One malformed UTF-8 sequence, even at the very end, turns the whole text
// into Windows-1252: E2 82 is then read as two characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTextCases,
    ::testing::Values(
        DecodeCase{"Empty", "", "", Utf8}, DecodeCase{"Ascii", "BP,PN1\r\n", "BP,PN1\r\n", Utf8},
        DecodeCase{"Utf8", kMixed, kMixed, Utf8}, DecodeCase{"Utf8Bom", "\xEF\xBB\xBF" + kMixed, kMixed, Utf8Bom},
        DecodeCase{"Utf8BomOnly", "\xEF\xBB\xBF", "", Utf8Bom},
        DecodeCase{"Utf16LE",
                   std::string("\xFF\xFE"
                               "A\0\xB0\0\xAC\x20\x34\xD8\x1E\xDD",
                               12),
                   kMixed,
                   Utf16LE},
        DecodeCase{"Utf16BE", std::string("\xFE\xFF\0A\0\xB0\x20\xAC\xD8\x34\xDD\x1E", 12), kMixed, Utf16BE},
        DecodeCase{"Utf16LoneHighAtEnd",
                   std::string("\xFF\xFE"
                               "A\0\x34\xD8",
                               6),
                   "A\xEF\xBF\xBD",
                   Utf16LE},
        DecodeCase{"Utf16HighThenNoLow",
                   std::string("\xFF\xFE\x34\xD8"
                               "A\0",
                               6),
                   "\xEF\xBF\xBD"
                   "A",
                   Utf16LE},
        DecodeCase{"Utf16LoneLow", std::string("\xFE\xFF\xDD\x1E", 4), "\xEF\xBF\xBD", Utf16BE},
        DecodeCase{"Cp1252Degree", "EL12\xB0", "EL12\xC2\xB0", Windows1252},
        DecodeCase{"Cp1252Euro", "\x80 \x9F", "\xE2\x82\xAC \xC5\xB8", Windows1252},
        DecodeCase{"Cp1252Undefined", "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", Windows1252},
        DecodeCase{"OverlongIsNotUtf8", "\xC0\xAF", "\xC3\x80\xC2\xAF", Windows1252},
        DecodeCase{"OverlongThreeByte", "\xE0\x80\xAF", "\xC3\xA0\xE2\x82\xAC\xC2\xAF", Windows1252},
        DecodeCase{"SurrogateIsNotUtf8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC", Windows1252},
        DecodeCase{"AboveMaxIsNotUtf8", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC", Windows1252},
        DecodeCase{"CutSequenceAtEnd", "abcdefghij\xE2\x82", "abcdefghij\xC3\xA2\xE2\x80\x9A", Windows1252}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(DecodeText, ChecksEveryByteOfLongMostlyAsciiText) {
  // One character in a long ASCII run, at every place of the blocks checked together.
  for (std::size_t at = 0; at < 80; ++at) {
    // With the character at 79 at the latest, at least 21 letters follow it, so the broken
    // sequence made below is never at the end of the text.
    std::string text(100, 'a');
    text.insert(at, "\xC2\xB0");
    EXPECT_EQ(DecodeText(text).encoding, Utf8) << at;
    text.erase(at + 1, 1);  // a lead byte without its continuation
    // C2 now stands directly before an 'a', which cannot continue a sequence, so the whole text
    // must fall back to Windows-1252.
    EXPECT_EQ(DecodeText(text).encoding, Windows1252) << at;
  }
}

TEST(DecodeText, ValidUtf8IsTakenOverWithoutCopy) {
  std::string bytes(100000, 'x');
  // The address is taken before the move. The string is long enough to live on the heap, so moving
  // it hands over the same buffer; a short one kept inside the string object would change address
  // even when moved.
  const char* data = bytes.data();
  const DecodedText decoded = DecodeText(std::move(bytes));
  EXPECT_EQ(decoded.utf8.data(), data);
}

TEST(DecodeText, OddLengthUtf16IsAnError) {
  for (const std::string bom : {"\xFF\xFE", "\xFE\xFF"}) {
    try {
      // The mark and three letters make five bytes, so the last UTF-16 unit is half there. The
      // name passed as second argument is what the message begins with.
      DecodeText(bom + "ABC", "/jobs/site1.rw5");
      FAIL() << "no error";
    } catch (const FileError& e) {
      EXPECT_STREQ(e.what(), "/jobs/site1.rw5: not a valid UTF-16 text file (odd number of bytes)");
    }
  }
}

// Every byte value, as a data collector writing Windows-1252 may put it in a file.
std::string AllBytes() {
  std::string bytes;
  // The counter is an int because a char-sized one could never reach 256 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// The first row is no valid UTF-8 once it reaches byte 80, so it decodes as Windows-1252 and must
// return every byte, the five the code page leaves undefined included. The UTF-16 rows get their
// input from EncodeText itself, so they show only that the two directions agree; the decoding
// table above holds fixed UTF-16 bytes.
TEST(EncodeText, RoundTripsByteForByte) {
  const struct {
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {AllBytes(), Windows1252},
      {"\xEF\xBB\xBF" + kMixed + "\r\n", Utf8Bom},
      {kMixed + "\n", Utf8},
      {EncodeText(kMixed + "\r\nx", Utf16LE), Utf16LE},
      {EncodeText(kMixed + "\r\nx", Utf16BE), Utf16BE},
  };
  for (const auto& c : cases) {
    const DecodedText decoded = DecodeText(c.bytes);
    EXPECT_EQ(decoded.encoding, c.encoding);
    EXPECT_EQ(EncodeText(decoded.utf8, decoded.encoding), c.bytes);
  }
}

TEST(EncodeText, WritesByteOrderMarks) {
  EXPECT_EQ(EncodeText("A", Utf8Bom),
            "\xEF\xBB\xBF"
            "A");
  EXPECT_EQ(EncodeText("A", Utf16LE),
            std::string("\xFF\xFE"
                        "A\0",
                        4));
  EXPECT_EQ(EncodeText("A", Utf16BE), std::string("\xFE\xFF\0A", 4));
  // Empty text still gets its mark, so the file is read back as UTF-16 and not as empty UTF-8.
  EXPECT_EQ(EncodeText("", Utf16LE), "\xFF\xFE");
  EXPECT_EQ(EncodeText("A", Utf8), "A");
  EXPECT_EQ(EncodeText("A", Windows1252), "A");
}

TEST(EncodeText, Windows1252WritesQuestionMarkPerCharacterItCannotHold) {
  // "€ ° 中 𝄞" and U+0080, a C1 control that the code page has no byte for.
  EXPECT_EQ(EncodeText("\xE2\x82\xAC \xC2\xB0 \xE4\xB8\xAD \xF0\x9D\x84\x9E \xC2\x80", Windows1252), "\x80 \xB0 ? ? ?");
  // Each malformed byte stands for a U+FFFD; runs of ASCII around them, long and short, are kept.
  const std::string ascii(100, 'a');
  const std::string text = ascii + "\xFF" + ascii + "\xC3\xA9" + "b\xE2\x82";
  // FF gives one question mark, and the cut sequence E2 82 gives two, one for each byte, unlike
  // the whole four-byte character above, which gives one. C3 A9 is well formed and becomes the
  // single byte E9.
  EXPECT_EQ(EncodeText(text, Windows1252), ascii + "?" + ascii + "\xE9" + "b??");
}

TEST(OutputEncodingFor, Windows1252StaysOthersBecomeUtf8) {
  EXPECT_EQ(OutputEncodingFor(Windows1252), Windows1252);
  // Text that came with a UTF-8 mark goes out as plain Utf8, for which EncodeText writes no mark.
  for (const TextEncoding e : {Utf8, Utf8Bom, Utf16LE, Utf16BE}) EXPECT_EQ(OutputEncodingFor(e), Utf8);
}

// One row of the line splitting table. The expected lines are views of string literals, which live
// as long as the program, so copies of a row stay valid.
struct LinesCase {
  const char* label;
  std::string text;
  std::vector<std::string_view> lines;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.label; }

class SplitLinesCases : public ::testing::TestWithParam<LinesCase> {};

TEST_P(SplitLinesCases, SplitsAndCounts) {
  EXPECT_EQ(SplitLines(GetParam().text), GetParam().lines);
  // CountLines has to follow the same rules as SplitLines, so both are held to the same row.
  EXPECT_EQ(CountLines(GetParam().text), GetParam().lines.size());
}

// CR LF together is one break, any other CR or LF is a break by itself, and a break at the very
// end starts no further line. So in "a\r\r\r\nb" the first CR ends "a", the second ends an empty
// line, and the third with its LF ends another: "a", "", "", "b".
INSTANTIATE_TEST_SUITE_P(Cases, SplitLinesCases,
                         ::testing::Values(LinesCase{"Empty", "", {}}, LinesCase{"NoFinalBreak", "a\nb", {"a", "b"}},
                                           LinesCase{"FinalBreakGivesNoEmptyLine", "a\r\n", {"a"}},
                                           LinesCase{"OnlyBreak", "\n", {""}},
                                           LinesCase{"CrLfIsOneBreak", "a\r\nb\r\n", {"a", "b"}},
                                           LinesCase{"LoneCr", "a\rb\r", {"a", "b"}},
                                           LinesCase{"EmptyLines", "\r\n\r\n", {"", ""}},
                                           LinesCase{"CrCrCrLf", "a\r\r\r\nb\r\r\r\n", {"a", "", "", "b", "", ""}},
                                           LinesCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                                           LinesCase{"Mixed", "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
                                           LinesCase{"BlankLinesKept", " \n\t", {" ", "\t"}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SplitLines, FindsBreaksAnywhereInLongLines) {
  // Breaks at every place in and around the blocks the search looks at together.
  for (std::size_t at = 0; at < 70; ++at) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
      const std::string first(at, 'x');
      // At least one 'y' always remains, so a lone CR used as the first break never meets the CR
      // LF further on.
      const std::string second(70 - at, 'y');
      // The 'z' keeps the last line from being empty when at is 0; an empty one after the final
      // break would not be given at all.
      const std::string last = "z" + first;
      const std::string text = first + end + second + end + "\r\n" + last;
      const std::vector<std::string_view> expected{first, second, "", last};
      ASSERT_EQ(SplitLines(text), expected) << at << " " << end;
      ASSERT_EQ(FindLineBreak(first + end), at);
    }
  }
  EXPECT_EQ(FindLineBreak(std::string(100, 'x')), std::string_view::npos);
}

TEST(LineSplitter, GivesTheSameLinesInRunsOfAnyLength) {
  const std::string text = "GPS,PN1\r\n\r\n--Nor Min: 1 Max: 2\rG1,BP1\nlast line without a break";
  const std::vector<std::string_view> expected = SplitLines(text);
  // The text has five lines, so runs of 1, 2 and 3 need several calls, while 256 has room for all
  // of them at once.
  for (const std::size_t run : {1u, 2u, 3u, 256u}) {
    LineSplitter splitter(text);
    std::vector<std::string_view> lines;
    std::vector<std::string_view> buffer(run);
    while (const std::size_t count = splitter.Next(buffer.data(), run)) {
      ASSERT_LE(count, run);
      // The buffer is used again by the next call, so the views are copied out first, and only the
      // count just returned: entries past it may be left from an earlier run.
      lines.insert(lines.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
    }
    EXPECT_EQ(lines, expected) << run;
    // Asking again after the end keeps giving 0.
    EXPECT_EQ(splitter.Next(buffer.data(), run), 0u);
  }
}

TEST(SplitLines, CountsRealFiles) {
  // Line ends: CR CR CR LF; CR LF throughout; LF without a final break.
  const struct {
    const char* name;
    std::size_t lines;
  } cases[] = {{"leica-tps1200-cr-cr-cr-lf.rw5", 96},
               {"survx4-argentina-crlf.rw5", 12987},
               {"stonex-survce504-berneck.rw5", 1528}};
  // In the first file each CR CR CR LF counts as three breaks, so its 96 lines include the empty
  // ones between them.
  for (const auto& c : cases) {
    const DecodedText text = DecodeText(testing::ReadTestData(c.name), c.name);
    EXPECT_EQ(CountLines(text.utf8), c.lines) << c.name;
    EXPECT_EQ(SplitLines(text.utf8).size(), c.lines) << c.name;
  }
}

TEST(LineEndOf, OneKindThroughoutIsKeptAndMixedOrNoneIsCrLf) {
  const struct {
    const char* text;
    LineEnd end;
  } cases[] = {
      {"a\nb\n", LineEnd::Lf},
      {"a\r\nb", LineEnd::CrLf},
      {"a\rb\r", LineEnd::Cr},
      {"a\nb\r\n", LineEnd::CrLf},
      {"a\r\r\r\nb", LineEnd::CrLf},
      {"no break", LineEnd::CrLf},
      {"", LineEnd::CrLf},
      {"a\n\rb", LineEnd::CrLf},
      {"\r", LineEnd::Cr},
  };
  for (const auto& c : cases) EXPECT_EQ(LineEndOf(c.text), c.end) << '"' << c.text << '"';
  // A CR LF across the end of a block the search reads at once is one end.
  EXPECT_EQ(LineEndOf(std::string(31, 'x') + "\r\n" + std::string(40, 'y') + "\r\n"), LineEnd::CrLf);
  // The same place without the LF: a CR at offset 31 followed by a 'y' is a line end of its own.
  EXPECT_EQ(LineEndOf(std::string(31, 'x') + "\r" + std::string(40, 'y') + "\r"), LineEnd::Cr);
  EXPECT_EQ(LineEndText(LineEnd::Lf), "\n");
  EXPECT_EQ(LineEndText(LineEnd::Cr), "\r");
  EXPECT_EQ(LineEndText(LineEnd::CrLf), "\r\n");
}

// GoogleTest builds a new fixture for each test, so each starts with an empty folder of its own,
// which goes with the fixture.
class TextFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.ok()); }
  // The failure setting outlives the call it was made for, so it is cleared here, even after a
  // test that stopped early; otherwise later writes in this process would fail too.
  void TearDown() override { SetWriteFailureForTesting(std::nullopt); }

  // The names in the folder, used to show that no temporary file is left behind. They are sorted
  // because a directory is listed in no particular order.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The permission bits alone, without the file type that st_mode also holds. A path that cannot
  // be examined gives 0, since st starts zeroed.
  static mode_t Mode(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
  }

  TempFolder folder_;
};

TEST_F(TextFileOnDisk, ReadsWholeFileWithNulBytes) {
  const std::string bytes = std::string("a\0b\r\n", 5) + std::string(200000, 'z');
  WriteRaw(folder_ / "f", bytes);
  EXPECT_EQ(ReadFileBytes(folder_ / "f"), bytes);
  WriteRaw(folder_ / "empty", "");
  EXPECT_EQ(ReadFileBytes(folder_ / "empty"), "");
}

TEST_F(TextFileOnDisk, ReadErrorsNameFileAndCause) {
  WriteRaw(folder_ / "f", "x");
  // The last path goes through "f", a regular file written above, which is why its cause differs
  // from that of a missing file.
  const struct {
    std::string path;
    std::string cause;
  } cases[] = {{folder_.path(), "is a folder"},
               {folder_ / "missing.rw5", "No such file or directory"},
               {folder_ / "f/child", "Not a directory"}};
  for (const auto& c : cases) {
    try {
      ReadFileBytes(c.path);
      ADD_FAILURE() << c.path << " read without error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), c.path + ": " + c.cause);
    }
  }
}

TEST_F(TextFileOnDisk, ReadWithoutPermissionIsAnError) {
  // Permission bits do not stop root, so the read would succeed and the test would fail for no
  // reason of the code's.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteRaw(folder_ / "locked", "x");
  ::chmod((folder_ / "locked").c_str(), 0);
  EXPECT_THROW(
      {
        try {
          ReadFileBytes(folder_ / "locked");
        } catch (const FileError& e) {
          EXPECT_EQ(e.what(), folder_ / "locked" + ": Permission denied");
          // Thrown on so that EXPECT_THROW sees the FileError after its message has been checked.
          throw;
        }
      },
      FileError);
}

TEST_F(TextFileOnDisk, Windows1252FileSavedBackIsTheSame) {
  const std::string sample = testing::TestDataPath("survce161-traverse-cp1252.rw5");
  const std::string original = ReadFileBytes(sample);
  const DecodedText text = DecodeText(original, sample);
  ASSERT_EQ(text.encoding, Windows1252);
  // The copy goes into the temporary folder, so the sample in the test data stays as it is.
  WriteFileAtomically(folder_ / "copy.rw5", EncodeText(text.utf8, text.encoding));
  EXPECT_EQ(ReadRaw(folder_ / "copy.rw5"), original);
}

TEST_F(TextFileOnDisk, WriteCreatesWithUmaskAndReplacesKeepingMode) {
  const std::string target = folder_ / "out.gps";
  // A new file asks for 0666, and 0666 & ~027 is the 0640 expected below. The umask belongs to the
  // whole process, so it is put back right after the write.
  const mode_t old_mask = ::umask(027);
  WriteFileAtomically(target, "first");
  ::umask(old_mask);
  EXPECT_EQ(ReadRaw(target), "first");
  EXPECT_EQ(Mode(target), 0640u);

  ::chmod(target.c_str(), 0604);
  WriteFileAtomically(target, "second, longer");
  EXPECT_EQ(ReadRaw(target), "second, longer");
  // 0604 is not the mode a new file got above, so it can only have been carried over from the file
  // replaced.
  EXPECT_EQ(Mode(target), 0604u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.gps"});
}

TEST_F(TextFileOnDisk, FailedWriteLeavesOldFileWholeAndNoTemporary) {
  const std::string target = folder_ / "site1.gps";
  WriteRaw(target, "old contents\r\n");
  // Writing fails after 5 bytes, well inside the text below. The setting still holds after the
  // first error, so the ten bytes for the new file fail as well.
  SetWriteFailureForTesting(5);
  try {
    WriteFileAtomically(target, std::string(100000, 'n'));
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.what(), target + ": No space left on device");
  }
  EXPECT_EQ(ReadRaw(target), "old contents\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"site1.gps"});

  // A new file is not created either.
  EXPECT_THROW(WriteFileAtomically(folder_ / "new.gps", "0123456789"), FileError);
  EXPECT_EQ(Entries(), std::vector<std::string>{"site1.gps"});
}

TEST_F(TextFileOnDisk, PiecesAreWrittenOneAfterTheOtherAndAFailureAmongThemLeavesTheOldFile) {
  // Pieces longer than the megabyte written at a time, and an empty one.
  std::string big(2'500'000, 'a');
  // A different letter every 997 bytes makes misplaced stretches visible. The pattern repeats
  // every 19,940 bytes, which does not divide 1,048,576, so megabytes written in the wrong order
  // would not match.
  for (std::size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>('b' + i % 20);
  const std::string target = folder_ / "site1.gps";
  // The pieces are views, two of them into big, so big must stay unchanged while they are in use.
  // The last is exactly 1,048,576 bytes long and starts at offset 3.
  const std::string_view pieces[] = {big, "", "\r\n", std::string_view(big).substr(3, 1'048'576)};
  WriteFileAtomically(target, pieces);
  EXPECT_EQ(ReadRaw(target), big + "\r\n" + big.substr(3, 1'048'576));

  SetWriteFailureForTesting(1'500'000);  // in the second megabyte of the first piece
  EXPECT_THROW(WriteFileAtomically(target, pieces), FileError);
  // More than a megabyte was accepted before the failure, yet the target must still hold the
  // result of the earlier write.
  EXPECT_EQ(ReadRaw(target), big + "\r\n" + big.substr(3, 1'048'576));
  EXPECT_EQ(Entries(), std::vector<std::string>{"site1.gps"});
}

TEST_F(TextFileOnDisk, WriteErrorsNameFileAndCause) {
  std::filesystem::create_directory(folder_ / "sub");
  const struct {
    std::string path;
    std::string cause;
  } cases[] = {{folder_ / "sub", "is a folder"}, {folder_ / "missing/out.gps", "No such file or directory"}};
  for (const auto& c : cases) {
    try {
      WriteFileAtomically(c.path, "x");
      ADD_FAILURE() << c.path << " written without error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), c.path + ": " + c.cause);
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "sub"));
  // The refused write must not leave a temporary file inside the folder it was pointed at either.
  EXPECT_TRUE(std::filesystem::is_empty(folder_ / "sub"));
}

TEST_F(TextFileOnDisk, WriteThroughLinkReplacesItsTarget) {
  WriteRaw(folder_ / "real.rw5", "old");
  // The link's text is relative, so it is resolved from the folder the link is in, not from the
  // working directory.
  std::filesystem::create_symlink("real.rw5", folder_ / "link.rw5");
  WriteFileAtomically(folder_ / "link.rw5", "new");
  // A rename onto the link's own name would replace the link with a regular file, so the write has
  // to find the target first and replace that.
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link.rw5"));
  EXPECT_EQ(ReadRaw(folder_ / "real.rw5"), "new");
}

}  // namespace
}  // namespace tamsel
