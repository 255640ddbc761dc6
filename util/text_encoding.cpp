// Text encodings: UTF-8, its byte-order mark, UTF-16 either way round, and Windows-1252.
#include "util/text_encoding.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "util/errors.h"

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

}  // namespace

namespace detail {

// known_valid: whether all of bytes is valid UTF-8, when that is known already. A UTF-8
// byte-order mark is a whole character, so it does not change the answer for the rest.
Decoding Classify(std::string_view bytes, std::string_view file_name, std::optional<bool> known_valid) {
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

}  // namespace detail

using detail::Classify;
using detail::Convert;
using detail::Decoding;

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

}  // namespace tamsel
