// Pieces by a union of the vectors' ends; positions carried breadth first, so that each is
// carried along the fewest vectors from a point that has one.
#include "engine/adjustment/network_pieces.h"

#include <cstddef>
#include <deque>
#include <numeric>
#include <utility>

namespace tamsel {
namespace {

// Numbers the points that the vectors name, groups them into connected pieces and gives each
// reachable point an approximate position. FindPieces first has Add number the ends, then joins
// them in a union-find whose roots Root looks up, while listing for each point the steps to its
// neighbours. Carry then spreads positions along those steps, first from all the seeds together
// and afterwards from extra seeds where points are still without one.
int Root(std::vector<int>& parent, int i) {
  while (parent[static_cast<std::size_t>(i)] != i) {
    // Points i at its grandparent on the way up, which shortens the path for later lookups.
    parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
    i = parent[static_cast<std::size_t>(i)];
  }
  return i;
}

int Add(NetworkPieces& pieces, const std::string& name) {
  // The size before the insertion is the new point's index, so names[index[name]] == name holds as
  // long as both grow only here.
  const auto [at, added] = pieces.index.try_emplace(name, static_cast<int>(pieces.names.size()));
  if (added) pieces.names.push_back(name);
  return at->second;
}

// One step along a vector: the neighbour and the sign of the vector seen from here.
struct Step {
  int to;
  std::size_t vector;
  double sign;
};

void Carry(const std::vector<const VectorObservation*>& vectors, const std::vector<std::vector<Step>>& steps,
           std::deque<int>& queue, NetworkPieces& pieces) {
  while (!queue.empty()) {
    const int at = queue.front();
    queue.pop_front();
    for (const Step& step : steps[static_cast<std::size_t>(at)]) {
      const auto to = static_cast<std::size_t>(step.to);
      // A position is never replaced, so seeds keep their own, and loops in the network cannot
      // make the walk run forever.
      if (pieces.positioned[to]) continue;
      // With A at X = 100 and a vector A to B of dX = 5, B gets 105; from B the sign is -1, and A
      // would get 100.
      pieces.approximate[to] = pieces.approximate[static_cast<std::size_t>(at)] + step.sign * vectors[step.vector]->d;
      pieces.positioned[to] = true;
      queue.push_back(step.to);
    }
  }
}

}  // namespace

NetworkPieces FindPieces(const std::vector<const VectorObservation*>& vectors,
                         const std::unordered_map<std::string, Eigen::Vector3d>& seeds,
                         const std::unordered_map<std::string, Eigen::Vector3d>& extra_seeds) {
  NetworkPieces pieces;
  std::vector<std::pair<int, int>> ends;
  ends.reserve(vectors.size());
  for (const VectorObservation* vector : vectors) {
    const int from = Add(pieces, vector->from);
    const int to = Add(pieces, vector->to);
    ends.emplace_back(from, to);
  }
  const std::size_t n = pieces.names.size();
  std::vector<int> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<std::vector<Step>> steps(n);
  for (std::size_t v = 0; v < ends.size(); ++v) {
    const auto [from, to] = ends[v];
    const int a = Root(parent, from), b = Root(parent, to);
    // The lower index must stay the root, as the numbering below relies on it.
    if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    steps[static_cast<std::size_t>(from)].push_back({to, v, 1.0});
    steps[static_cast<std::size_t>(to)].push_back({from, v, -1.0});
  }
  // Roots are the lowest index of their piece, so pieces are numbered by first appearance.
  pieces.piece.assign(n, -1);
  std::vector<int> number(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    const auto root = static_cast<std::size_t>(Root(parent, static_cast<int>(i)));
    // For vectors A-B, C-D and B-E the roots are 0, 0, 2, 2, 0 in the order A, B, C, D, E, which
    // gives pieces 0, 0, 1, 1, 0.
    if (number[root] < 0) number[root] = pieces.piece_count++;
    pieces.piece[i] = number[root];
  }

  pieces.approximate.assign(n, Eigen::Vector3d::Zero());
  pieces.positioned.assign(n, false);
  std::deque<int> queue;
  // All seeds are queued before the first Carry, so a point is reached from the nearest one,
  // counted in vectors.
  for (std::size_t i = 0; i < n; ++i) {
    const auto seed = seeds.find(pieces.names[i]);
    if (seed == seeds.end()) continue;
    pieces.approximate[i] = seed->second;
    pieces.positioned[i] = true;
    queue.push_back(static_cast<int>(i));
  }
  Carry(vectors, steps, queue, pieces);
  for (std::size_t i = 0; i < n; ++i) {
    if (pieces.positioned[i]) continue;
    const auto seed = extra_seeds.find(pieces.names[i]);
    if (seed == extra_seeds.end()) continue;
    pieces.approximate[i] = seed->second;
    pieces.positioned[i] = true;
    queue.push_back(static_cast<int>(i));
    // Carried at once, so a second extra seed in the same piece finds its point positioned and is
    // passed over. Points no seed reaches stay at zero with positioned false; check that before
    // using approximate.
    Carry(vectors, steps, queue, pieces);
  }
  return pieces;
}

}  // namespace tamsel
