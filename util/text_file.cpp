// Reading and writing the program's text files: encodings, line ends, atomic replacement.
#include "text_file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"
#include "file_descriptor.h"
#include "large_buffer.h"
#include "line_breaks.h"
#include "paths.h"
#include "text_file_testing.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamsel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// ---- UTF-8 ----------------------------------------------------------------------------

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Length of the well-formed UTF-8 sequence at text[pos] (1 to 4), or 0 when the bytes there
// are not one: overlong forms, surrogates and values above U+10FFFF are refused.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos, char32_t* cp_out) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  const std::size_t left = text.size() - pos;
  if (lead < 0x80) {
    *cp_out = lead;
    return 1;
  }
  std::size_t length;
  char32_t cp;
  unsigned char low = 0x80;  // bounds of the second byte, narrowed to refuse bad forms
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (left < length) return 0;
  if (byte(pos + 1) < low || byte(pos + 1) > high) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  *cp_out = cp;
  return length;
}

// Length of the run of ASCII bytes at the front of text; the files this reads are mostly
// ASCII, so runs are skipped 32 bytes at a time where the processor allows it.
std::size_t AsciiRunLength(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
#if defined(__SSE2__)
  for (; end - p >= 32; p += 32) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    if (_mm_movemask_epi8(_mm_or_si128(low, high)) != 0) break;
  }
#endif
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
  return static_cast<std::size_t>(p - begin);
}

// Calls emit(code point) for each character of text; a malformed byte gives U+FFFD.
template <typename Emit>
void ForEachCodePoint(std::string_view text, Emit emit) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp;
    const std::size_t length = Utf8SequenceLength(text, pos, &cp);
    if (length == 0) {
      emit(kReplacement);
      ++pos;
    } else {
      emit(cp);
      pos += length;
    }
  }
}

std::string ReplaceMalformedUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&](char32_t cp) { AppendUtf8(out, cp); });
  return out;
}

// ---- Windows-1252 -----------------------------------------------------------------------

// 0x80 to 0x9F. The five bytes the code page leaves undefined stand for the C1 control of
// the same value, so that any byte decodes and encodes back to itself.
constexpr std::array<char16_t, 32> kCp1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string DecodeWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (std::size_t pos = 0; pos < bytes.size();) {
    // Runs of ASCII, most of a survey file, are the same in both.
    const std::size_t ascii = AsciiRunLength(bytes.substr(pos));
    out.append(bytes.substr(pos, ascii));
    pos += ascii;
    if (pos == bytes.size()) break;
    const auto b = static_cast<unsigned char>(bytes[pos++]);
    AppendUtf8(out, b < 0xA0 ? kCp1252High[b - 0x80] : b);
  }
  return out;
}

char EncodeWindows1252Char(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
    if (kCp1252High[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

std::string EncodeWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t ascii = AsciiRunLength(utf8.substr(pos));
    out.append(utf8.substr(pos, ascii));
    pos += ascii;
    if (pos == utf8.size()) break;
    char32_t cp;
    const std::size_t length = Utf8SequenceLength(utf8, pos, &cp);
    // A malformed byte stands for U+FFFD, which the code page cannot hold.
    out += length == 0 ? '?' : EncodeWindows1252Char(cp);
    pos += length == 0 ? 1 : length;
  }
  return out;
}

// ---- UTF-16 -----------------------------------------------------------------------------

std::string DecodeUtf16(std::string_view bytes, bool big_endian) {
  const auto unit = [&](std::size_t i) -> char16_t {
    const auto b0 = static_cast<unsigned char>(bytes[2 * i]);
    const auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
    return static_cast<char16_t>(big_endian ? (b0 << 8) | b1 : (b1 << 8) | b0);
  };
  const std::size_t count = bytes.size() / 2;
  std::string out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const char16_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
      const char16_t next = unit(i + 1);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : char32_t{u});
  }
  return out;
}

std::string EncodeUtf16(std::string_view utf8, bool big_endian) {
  std::string out;
  out.reserve(2 * utf8.size() + 2);
  const auto put = [&](char32_t u) {
    const char hi = static_cast<char>((u >> 8) & 0xFF);
    const char lo = static_cast<char>(u & 0xFF);
    if (big_endian) {
      out += hi;
      out += lo;
    } else {
      out += lo;
      out += hi;
    }
  };
  put(0xFEFF);
  ForEachCodePoint(utf8, [&](char32_t cp) {
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  });
  return out;
}

// ---- Line ends --------------------------------------------------------------------------

