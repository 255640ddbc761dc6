// Reading a whole file, its size known or not, with the fewest copies and fills.
#include "util/file_reading.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <sys/stat.h>

#include "util/file_descriptor.h"
#include "util/large_buffer.h"
#include "util/line_length_limit.h"

namespace tamsel {
namespace {

// Reads the whole file into storage.Grow(capacity), which keeps the bytes read so far and
// returns where they stand; returns the number of bytes read. A line longer than any record
// stops it (ThrowLineTooLong).
template <class Storage>
std::size_t ReadWholeFile(const std::string& path, Storage& storage) {
  struct stat st {};
  const FileDescriptor fd = OpenForReading(path, st);

  // The size from fstat sizes the buffer; reading on to the end also serves files whose
  // size the system does not know in advance (pipes, /proc).
  std::size_t capacity = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 65536;
  std::size_t done = 0;
  char* data = storage.Grow(capacity);
  LineLengthLimit limit(path);
  for (;;) {
    if (done == capacity) {
      capacity *= 2;
      data = storage.Grow(capacity);
    }
    const std::size_t n = ReadSome(fd, path, data + done, std::min(capacity - done, Storage::kReadSize));
    if (n == 0) break;
    done += n;
    limit.Check(std::string_view(data, done));
    storage.Filled(done);
  }
  storage.Finished(done);
  return done;
}

// Fills the whole of its storage before reading into it (a string cannot grow without), so
// the pages are mapped first, at once.
char* GrowString(std::string& bytes, std::size_t capacity) {
  if (capacity > bytes.capacity()) {
    bytes.reserve(capacity);
    PrepareLargeBuffer(bytes.data(), bytes.capacity());
  }
  bytes.resize(capacity);
  return bytes.data();
}

struct StringStorage {
  static constexpr std::size_t kReadSize = std::numeric_limits<std::size_t>::max();
  std::string& bytes;
  char* Grow(std::size_t capacity) { return GrowString(bytes, capacity); }
  void Filled(std::size_t) {}
  void Finished(std::size_t) {}
};

// A string read a megabyte at a time, each piece handed on as soon as it is read.
struct PieceByPieceStorage {
  static constexpr std::size_t kReadSize = std::size_t{1} << 20;
  std::string& bytes;
  const std::function<void(std::string_view)>& on_piece;
  std::size_t handed = 0;
  char* Grow(std::size_t capacity) { return GrowString(bytes, capacity); }
  void Filled(std::size_t done) {
    on_piece(std::string_view(bytes.data() + handed, done - handed));
    handed = done;
  }
  void Finished(std::size_t) {}
};

// Grown with realloc, which neither zero-fills nor copies more than it must. Read a piece
// at a time, each piece checked for UTF-8 while it is still in the processor's cache rather
// than in a second pass over the whole file.
struct MallocStorage {
  static constexpr std::size_t kReadSize = std::size_t{256} << 10;
  char* data = nullptr;
  std::size_t checked = 0;  // the bytes before this are valid UTF-8, unless valid is false
  bool valid = true;

  // Checks up to just after the last ASCII byte near the end: no UTF-8 sequence holds one,
  // so the text is valid exactly when the pieces on both sides of it are. A piece with no
  // ASCII byte near its end is checked with the next.
  void Filled(std::size_t done) {
    if (!valid) return;
    std::size_t end = done;
    while (end > checked && done - end < 64 && static_cast<unsigned char>(data[end - 1]) >= 0x80) --end;
    if (end == checked || static_cast<unsigned char>(data[end - 1]) >= 0x80) return;
    valid = IsValidUtf8(std::string_view(data + checked, end - checked));
    checked = end;
  }
  void Finished(std::size_t done) {
    if (valid && checked < done) valid = IsValidUtf8(std::string_view(data + checked, done - checked));
    checked = done;
  }
  char* Grow(std::size_t capacity) {
    char* const grown = static_cast<char*>(std::realloc(data, capacity));
    if (grown == nullptr) throw std::bad_alloc();
    data = grown;
    PrepareLargeBuffer(data, capacity);
    return data;
  }
};

}  // namespace

void FileBytes::Free::operator()(char* data) const noexcept { std::free(data); }

std::string ReadFileBytes(const std::string& path) {
  std::string bytes;
  StringStorage storage{bytes};
  bytes.resize(ReadWholeFile(path, storage));
  return bytes;
}

std::string ReadFileBytes(const std::string& path, const std::function<void(std::string_view)>& on_piece) {
  std::string bytes;
  PieceByPieceStorage storage{bytes, on_piece};
  bytes.resize(ReadWholeFile(path, storage));
  return bytes;
}

FileBytes ReadFileBuffer(const std::string& path) {
  MallocStorage storage;
  FileBytes result;
  try {
    result.size_ = ReadWholeFile(path, storage);
    result.valid_utf8_ = storage.valid;
  } catch (...) {
    std::free(storage.data);
    throw;
  }
  result.data_.reset(storage.data);
  return result;
}

DecodedBytes DecodeText(FileBytes bytes, std::string_view file_name) {
  const detail::Decoding decoding = detail::Classify(bytes.view(), file_name, bytes.valid_utf8_);
  DecodedBytes result;
  result.encoding_ = decoding.encoding;
  if (decoding.convert) {
    result.converted_ = detail::Convert(bytes.view(), decoding);
    result.is_converted_ = true;
  } else {
    result.mark_ = decoding.mark;
    result.bytes_ = std::move(bytes);
  }
  return result;
}

}  // namespace tamsel
