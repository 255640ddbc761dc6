// The points a list of vectors joins, numbered by name, the connected pieces they form, and
// an approximate position for each: the file's where it gives one, else carried along the
// vectors from a point that has one.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <Eigen/Core>

#include "engine/adjustment/observations.h"

namespace tamsel {

struct NetworkPieces {
  std::vector<std::string> names;  // by point index, in the order the vectors first name them
  std::unordered_map<std::string, int> index;
  std::vector<int> piece;  // by point: its piece, numbered by first appearance
  int piece_count = 0;
  std::vector<Eigen::Vector3d> approximate;  // by point
  std::vector<bool> positioned;              // by point: whether it has an approximate position

  int IndexOf(const std::string& name) const {
    const auto at = index.find(name);
    return at == index.end() ? -1 : at->second;
  }
};

// vectors: only those to be adjusted. seeds: the positions to carry from, by name; a piece
// none of them reaches is carried from extra_seeds (e.g. its control), if any of those lies in it.
NetworkPieces FindPieces(const std::vector<const VectorObservation*>& vectors,
                         const std::unordered_map<std::string, Eigen::Vector3d>& seeds,
                         const std::unordered_map<std::string, Eigen::Vector3d>& extra_seeds);

}  // namespace tamsel