// Calls on_line(line) for every line of text.
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine on_line) {
  LineSplitter lines(text);
  for (std::string_view line; lines.Next(line);) on_line(line);
}

// ---- Files ------------------------------------------------------------------------------

// Bytes a file may take before its writes fail, for the tests; -1 for no limit. Read by the
// threads that write.
std::atomic<std::int64_t> g_write_failure_after{-1};

// Writes all of bytes to a file that already holds `written`; 0 or the errno value of the
// failure.
int WriteAll(int fd, std::string_view bytes, std::uint64_t written) {
  std::size_t done = 0;
  std::size_t limit = bytes.size();
  if (const std::int64_t failure_after = g_write_failure_after.load(); failure_after >= 0) {
    const auto room = static_cast<std::uint64_t>(failure_after);
    limit = std::min<std::uint64_t>(limit, room > written ? room - written : 0);
  }
  while (done < limit) {
    const ssize_t n = ::write(fd, bytes.data() + done, limit - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return done < bytes.size() ? ENOSPC : 0;
}

// The process's umask, read without changing it where the kernel tells it.
mode_t CurrentUmask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      if (std::strncmp(line, "Umask:", 6) == 0) {
        std::fclose(status);
        return static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8) & 0777);
      }
    }
    std::fclose(status);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

}  // namespace

namespace {

// How a file's bytes decode: the encoding, the bytes of a byte-order mark in front, and
// whether what follows must be converted to become UTF-8 or already is UTF-8.
struct Decoding {
  TextEncoding encoding = TextEncoding::Utf8;
  std::size_t mark = 0;
  bool convert = false;
};

// known_valid: whether all of bytes is valid UTF-8, when that is known already. A UTF-8
// byte-order mark is a whole character, so it does not change the answer for the rest.
Decoding Classify(std::string_view bytes, std::string_view file_name, std::optional<bool> known_valid = {}) {
  const auto valid_from = [&](std::size_t start) {
    return known_valid ? *known_valid : IsValidUtf8(bytes.substr(start));
  };
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    return {TextEncoding::Utf8Bom, 3, !valid_from(3)};
  }
  const bool le = bytes.starts_with("\xFF\xFE");
  if (le || bytes.starts_with("\xFE\xFF")) {
    if (bytes.size() % 2 != 0) {
      const std::string cause = "not a valid UTF-16 text file (odd number of bytes)";
      throw FileError(file_name.empty() ? cause : std::string(file_name) + ": " + cause);
    }
    return {le ? TextEncoding::Utf16LE : TextEncoding::Utf16BE, 2, true};
  }
  if (valid_from(0)) return {TextEncoding::Utf8, 0, false};
  return {TextEncoding::Windows1252, 0, true};
}

// The UTF-8 text of the bytes after the mark, for a decoding that converts.
std::string Convert(std::string_view bytes, const Decoding& decoding) {
  const std::string_view rest = bytes.substr(decoding.mark);
  switch (decoding.encoding) {
    case TextEncoding::Utf8Bom:
      return ReplaceMalformedUtf8(rest);
    case TextEncoding::Utf16LE:
      return DecodeUtf16(rest, false);
    case TextEncoding::Utf16BE:
      return DecodeUtf16(rest, true);
    case TextEncoding::Utf8:
    case TextEncoding::Windows1252:
      break;
  }
  return DecodeWindows1252(rest);
}

}  // namespace

DecodedText DecodeText(std::string bytes, std::string_view file_name) {
  const Decoding decoding = Classify(bytes, file_name);
  DecodedText result;
  result.encoding = decoding.encoding;
  if (decoding.convert) {
    result.utf8 = Convert(bytes, decoding);
  } else {
    bytes.erase(0, decoding.mark);
    result.utf8 = std::move(bytes);
  }
  return result;
}

DecodedBytes DecodeText(FileBytes bytes, std::string_view file_name) {
  const Decoding decoding = Classify(bytes.view(), file_name, bytes.valid_utf8_);
  DecodedBytes result;
  result.encoding_ = decoding.encoding;
  if (decoding.convert) {
    result.converted_ = Convert(bytes.view(), decoding);
    result.is_converted_ = true;
  } else {
    result.mark_ = decoding.mark;
    result.bytes_ = std::move(bytes);
  }
  return result;
}

