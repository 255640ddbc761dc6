// A UTF-8 text file's lines read a block at a time, by a thread of the reader's own.
#include "util/streamed_lines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "util/line_length_limit.h"

namespace tamsel {
namespace {

// A few blocks let the reading run ahead of the caller.
constexpr std::size_t kBlocks = 4;

bool IsLineBreak(char ch) { return ch == '\r' || ch == '\n'; }

// Where the complete lines of [begin, end) end: just after the last line break, but before a
// CR last of all, which may be the first half of a CR LF whose LF is still to be read.
const char* EndOfCompleteLines(const char* begin, const char* end) {
  const char* p = end;
  while (p != begin && !IsLineBreak(p[-1])) --p;
  if (p == end && p != begin && p[-1] == '\r') {
    --p;
    while (p != begin && !IsLineBreak(p[-1])) --p;
  }
  return p;
}

}  // namespace

struct StreamedLines::Block {
  struct Free {
    void operator()(char* data) const noexcept { std::free(data); }
  };
  std::unique_ptr<char, Free> bytes;
  std::size_t capacity = 0;
  std::vector<std::string_view> lines;  // the complete lines among the bytes
  std::any prepared;                    // what the block work kept for them
  std::uint64_t end_offset = 0;         // where in the file they end

  // Keeps the bytes held; storage that is not zero-filled first.
  void Reserve(std::size_t size) {
    if (size <= capacity) return;
    char* const grown = static_cast<char*>(std::realloc(bytes.get(), size));
    if (grown == nullptr) throw std::bad_alloc();
    static_cast<void>(bytes.release());
    bytes.reset(grown);
    capacity = size;
  }
};

StreamedLines::StreamedLines(const std::string& path, std::size_t block_size, BlockWork* work)
    : path_(path), block_size_(std::max<std::size_t>(block_size, 1)), work_(work), free_(kBlocks), filled_(kBlocks) {
  struct stat status {};
  // A pipe is not even opened: opening it would take its writer, and reading it here would
  // take what it sends, from the reader that must have it all.
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    streamable_ = false;
    return;
  }
  file_ = OpenForReading(path, status);
  streamable_ = S_ISREG(status.st_mode);
  file_size_ = static_cast<std::uint64_t>(status.st_size);
  if (!streamable_) return;

  // The byte-order mark decides before any line is read.
  char mark[3];
  std::size_t got = 0;
  while (got < sizeof mark) {
    const std::size_t n = ReadSome(file_, path_, mark + got, sizeof mark - got);
    if (n == 0) break;
    got += n;
  }
  const std::string_view start(mark, got);
  if (start.substr(0, 2) == "\xFF\xFE" || start.substr(0, 2) == "\xFE\xFF") {
    streamable_ = false;  // UTF-16
    return;
  }
  if (start == "\xEF\xBB\xBF") {
    encoding_ = TextEncoding::Utf8Bom;
  } else {
    mark_bytes_.assign(start);
  }

  for (std::size_t i = 0; i < kBlocks; ++i) {
    blocks_.push_back(std::make_unique<Block>());
    blocks_.back()->Reserve(block_size_);
    free_.Push(blocks_.back().get());
  }
  reader_ = std::thread([this] { Read(); });
}

StreamedLines::~StreamedLines() {
  free_.Close();
  filled_.Close();
  if (reader_.joinable()) reader_.join();
}

std::span<const std::string_view> StreamedLines::Next() {
  if (!streamable_) return {};
  do {
    if (!TakeNextBlock()) return {};
  } while (current_->lines.empty());
  bytes_done_ = current_->end_offset;
  return current_->lines;
}

const std::any& StreamedLines::prepared() const {
  static const std::any none;
  return current_ != nullptr ? current_->prepared : none;
}

bool StreamedLines::TakeNextBlock() {
  if (current_ != nullptr) {
    free_.Push(current_);  // never waits: the queue has room for every block
    current_ = nullptr;
  }
  const std::optional<Block*> next = filled_.Pop();
  if (!next) {
    not_utf8_ = found_not_utf8_;
    return false;
  }
  current_ = *next;
  return true;
}

void StreamedLines::Read() noexcept {
  std::string carry = std::move(mark_bytes_);  // the unfinished last line of the block before
  std::uint64_t offset = encoding_ == TextEncoding::Utf8Bom ? 3 : 0;
  for (Outcome outcome = Outcome::kMore; outcome == Outcome::kMore;) {
    const std::optional<Block*> free = free_.Pop();
    if (!free) return;  // the caller stopped
    Block& block = **free;
    try {
      outcome = Fill(block, carry);
      offset += block.end_offset;  // Fill left the size of its complete lines, carry included
      block.end_offset = offset;
    } catch (...) {
      filled_.Finish(std::current_exception());
      return;
    }
    if (outcome == Outcome::kNotUtf8) {
      found_not_utf8_ = true;
      filled_.Finish();
      return;
    }
    filled_.Push(&block);
  }
  filled_.Finish();
}

StreamedLines::Outcome StreamedLines::Fill(Block& block, std::string& carry) {
  block.lines.clear();
  block.Reserve(carry.size() + block_size_);
  std::memcpy(block.bytes.get(), carry.data(), carry.size());
  std::size_t size = carry.size();
  bool at_end = false;
  const char* end;
  for (;;) {
    char* const data = block.bytes.get();
    while (!at_end && size < block.capacity) {
      const std::size_t n = ReadSome(file_, path_, data + size, block.capacity - size);
      if (n == 0) at_end = true;
      size += n;
    }
    // A block begins at a line's start.
    LineLengthLimit(path_, lines_read_ + 1).Check(std::string_view(data, size));
    end = at_end ? data + size : EndOfCompleteLines(data, data + size);
    if (end != data || at_end) break;
    block.Reserve(2 * block.capacity);  // a line longer than the block
  }

  const char* const data = block.bytes.get();
  const std::string_view complete(data, static_cast<std::size_t>(end - data));
  carry.assign(end, static_cast<std::size_t>(data + size - end));
  block.end_offset = complete.size();
  // Complete lines end in a line break, which no UTF-8 sequence holds, so the file is valid
  // up to here exactly when every block so far is.
  if (!IsValidUtf8(complete)) return Outcome::kNotUtf8;

  LineSplitter splitter(complete);
  std::size_t count = 0;
  do {
    const std::size_t held = block.lines.size();
    block.lines.resize(held + 256);
    count = splitter.Next(block.lines.data() + held, 256);
    block.lines.resize(held + count);
  } while (count == 256);
  lines_read_ += block.lines.size();
  if (work_ != nullptr) work_->Prepare(block.lines, block.prepared);
  return at_end ? Outcome::kEnd : Outcome::kMore;
}

}  // namespace tamsel
