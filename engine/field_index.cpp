// The fields of one record, split once, looked up by code.
#include "engine/field_index.h"

#include <algorithm>
#include <cstdint>

#include "util/text.h"

namespace tamsel {
namespace {

// The text after the first `count` characters (code points) of text.
std::string_view DropChars(std::string_view text, int count) {
  std::size_t pos = 0;
  for (int i = 0; i < count && pos < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF7)
      length = 4;
    else if (lead >= 0xE0 && lead <= 0xEF)
      length = 3;
    else if (lead >= 0xC0 && lead <= 0xDF)
      length = 2;
    pos += std::min(length, text.size() - pos);
  }
  return text.substr(pos);
}

unsigned char UpperByte(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// Two characters, ASCII-upper-cased, as one number.
std::uint16_t CodeKey(char first, char second) {
  return static_cast<std::uint16_t>((UpperByte(first) << 8) | UpperByte(second));
}

bool IsBlankOrControl(char ch) { return static_cast<unsigned char>(ch) <= 0x20; }

}  // namespace

FieldIndex::FieldIndex(std::string_view line) {
  // The first three characters go whatever they are: the kind and its comma for
  // two-letter kinds, "GPS" for rover records (leaving an empty first field).
  // ExtractToken trims the rest before every field; only its front changes from one field to
  // the next, so its end is trimmed once here.
  std::string_view rest = Trim(DropChars(line, 3));
  while (!rest.empty()) {
    std::size_t start = 0;
    while (start < rest.size() && IsBlankOrControl(rest[start])) ++start;
    rest.remove_prefix(start);
    if (rest.empty()) break;
    if (rest.front() == '"' || rest.front() == '\'') {
      // A quoted field begins with a quote and so never matches a code; an unclosed one
      // loses its quote and may.
      const RawToken token = NextRawToken(rest, ",");
      if (!token.quoted && token.text.size() >= 2) Add(token.text);
      continue;
    }
    const std::size_t comma = rest.find(',');
    const std::string_view field = rest.substr(0, comma);
    rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
    if (field.size() >= 2) Add(field);
  }
}

void FieldIndex::Add(std::string_view field) {
  const std::uint16_t code = CodeKey(field[0], field[1]);
  if (count_ < kInline) {
    // Member by member: a field built on the stack and copied whole is read back with one
    // wide load from two narrower stores, which stalls the processor on every field.
    Field& slot = inline_[count_++];
    slot.code = code;
    slot.value = field.data() + 2;
    slot.size = field.size() - 2;
  } else {
    AddMore({code, field.data() + 2, field.size() - 2});
  }
}

void FieldIndex::AddMore(const Field& entry) { more_.push_back(entry); }

std::string_view FieldIndex::Get(std::string_view code) const {
  if (code.size() != 2) return {};
  const std::uint16_t key = CodeKey(code[0], code[1]);
  for (std::size_t i = 0; i < count_; ++i) {
    if (inline_[i].code == key) return {inline_[i].value, inline_[i].size};
  }
  for (const Field& field : more_) {
    if (field.code == key) return {field.value, field.size};
  }
  return {};
}

}  // namespace tamsel
