// A UTF-8 text file's lines read a block at a time, for one pass over a file that need not be
// held whole. A thread of the reader's own reads and splits the next blocks while the caller
// works through the lines of the one before.
#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "util/bounded_queue.h"
#include "util/file_descriptor.h"
#include "util/line_splitting.h"
#include "util/text_encoding.h"

namespace tamsel {

// Work done on the reading thread on each block's lines before the caller is given them, so
// that it runs beside the caller's own.
class BlockWork {
 public:
  virtual ~BlockWork() = default;
  // Called with a block's lines; what it keeps for them goes into `kept`, which belongs to
  // the block and is handed back with its earlier contents, to be reused.
  virtual void Prepare(std::span<const std::string_view> lines, std::any& kept) = 0;
};

// Gives the same lines as LineSplitter over the decoded file, as long as the file is UTF-8
// (with or without its byte-order mark). Whether it is can only be known at its end: a block
// that is not UTF-8 stops the lines, and the caller reads the file whole instead.
class StreamedLines {
 public:
  // Small enough to stay in the processor's cache between the read and the split, large
  // enough that the calls to read cost little.
  static constexpr std::size_t kBlockSize = std::size_t{256} << 10;

  // Opens path; throws FileError "PATH: cause" when it cannot be read or is a folder.
  // work, when given, is done on every block and must outlive the reader.
  explicit StreamedLines(const std::string& path, std::size_t block_size = kBlockSize, BlockWork* work = nullptr);
  StreamedLines(const StreamedLines&) = delete;
  StreamedLines& operator=(const StreamedLines&) = delete;
  ~StreamedLines();

  // False for files that cannot be read this way: UTF-16 by their mark, and anything but a
  // regular file, which could not be read a second time if it proved not to be UTF-8.
  bool streamable() const { return streamable_; }

  // The next lines, a block's worth; empty at the end of the file or once a block proved
  // not to be UTF-8. They stay valid until the next call. Throws FileError "PATH: cause"
  // when reading fails.
  std::span<const std::string_view> Next();
  // What the block work kept for the lines Next gave last; empty without block work.
  const std::any& prepared() const;

  // True when the lines stopped at bytes that are not UTF-8.
  bool not_utf8() const { return not_utf8_; }
  // Utf8Bom when the file starts with the UTF-8 byte-order mark, which no line holds.
  TextEncoding encoding() const { return encoding_; }
  // How far the lines given have come, for a progress report.
  std::uint64_t bytes_done() const { return bytes_done_; }
  std::uint64_t file_size() const { return file_size_; }

 private:
  struct Block;
  enum class Outcome { kMore, kEnd, kNotUtf8 };

  // The reading thread: fills free blocks in turn and hands them on.
  void Read() noexcept;
  // Reads the block that follows carry; kMore while more of the file follows.
  Outcome Fill(Block& block, std::string& carry);
  // Takes the next filled block, handing back the one whose lines are all given; throws the
  // reading's failure.
  bool TakeNextBlock();

  std::string path_;
  std::size_t block_size_;
  BlockWork* work_;
  FileDescriptor file_;
  bool streamable_ = true;
  bool not_utf8_ = false;
  TextEncoding encoding_ = TextEncoding::Utf8;
  std::uint64_t bytes_done_ = 0;
  std::uint64_t file_size_ = 0;

  std::uint64_t lines_read_ = 0;  // by the reading thread: the lines of the blocks filled
  std::string mark_bytes_;        // read to look for a mark and not one: the first line's start
  std::vector<std::unique_ptr<Block>> blocks_;
  Block* current_ = nullptr;  // the block whose lines were given last

  BoundedQueue<Block*> free_;    // for the reader to fill
  BoundedQueue<Block*> filled_;  // in file order, for the caller; finished with the reading
  bool found_not_utf8_ = false;  // set by the reader before it finishes filled_
  std::thread reader_;
};

}  // namespace tamsel
