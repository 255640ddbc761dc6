// Dense numbers for point names, in the order they are first met, for the checks that join
// the network's points and vectors by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/quality/network.h"

namespace tamsel {

// An open-addressing table in one array: a node per name, as a standard hash map keeps, would
// cost an allocation for every point of a job of tens of thousands.
class NameNumbers {
 public:
  // expected: about how many names will be met; the table grows past it.
  explicit NameNumbers(std::size_t expected = 0);

  // The name's number, a new one when it is met first. The name's text must outlive the table.
  std::size_t Number(std::string_view name);
  std::size_t size() const { return names_.size(); }
  std::string_view Name(std::size_t number) const { return names_[number]; }

 private:
  void Grow();

  std::vector<std::uint32_t> slots_;  // 1 + a name's number; 0 where free
  std::vector<std::string_view> names_;
  std::vector<std::size_t> hashes_;  // of each name, for growing without hashing again
};

// The number of every point's name and of both ends of every vector, in one table, so that
// the checks joining points and vectors by name, or looking at each name once, hash each name
// once. A vector's end that names its point as the point itself is named takes the point's
// number without hashing.
struct NetworkNames {
  NameNumbers numbers;
  std::vector<std::size_t> point;     // per point of the network
  std::vector<std::size_t> from, to;  // per vector
};
NetworkNames NumberNetworkNames(const Network& network);

}  // namespace tamsel
