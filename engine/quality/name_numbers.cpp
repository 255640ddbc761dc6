// Linear probing over a power-of-two table kept at most half full.
#include "engine/quality/name_numbers.h"

#include <cstring>
#include <string>

namespace tamsel {

namespace {

template <typename Word>
Word Load(const char* p) {
  Word word = 0;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// A name's bytes eight at a time (a short name's in one word read from both of its ends), each
// word folded in by one product, then mixed so that the low bits a table of a power of two uses
// depend on every byte: point names are short, and a hash of a byte at a time costs more than
// the whole look-up around it.
std::size_t HashOf(std::string_view name) {
  const char* const begin = name.data();
  const std::size_t size = name.size();
  std::uint64_t hash = 0x9e3779b97f4a7c15ULL ^ size;
  const auto fold = [&hash](std::uint64_t word) {
    hash = (hash ^ word) * 0xff51afd7ed558ccdULL;
    hash ^= hash >> 32;
  };
  if (size >= 8) {
    for (std::size_t at = 0; at + 8 < size; at += 8) fold(Load<std::uint64_t>(begin + at));
    fold(Load<std::uint64_t>(begin + size - 8));  // the last eight, overlapping the word before
  } else if (size >= 4) {
    fold(Load<std::uint32_t>(begin) | std::uint64_t{Load<std::uint32_t>(begin + size - 4)} << 32);
  } else if (size > 0) {
    const auto byte = [begin](std::size_t at) { return std::uint64_t{static_cast<unsigned char>(begin[at])}; };
    fold(byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16);
  }
  hash *= 0x9e3779b97f4a7c15ULL;
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

}  // namespace

NameNumbers::NameNumbers(std::size_t expected) {
  std::size_t slots = 16;
  while (slots < 2 * expected) slots *= 2;
  slots_.assign(slots, 0);
  names_.reserve(expected);
  hashes_.reserve(expected);
}

std::size_t NameNumbers::Number(std::string_view name) {
  const std::size_t hash = HashOf(name);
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

NetworkNames NumberNetworkNames(const Network& network) {
  NetworkNames names{NameNumbers(network.points.size()), {}, {}, {}};
  names.point.reserve(network.points.size());
  for (const NetworkPoint& p : network.points) names.point.push_back(names.numbers.Number(network.Name(p.name)));
  const auto end = [&](NetworkName name, std::int64_t index) {
    const NetworkPoint* point = network.Point(index);
    return point && network.SameName(point->name, name) ? names.point[static_cast<std::size_t>(index)]
                                                        : names.numbers.Number(network.Name(name));
  };
  names.from.reserve(network.vectors.size());
  names.to.reserve(network.vectors.size());
  for (const NetworkVector& v : network.vectors) {
    names.from.push_back(end(v.from, v.from_point));
    names.to.push_back(end(v.to, v.to_point));
  }
  return names;
}

}  // namespace tamsel
