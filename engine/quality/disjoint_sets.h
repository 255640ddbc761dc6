// Disjoint sets of dense indices (union by size or weight, path halving): which marks lie together, and
// whether the vectors close a loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace tamsel {

// Indices of 32 bits: the tables are as long as the job has points or names, and filling them
// costs by their bytes.
class DisjointSets {
 public:
  explicit DisjointSets(std::size_t n) : DisjointSets(std::vector<std::uint32_t>(n, 1)) {}
  // Each index weighing as given: a set's Weight() is then the sum of its members' weights.
  explicit DisjointSets(std::vector<std::uint32_t> weights) : parent_(weights.size()), size_(std::move(weights)) {
    std::iota(parent_.begin(), parent_.end(), std::uint32_t{0});
  }
  std::uint32_t Find(std::uint32_t i) {
    while (parent_[i] != i) {
      parent_[i] = parent_[parent_[i]];
      i = parent_[i];
    }
    return i;
  }
  // Of the set whose root is given.
  std::uint32_t Weight(std::uint32_t root) const { return size_[root]; }
  // False when a and b were in one set already.
  bool Unite(std::uint32_t a, std::uint32_t b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return false;
    if (size_[a] < size_[b]) std::swap(a, b);
    parent_[b] = a;
    size_[a] += size_[b];
    return true;
  }

 private:
  std::vector<std::uint32_t> parent_;
  std::vector<std::uint32_t> size_;
};

}  // namespace tamsel
