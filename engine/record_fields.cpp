// Record kinds, field codes and comma-separated fields of one RW5 line.
#include "engine/record_fields.h"

#include "engine/field_index.h"
#include "util/text.h"

namespace tamsel {
namespace {

// The text after the first `count` characters (code points) of text.
std::string_view DropChars(std::string_view text, int count) {
  std::size_t pos = 0;
  for (int i = 0; i < count && pos < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF7) length = 4;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xC0 && lead <= 0xDF) length = 2;
    pos += std::min(length, text.size() - pos);
  }
  return text.substr(pos);
}

bool CodeMatches(std::string_view field, char upper0, char upper1) {
  return field.size() >= 2 && AsciiUpper(field[0]) == upper0 && AsciiUpper(field[1]) == upper1;
}

}  // namespace

bool StartsWith(std::string_view prefix, std::string_view text) {
  return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}

FieldIndex::FieldIndex(std::string_view line) {
  // The first three characters go whatever they are: the kind and its comma for
  // two-letter kinds, "GPS" for rover records (leaving an empty first field).
  std::string_view rest = DropChars(line, 3);
  while (!rest.empty()) {
    const RawToken token = NextRawToken(rest, ",");
    // A quoted field begins with a quote and so never matches a code.
    if (!token.quoted && token.text.size() >= 2) fields_.push_back(token.text);
  }
}

std::string_view FieldIndex::Get(std::string_view code) const {
  if (code.size() != 2) return {};
  const char upper0 = AsciiUpper(code[0]);
  const char upper1 = AsciiUpper(code[1]);
  for (std::string_view field : fields_) {
    if (CodeMatches(field, upper0, upper1)) return field.substr(2);
  }
  return {};
}

std::string RecordField(std::string_view line, std::string_view code) {
  return std::string(FieldIndex(line).Get(code));
}

int SplitFields(std::string_view line, tSA& fields) {
  fields.clear();
  std::string_view rest = line;
  while (!rest.empty()) fields.push_back(ExtractToken(rest, ","));
  return static_cast<int>(fields.size()) - 1;
}

}  // namespace tamsel
