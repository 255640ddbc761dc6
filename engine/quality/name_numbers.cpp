// Linear probing over a power-of-two table kept at most half full.
#include "engine/quality/name_numbers.h"

#include <string>

namespace tamsel {

namespace {

// FNV-1a over the bytes, then mixed so that the low bits a table of a power of two uses depend
// on every byte: point names are short, and a general hash of a string costs more than the
// whole look-up around it.
std::size_t HashOf(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  hash ^= hash >> 32;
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
