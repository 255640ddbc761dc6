// Files read into an unfilled buffer decode exactly as those read into a string.
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include <gtest/gtest.h>

#include "temp_folder.h"
#include "util/errors.h"
#include "util/file_reading.h"

namespace tamsel {
namespace {

void WriteRaw(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class FileBytesOnDisk : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.ok()); }
  TempFolder folder_;
};

TEST_F(FileBytesOnDisk, DecodesAsTheStringReading) {
  // One file of each decoding: kept as read (with or without a mark) and converted.
  const std::string mixed = "A\xC2\xB0\xE2\x82\xAC";
  const std::string contents[] = {
      "",
      std::string("BP,PN1\r\n\0x", 10) + std::string(3000000, 'z'),  // past the prefault size
      mixed,
      "\xEF\xBB\xBF" + mixed,
      "\xEF\xBB\xBF"
      "bad\xC0",
      std::string("\xFF\xFE"
                  "A\0\xB0\0",
                  6),
      std::string("\xFE\xFF\0A\0\xB0", 6),
      "EL12\xB0",
  };
  for (const std::string& bytes : contents) {
    WriteRaw(folder_ / "f.rw5", bytes);
    const DecodedText expected = DecodeText(ReadFileBytes(folder_ / "f.rw5"), "f.rw5");
    const DecodedBytes decoded = DecodeText(ReadFileBuffer(folder_ / "f.rw5"), "f.rw5");
    EXPECT_EQ(decoded.utf8(), expected.utf8) << bytes.substr(0, 12);
    EXPECT_EQ(decoded.encoding(), expected.encoding) << bytes.substr(0, 12);
  }
}

TEST_F(FileBytesOnDisk, UnknownSizeGrowsTheBufferWithoutLosingBytes) {
  // A pipe tells no size: the buffer starts small and is grown several times.
  const std::string fifo = folder_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string bytes;
  for (int i = 0; bytes.size() < 400000; ++i) bytes += "GPS,PN" + std::to_string(i) + ",LA40.3015\r\n";
  std::thread writer([&] { WriteRaw(fifo, bytes); });
  const DecodedBytes decoded = DecodeText(ReadFileBuffer(fifo));
  writer.join();
  EXPECT_EQ(decoded.utf8(), bytes);
}

TEST_F(FileBytesOnDisk, CharactersAcrossThePiecesReadAtATimeDecodeAsAWhole) {
  // Valid and broken UTF-8 placed at and around the places where a file read a piece at a
  // time is cut, including a run of characters longer than the look-back for an ASCII byte.
  std::string run;
  for (int i = 0; i < 100; ++i) run += "\xE2\x82\xAC";
  const std::string pieces[] = {
      "\xC2\xB0", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E", run, "\x80", "\xE2\x82", "\xC0\xAF", run + "\xE2"};
  for (const std::size_t cut : {std::size_t{1} << 17, std::size_t{1} << 18, std::size_t{1} << 19}) {
    for (const std::string& piece : pieces) {
      for (int shift = -4; shift <= 4; ++shift) {
        std::string bytes(cut + 1000, 'a');
        const std::size_t at = cut + static_cast<std::size_t>(shift) - (piece.size() > 8 ? 150 : 0);
        bytes.replace(at, piece.size(), piece);
        WriteRaw(folder_ / "f.rw5", bytes);
        const DecodedText expected = DecodeText(std::string(bytes));
        const DecodedBytes decoded = DecodeText(ReadFileBuffer(folder_ / "f.rw5"));
        ASSERT_EQ(decoded.encoding(), expected.encoding) << cut << " " << at << " " << piece.substr(0, 4);
        ASSERT_EQ(decoded.utf8(), expected.utf8) << cut << " " << at;
      }
    }
  }
}

TEST_F(FileBytesOnDisk, ErrorsNameFileAndCause) {
  WriteRaw(folder_ / "odd.rw5",
           std::string("\xFF\xFE"
                       "A",
                       3));
  try {
    DecodeText(ReadFileBuffer(folder_ / "odd.rw5"), "odd.rw5");
    ADD_FAILURE() << "odd UTF-16 decoded";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "odd.rw5: not a valid UTF-16 text file (odd number of bytes)");
  }
  const struct {
    std::string path;
    std::string cause;
  } cases[] = {{folder_.path(), "is a folder"}, {folder_ / "missing.rw5", "No such file or directory"}};
  for (const auto& c : cases) {
    try {
      ReadFileBuffer(c.path);
      ADD_FAILURE() << c.path << " read without error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), c.path + ": " + c.cause);
    }
  }
}

}  // namespace
}  // namespace tamsel
