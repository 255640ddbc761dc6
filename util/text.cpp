// Tokens, character filters and padding for UTF-8 text.
#include "util/text.h"

#include <algorithm>

#include "util/line_breaks.h"

namespace tamsel {
namespace {

constexpr std::string_view kDefaultDelimiters = " ;,\t";

bool IsTrimmed(char ch) { return static_cast<unsigned char>(ch) <= 0x20; }

// Length in bytes of the UTF-8 sequence that starts with lead; 1 for stray bytes, so
// that walking malformed text always advances.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The next character of text from pos: its lead byte and the continuation bytes that follow
// it, as many as the lead announces. A byte that begins no character stands alone, so that
// walking malformed text takes it one byte at a time and never swallows what follows.
std::string_view CharFrom(std::string_view text, std::size_t pos) {
  const std::size_t length = std::min(SequenceLength(static_cast<unsigned char>(text[pos])), text.size() - pos);
  std::size_t size = 1;
  while (size < length && (static_cast<unsigned char>(text[pos + size]) & 0xC0) == 0x80) ++size;
  return text.substr(pos, size);
}

// Removes the first character (code point) of text, if there is one.
void DropFirstChar(std::string_view& text) {
  if (!text.empty()) text.remove_prefix(CharFrom(text, 0).size());
}

}  // namespace

std::string_view Trim(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && IsTrimmed(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && IsTrimmed(text[last - 1])) --last;
  return text.substr(first, last - first);
}

void TrimInPlace(std::string& text) {
  const std::string_view trimmed = Trim(text);
  if (trimmed.size() == text.size()) return;
  const std::size_t offset = static_cast<std::size_t>(trimmed.data() - text.data());
  text.erase(offset + trimmed.size());
  text.erase(0, offset);
}

char AsciiUpper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

std::string AsciiUpper(std::string_view text) {
  std::string result(text);
  for (char& ch : result) ch = AsciiUpper(ch);
  return result;
}

std::string AsciiLower(std::string_view text) {
  std::string result(text);
  for (char& ch : result) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return result;
}

RawToken NextRawToken(std::string_view& source, std::string_view delimiters) {
  if (delimiters.empty()) delimiters = kDefaultDelimiters;
  source = Trim(source);
  if (source.empty()) return {};

  const char open = source.front();
  if (open == '"' || open == '\'') {
    source.remove_prefix(1);
    const std::size_t close = source.find(open);
    if (close == std::string_view::npos) {  // unclosed: the rest, without its quote
      RawToken token{source, false};
      source = {};
      return token;
    }
    // The character after a closing quote goes with it whatever it is (in well-formed input
    // the delimiter), and goes whole: a multi-byte character leaves none of its bytes behind.
    if (close == 0) {
      // Two double quotes give the two-character token and drop the quote and what
      // follows it; two single quotes give the empty token and drop only the quote.
      source.remove_prefix(1);
      if (open == '"') {
        DropFirstChar(source);
        return {{}, true};
      }
      return {};
    }
    RawToken token{source.substr(0, close), true};
    source.remove_prefix(close + 1);
    DropFirstChar(source);
    return token;
  }

  // The first delimiter of the set that occurs at all decides, wherever the others stand.
  std::size_t at = std::string_view::npos;
  for (char delimiter : delimiters) {
    at = source.find(delimiter);
    if (at != std::string_view::npos) break;
  }
  if (at == std::string_view::npos) {
    RawToken token{source, false};
    source = {};
    return token;
  }
  RawToken token{source.substr(0, at), false};
  source.remove_prefix(at + 1);
  return token;
}

std::string RawToken::str() const {
  if (!quoted) return std::string(text);
  std::string result;
  result.reserve(text.size() + 2);
  result += '"';
  result += text;
  result += '"';
  return result;
}

std::string ExtractToken(std::string_view& source, std::string_view delimiters) {
  return NextRawToken(source, delimiters).str();
}

std::string ExtractToken(std::string& source, std::string_view delimiters) {
  std::string_view rest = source;
  std::string token = NextRawToken(rest, delimiters).str();
  source = std::string(rest);
  return token;
}

std::string KeepOnlyChars(std::string_view text, std::string_view allowed) {
  const std::string upper_allowed = AsciiUpper(allowed);
  std::string result;
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::string_view ch = CharFrom(text, pos);
    const bool keep = ch.size() == 1 ? upper_allowed.find(AsciiUpper(ch[0])) != std::string::npos
                                     : upper_allowed.find(ch) != std::string::npos;
    if (keep) result += ch;
    pos += ch.size();
  }
  return result;
}

std::string ReplaceAll(std::string text, std::string_view pattern, std::string_view replacement) {
  if (pattern.empty() || replacement.find(pattern) != std::string_view::npos) return text;
  // Every search starts again at the front. The text in front of a replacement held no
  // occurrence, so a new one can start at most pattern.size() - 1 characters before it.
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(pattern, from)) != std::string::npos;) {
    text.replace(at, pattern.size(), replacement);
    from = at >= pattern.size() - 1 ? at - (pattern.size() - 1) : 0;
  }
  return text;
}

std::size_t FindLineBreak(std::string_view text) {
  const char* const end = text.data() + text.size();
  const char* const found = detail::FindLineBreakIn(text.data(), end);
  return found == end ? std::string_view::npos : static_cast<std::size_t>(found - text.data());
}

std::size_t CharCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); pos += CharFrom(text, pos).size()) ++count;
  return count;
}

std::string PadLeft(std::string text, int width) {
  const std::size_t count = CharCount(text);
  if (width > 0 && count < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - count, ' ');
  }
  return text;
}

std::string CharAt(std::string_view text, long long index) {
  if (index < 1) return " ";
  long long position = 1;
  for (std::size_t pos = 0; pos < text.size(); ++position) {
    const std::string_view ch = CharFrom(text, pos);
    if (position == index) return std::string(ch);
    pos += ch.size();
  }
  return " ";
}

std::string FirstChar(std::string_view text) { return CharAt(text, 1); }

}  // namespace tamsel
