// A JSON document written as it is made, laid out as the JSON library's dump with an indent of
// two lays it out, its numbers in plain decimals: no value of the document is held whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tamsel {

class JsonWriter {
 public:
  // write takes the document's pieces in order: a member of the document at a time, a list
  // some tens of kilobytes at a time.
  explicit JsonWriter(std::function<void(std::string_view)> write);
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;
  ~JsonWriter() = default;  // hands nothing on: a write that failed is not tried again

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The next member's name, in an object.
  void Key(std::string_view name);

  void String(std::string_view text);
  void Number(double value);
  void Integer(std::int64_t value);
  void Bool(bool value);
  void Strings(const std::vector<std::string>& texts);
  void Integers(const std::vector<std::int64_t>& values);
  // A value the library built, for the parts of the report made as library values.
  void Value(const nlohmann::ordered_json& value);

  // Key and value at once.
  template <typename T>
  void Member(std::string_view name, const T& value) {
    Key(name);
    Put(value);
  }

  // Hands on what is gathered; the last call, at the document's end.
  void Flush();

 private:
  void Put(std::string_view text) { String(text); }
  void Put(const std::string& text) { String(text); }
  void Put(const char* text) { String(text); }
  void Put(double value) { Number(value); }
  void Put(bool value) { Bool(value); }
  void Put(std::int64_t value) { Integer(value); }
  void Put(int value) { Integer(value); }
  void Put(const std::vector<std::string>& texts) { Strings(texts); }
  void Put(const std::vector<std::int64_t>& values) { Integers(values); }

  // Before a value: its separator and indent in an array (a member's come with its key).
  void StartValue();
  void Begin(char open, bool object);
  void End(char close);
  void Indent(std::size_t depth);
  void Gathered();

  struct Level {
    bool object = false;
    bool empty = true;
  };
  std::function<void(std::string_view)> write_;
  std::string out_;
  std::vector<Level> levels_;
};

}  // namespace tamsel
