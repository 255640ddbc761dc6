// What the readers of the kinds that read ahead gave for one run of lines, on the thread that
// read the run ahead of the pass: for each line a reader took, the kind and its value.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace tamsel {

class RecordCache {
 public:
  struct Entry {
    std::uint32_t line;  // the line's index in its run
    std::uint32_t kind;  // the kind's index in the dispatch table
    std::size_t at;      // where its value stands
  };

  // Keeps the storage for the next run.
  void Clear() {
    entries_.clear();
    used_ = 0;
    debug_texts_.clear();
  }

  // Values are plain data (numbers, and views into the lines or the debug texts), so they
  // are kept as bytes, whatever their kind. Added in line order: the value made by `make`,
  // built where it is kept.
  template <class Value, class Make>
  void Add(std::size_t line, std::size_t kind, Make&& make) {
    static_assert(std::is_trivially_copyable_v<Value> && alignof(Value) <= alignof(Slot));
    const std::size_t at = used_;
    const std::size_t end = at + (sizeof(Value) + sizeof(Slot) - 1) / sizeof(Slot);
    if (slots_.size() < end) slots_.resize(std::max(end, 2 * slots_.size()));
    ::new (static_cast<void*>(slots_.data() + at)) Value(make());
    used_ = end;
    entries_.push_back({static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(kind), at});
  }

  const std::vector<Entry>& entries() const { return entries_; }
  // The value of an entry whose kind's value is Value.
  template <class Value>
  const Value& ValueOf(const Entry& entry) const {
    return *std::launder(reinterpret_cast<const Value*>(slots_.data() + entry.at));
  }

  // Texts the readers prepared for the debug information (PreparedText).
  std::string& debug_texts() { return debug_texts_; }
  const std::string& debug_texts() const { return debug_texts_; }

 private:
  struct alignas(16) Slot {
    unsigned char bytes[16];
  };

  std::vector<Entry> entries_;
  std::vector<Slot> slots_;  // the values, then room for more
  std::size_t used_ = 0;
  std::string debug_texts_;
};

}  // namespace tamsel
