// Text or not: NUL bytes at the start, and the bytes no text encoding this reads can hold.
#include "util/text_check.h"

#include <sys/stat.h>

#include "util/errors.h"
#include "util/file_descriptor.h"
#include "util/text_encoding.h"

namespace tamsel {
namespace {

// Two bytes are enough to decide, so a file holding nothing but the mark counts as UTF-16, while
// an empty one does not.
bool HasUtf16Mark(std::string_view bytes) { return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"); }

}  // namespace

bool StartsAsText(std::string_view start) {
  // The mark is tested first because UTF-16 stores ASCII with a zero byte ("A" is 41 00 in
  // little-endian), which the NUL search would refuse. Empty input passes.
  return HasUtf16Mark(start) || start.substr(0, kTextCheckBlock).find('\0') == std::string_view::npos;
}

bool IsWindows1252Text(std::string_view bytes) {
  for (const char ch : bytes) {
    // Where char is signed, 0xE9 would be negative and be refused as a control without this cast.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20) {
      if (byte != '\t' && byte != '\n' && byte != '\f' && byte != '\r' && byte != 0x1A) return false;
    } else if (byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D) {
      // DEL, and the five bytes the code page maps to no character
      return false;
    }
  }
  return true;
}

bool IsTextFile(std::string_view bytes) {
  if (HasUtf16Mark(bytes)) return true;
  if (!StartsAsText(bytes)) return false;
  const std::string_view after_mark = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
  // Valid UTF-8 passes whatever controls it holds. The fallback sees the mark too, as three
  // ordinary characters, so EF BB BF 41 E9 fails the first test but passes the second.
  return IsValidUtf8(after_mark) || IsWindows1252Text(bytes);
}

namespace {

[[noreturn]] void ThrowNotText(std::string_view file_name) {
  throw FileError(std::string(file_name) + ": not an RW5 text file");
}

}  // namespace

void CheckTextFile(std::string_view bytes, std::string_view file_name) {
  if (!IsTextFile(bytes)) ThrowNotText(file_name);
}

void CheckStartsAsText(std::string_view start, std::string_view file_name) {
  if (!StartsAsText(start)) ThrowNotText(file_name);
}

std::string ReadFileStart(const std::string& path) {
  struct stat status {};
  const FileDescriptor file = OpenForReading(path, status);
  std::string start(kTextCheckBlock, '\0');
  std::size_t got = 0;
  while (got < start.size()) {
    // A read may give fewer bytes than asked, so only 0 means the end.
    const std::size_t n = ReadSome(file, path, start.data() + got, start.size() - got);
    if (n == 0) break;
    got += n;
  }
  // Without this cut, a short file's zero filling would make StartsAsText refuse it.
  start.resize(got);
  return start;
}

}  // namespace tamsel