bool IsValidUtf8(std::string_view text) {
  std::size_t pos = 0;
  const std::size_t size = text.size();
  while (pos < size) {
    pos += AsciiRunLength(text.substr(pos));
    if (pos >= size) break;
    char32_t cp;
    const std::size_t length = Utf8SequenceLength(text, pos, &cp);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(CountLines(text));  // one allocation: large files hold millions of lines
  ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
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

std::string EncodeText(std::string_view utf8, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8:
      return std::string(utf8);
    case TextEncoding::Utf8Bom:
      return "\xEF\xBB\xBF" + std::string(utf8);
    case TextEncoding::Utf16LE:
      return EncodeUtf16(utf8, false);
    case TextEncoding::Utf16BE:
      return EncodeUtf16(utf8, true);
    case TextEncoding::Windows1252:
      return EncodeWindows1252(utf8);
  }
  return std::string(utf8);
}

TextEncoding OutputEncodingFor(TextEncoding input_encoding) {
  return input_encoding == TextEncoding::Windows1252 ? TextEncoding::Windows1252 : TextEncoding::Utf8;
}

namespace {

// Reads the whole file into storage.Grow(capacity), which keeps the bytes read so far and
// returns where they stand; returns the number of bytes read.
template <class Storage>
std::size_t ReadWholeFile(const std::string& path, Storage& storage) {
  struct stat st {};
  const FileDescriptor fd = OpenForReading(path, st);

  // The size from fstat sizes the buffer; reading on to the end also serves files whose
  // size the system does not know in advance (pipes, /proc).
  std::size_t capacity = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 65536;
  std::size_t done = 0;
  char* data = storage.Grow(capacity);
  for (;;) {
    if (done == capacity) {
      capacity *= 2;
      data = storage.Grow(capacity);
    }
    const std::size_t n = ReadSome(fd, path, data + done, std::min(capacity - done, Storage::kReadSize));
    if (n == 0) break;
    done += n;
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

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path) {
  if (path.empty()) ThrowFileError(path, "no file name given");

  // A link is followed, so that the file it names is replaced and the link stays.
  target_ = path;
  struct stat lst {};
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target_ = resolved;
      std::free(resolved);
    }
  }

  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) ThrowFileError(path, "is a folder");
  if (exists && !S_ISREG(st.st_mode)) ThrowFileError(path, "is not a regular file");
  if (!ExtractFileName(target_).size()) ThrowFileError(path, "names a folder, not a file");

  temp_ = ExtractFilePath(target_) + "." + ExtractFileName(target_) + ".XXXXXX";
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) {
    temp_.clear();
    ThrowFileError(path, ErrnoText(errno));
  }
  if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    // Only root may give a file away; for everyone else the new file is simply theirs.
    // Before fchmod, because a change of owner clears the set-id bits.
    [[maybe_unused]] const int ignored = ::fchown(fd_, st.st_uid, st.st_gid);
  }
  const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (::fchmod(fd_, mode) != 0) Fail(errno);
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

void AtomicFileWriter::Fail(int error) {
  Discard();
  ThrowFileError(path_, ErrnoText(error));
}

void AtomicFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) ThrowFileError(path_, "already closed");
  if (const int error = WriteAll(fd_, bytes, written_)) Fail(error);
  written_ += bytes.size();
}

void AtomicFileWriter::StartWriteback() noexcept {
  if (fd_ < 0 || written_ == writeback_started_) return;
  // Only a request: a failure shows again, and is reported, at the flush.
  static_cast<void>(::sync_file_range(fd_,
                                      static_cast<off64_t>(writeback_started_),
                                      static_cast<off64_t>(written_ - writeback_started_),
                                      SYNC_FILE_RANGE_WRITE));
  writeback_started_ = written_;
}

void AtomicFileWriter::Commit() {
  if (fd_ < 0) ThrowFileError(path_, "already closed");
  if (::fdatasync(fd_) != 0) Fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
  temp_.clear();

  // Makes the rename itself durable; a failure here no longer endangers the old file.
  const std::string folder = ExtractFilePath(target_);
  const int dir_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
}

void WriteFileAtomically(const std::string& path, std::span<const std::string_view> pieces) {
  AtomicFileWriter writer(path);
  // A megabyte at a time, the disk started on each: the flush before the rename then has
  // little left to wait for.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  for (std::string_view bytes : pieces) {
    while (bytes.size() > kPiece) {
      writer.Write(bytes.substr(0, kPiece));
      writer.StartWriteback();
      bytes.remove_prefix(kPiece);
    }
    writer.Write(bytes);
  }
  writer.Commit();
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  WriteFileAtomically(path, std::span<const std::string_view>(&bytes, 1));
}

void SetWriteFailureForTesting(std::optional<std::size_t> bytes_before_failure) {
  g_write_failure_after = bytes_before_failure ? static_cast<std::int64_t>(*bytes_before_failure) : -1;
}

}  // namespace tamsel
