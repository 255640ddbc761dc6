// The fields of one record, split once, looked up by code. A field is a two-letter code and its
// value ("PN101": "PN", "101"); the line's first three characters go whatever they are, and the
// rest is split at commas as ExtractToken takes it, quote-aware, each field trimmed first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tamsel {

// Views into the line it was built from; the line must outlive it. The fields of a usual
// record stay in a small array inside the index, so building one allocates nothing.
class FieldIndex {
 public:
  explicit FieldIndex(std::string_view line);
  FieldIndex(const FieldIndex&) = delete;
  FieldIndex& operator=(const FieldIndex&) = delete;

  // The value of the first field whose first two characters equal code without regard to
  // ASCII case; empty when there is none.
  std::string_view Get(std::string_view code) const;

 private:
  // A field that can match a code: its code upper-cased into one number, and its value.
  struct Field {
    std::uint16_t code;
    const char* value;
    std::size_t size;
  };
  static constexpr std::size_t kInline = 16;

  void Add(std::string_view field);
  // Kept apart so that the usual path stays small.
  [[gnu::noinline]] void AddMore(const Field& entry);

  Field inline_[kInline];  // the first fields; only the first count_ are set
  std::size_t count_ = 0;
  std::vector<Field> more_;  // the rest of a record with very many fields
};

}  // namespace tamsel
