// The JSON writer: the library's layout and its number and text forms, written as they come.
#include "engine/quality/json_writer.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "engine/quality/plain_decimals.h"

namespace tamsel {
namespace {

constexpr std::size_t kPiece = std::size_t{1} << 16;

// Text the library writes as it stands, between quotes: printable ASCII without a quote or a
// backslash. Anything else is escaped, and invalid UTF-8 replaced, by the library itself.
bool WrittenAsItStands(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
  }
  return true;
}

}  // namespace

JsonWriter::JsonWriter(std::function<void(std::string_view)> write) : write_(std::move(write)) {}

void JsonWriter::Flush() {
  if (out_.empty()) return;
  write_(out_);
  out_.clear();
}

void JsonWriter::Gathered() {
  // A piece for each member of the document, and within its lists one every so many entries.
  if (levels_.size() <= 1 || out_.size() >= kPiece) Flush();
}

void JsonWriter::Indent(std::size_t depth) { out_.append(2 * depth, ' '); }

void JsonWriter::StartValue() {
  if (levels_.empty() || levels_.back().object) return;
  Level& array = levels_.back();
  out_ += array.empty ? "\n" : ",\n";
  array.empty = false;
  Indent(levels_.size());
}

void JsonWriter::Key(std::string_view name) {
  if (levels_.size() == 1) Flush();
  Level& object = levels_.back();
  out_ += object.empty ? "\n" : ",\n";
  object.empty = false;
  Indent(levels_.size());
  String(name);
  out_ += ": ";
}

void JsonWriter::Begin(char open, bool object) {
  StartValue();
  out_ += open;
  levels_.push_back({object, true});
}

void JsonWriter::End(char close) {
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (!empty) {
    out_ += '\n';
    Indent(levels_.size());
  }
  out_ += close;
  Gathered();
}

void JsonWriter::BeginObject() { Begin('{', true); }
void JsonWriter::EndObject() { End('}'); }
void JsonWriter::BeginArray() { Begin('[', false); }
void JsonWriter::EndArray() { End(']'); }

void JsonWriter::String(std::string_view text) {
  StartValue();
  if (WrittenAsItStands(text)) {
    out_ += '"';
    out_ += text;
    out_ += '"';
  } else {
    out_ += nlohmann::ordered_json(text).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
}

void JsonWriter::Number(double value) {
  StartValue();
  if (!std::isfinite(value)) {
    out_ += "null";
    return;
  }
  // The library's own shortest form of the number, and where that has an exponent, the same
  // value in fixed point.
  char shortest[64];
  const char* end = nlohmann::detail::to_chars(shortest, shortest + sizeof shortest, value);
  const std::string_view text(shortest, static_cast<std::size_t>(end - shortest));
  if (text.find_first_of("eE") == std::string_view::npos) {
    out_ += text;
    return;
  }
  char fixed[400];
  const auto written = std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed);
  out_.append(fixed, written.ptr);
}

void JsonWriter::Integer(std::int64_t value) {
  StartValue();
  char text[24];
  const auto written = std::to_chars(text, text + sizeof text, value);
  out_.append(text, written.ptr);
}

void JsonWriter::Bool(bool value) {
  StartValue();
  out_ += value ? "true" : "false";
}

void JsonWriter::Strings(const std::vector<std::string>& texts) {
  BeginArray();
  for (const std::string& text : texts) String(text);
  EndArray();
}

void JsonWriter::Integers(const std::vector<std::int64_t>& values) {
  BeginArray();
  for (const std::int64_t value : values) Integer(value);
  EndArray();
}

void JsonWriter::Value(const nlohmann::ordered_json& value) {
  StartValue();
  std::string text = PlainDecimals(value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  // At this depth: no text of it holds a line break of its own, which the dump writes as "\n".
  const std::string indent(2 * levels_.size(), ' ');
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    text.insert(at + 1, indent);
  }
  out_ += text;
}

}  // namespace tamsel
