// Linear probing over a power-of-two table kept at most half full.
#include "engine/quality/name_numbers.h"

#include <functional>

namespace tamsel {

NameNumbers::NameNumbers(std::size_t expected) {
  std::size_t slots = 16;
  while (slots < 2 * expected) slots *= 2;
  slots_.assign(slots, 0);
  names_.reserve(expected);
  hashes_.reserve(expected);
}

std::size_t NameNumbers::Number(std::string_view name) {
  const std::size_t hash = std::hash<std::string_view>{}(name);
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at] != 0) {
    const std::size_t number = slots_[at] - 1;
    if (hashes_[number] == hash && names_[number] == name) return number;
    at = (at + 1) & mask;
  }
  const std::size_t number = names_.size();
  names_.push_back(name);
  hashes_.push_back(hash);
  slots_[at] = static_cast<std::uint32_t>(number + 1);
  if (2 * names_.size() > slots_.size()) Grow();
  return number;
}

void NameNumbers::Grow() {
  slots_.assign(2 * slots_.size(), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t number = 0; number < names_.size(); ++number) {
    std::size_t at = hashes_[number] & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = static_cast<std::uint32_t>(number + 1);
  }
}

}  // namespace tamsel
