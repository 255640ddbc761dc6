// Fundamental cycles of a breadth-first spanning forest of the vector network.
#include "engine/quality/loops.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string_view>

#include "engine/quality/disjoint_sets.h"
#include "engine/quality/frames.h"
#include "engine/quality/name_numbers.h"

namespace tamsel {
namespace {

// Nodes and edges numbered in 32 bits: the tables of the graph and of its forest are as long as
// the job has names and vectors, and filling them costs by their bytes.
using Index = std::uint32_t;
constexpr Index kNone = static_cast<Index>(-1);

struct Edge {
  Index from, to;  // nodes
  Index vector;    // index into Network::vectors
};

struct Graph {
  std::vector<std::string_view> names;
  std::vector<std::int64_t> point;  // a point of the network each node names, or kNoPoint
  std::vector<Edge> edges;
  // Adjacency, compressed: the edges at node n are incident[offset[n]] to incident[offset[n + 1]].
  std::vector<Index> offset, incident;
};

Graph BuildGraph(const Network& network, const NetworkNames& names) {
  Graph g;
  // A node for each name, numbered in the order the vectors first name it.
  std::vector<Index> node_of(names.numbers.size(), kNone);
  g.edges.reserve(network.vectors.size());
  g.names.reserve(names.numbers.size());
  g.point.reserve(names.numbers.size());
  auto node = [&](std::size_t number, std::int64_t point) -> std::size_t {
    Index& n = node_of[number];
    if (n == kNone) {
      n = static_cast<Index>(g.names.size());
      g.names.push_back(names.numbers.Name(number));
      g.point.push_back(point);
    } else if (g.point[n] == kNoPoint) {
      g.point[n] = point;
    }
    return n;
  };
  for (std::size_t i = 0; i < network.vectors.size(); ++i) {
    const NetworkVector& v = network.vectors[i];
    if (!TakesPartInLoops(v.kind)) continue;
    const std::size_t from = node(names.from[i], network.Point(v.from_point) ? v.from_point : kNoPoint);
    const std::size_t to = node(names.to[i], network.Point(v.to_point) ? v.to_point : kNoPoint);
    g.edges.push_back({static_cast<Index>(from), static_cast<Index>(to), static_cast<Index>(i)});
  }
  g.offset.assign(g.names.size() + 1, 0);
  for (const Edge& e : g.edges) {
    if (e.from == e.to) continue;  // a loop of its own, never part of the tree
    ++g.offset[e.from + 1];
    ++g.offset[e.to + 1];
  }
  std::partial_sum(g.offset.begin(), g.offset.end(), g.offset.begin());
  g.incident.resize(g.offset.back());
  std::vector<Index> fill(g.offset.begin(), g.offset.end() - 1);
  for (std::size_t k = 0; k < g.edges.size(); ++k) {
    const Edge& e = g.edges[k];
    if (e.from == e.to) continue;
    g.incident[fill[e.from]++] = k;
    g.incident[fill[e.to]++] = k;
  }
  return g;
}

// Whether a vector taking part joins two names the vectors before it joined already, or a name
// to itself. Most jobs radiate from their bases and close no loop: this tells them apart by
// the vectors' names alone, before the graph and its forest are built.
bool ClosesALoop(const Network& network, const NetworkNames& names) {
  DisjointSets joined(names.numbers.size());
  for (std::size_t i = 0; i < network.vectors.size(); ++i) {
    if (!TakesPartInLoops(network.vectors[i].kind)) continue;
    if (!joined.Unite(static_cast<std::uint32_t>(names.from[i]), static_cast<std::uint32_t>(names.to[i]))) return true;
  }
  return false;
}

struct Forest {
  std::vector<Index> parent_edge;  // kNone at a root
  std::vector<Index> depth;
  std::vector<bool> tree_edge;
};

// Each tree from the most connected node not yet reached, so that a base with its rovers
// sits at the root and the loops through it stay short.
Forest GrowForest(const Graph& g) {
  const std::size_t n = g.names.size();
  Forest f;
  f.parent_edge.assign(n, kNone);
  f.depth.assign(n, kNone);
  f.tree_edge.assign(g.edges.size(), false);
  // The nodes by falling degree, in the order of their numbers among equal degrees: a counting
  // sort, as stable as a stable sort.
  const auto degree = [&](std::size_t node) -> std::size_t { return g.offset[node + 1] - g.offset[node]; };
  std::size_t most = 0;
  for (std::size_t node = 0; node < n; ++node) most = std::max(most, degree(node));
  std::vector<std::size_t> at(most + 2, 0);
  for (std::size_t node = 0; node < n; ++node) ++at[most - degree(node) + 1];
  std::partial_sum(at.begin(), at.end(), at.begin());
  std::vector<Index> order(n);
  for (std::size_t node = 0; node < n; ++node) order[at[most - degree(node)]++] = static_cast<Index>(node);
  std::vector<Index> queue;
  queue.reserve(n);
  for (const std::size_t root : order) {
    if (f.depth[root] != kNone) continue;
    f.depth[root] = 0;
    queue.clear();
    queue.push_back(root);
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const std::size_t u = queue[head];
      for (std::size_t k = g.offset[u]; k < g.offset[u + 1]; ++k) {
        const std::size_t e = g.incident[k];
        const std::size_t w = g.edges[e].from == u ? g.edges[e].to : g.edges[e].from;
        if (f.depth[w] != kNone) continue;
        f.depth[w] = f.depth[u] + 1;
        f.parent_edge[w] = e;
        f.tree_edge[e] = true;
        queue.push_back(w);
      }
    }
  }
  return f;
}

std::size_t OtherEnd(const Edge& e, std::size_t node) { return e.from == node ? e.to : e.from; }

// The frame at each node's point, made when a loop first starts there: many loops start at
// one base, and a frame costs four extended sines.
class Frames {
 public:
  Frames(const Network& network, const Graph& g) : network_(network), g_(g), frames_(g.names.size()) {}

  // At the first node of the loop that names a point. Where none does (a network put together
  // without the points of its vectors: the pass gives every vector that takes part in loops its
  // two points), the loop has no place of its own and is read in the frame at latitude and
  // longitude 0.
  const LocalFrame& For(const std::vector<std::size_t>& nodes) {
    for (const std::size_t n : nodes) {
      if (const NetworkPoint* point = network_.Point(g_.point[n])) {
        if (!frames_[n]) frames_[n] = FrameAtGroundMark(*point);
        return *frames_[n];
      }
    }
    fallback_ = FrameAtPosition(Ecef{});
    return *fallback_;
  }

 private:
  const Network& network_;
  const Graph& g_;
  std::vector<std::optional<LocalFrame>> frames_;
  std::optional<LocalFrame> fallback_;
};

Loop MakeLoop(const Network& network, const Graph& g, Frames& frames, const std::vector<std::size_t>& nodes,
              const std::vector<std::size_t>& edges, const CheckOptions& options) {
  Loop loop;
  Ecef sum;
  loop.vectors.reserve(edges.size());
  loop.lines.reserve(edges.size());
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const Edge& e = g.edges[edges[k]];
    const NetworkVector& v = network.vectors[e.vector];
    const real sign = e.from == nodes[k] ? 1 : -1;
    sum.X += sign * v.written.X;
    sum.Y += sign * v.written.Y;
    sum.Z += sign * v.written.Z;
    loop.length += std::hypot(v.written.X, v.written.Y, v.written.Z);
    loop.vectors.push_back(static_cast<std::int64_t>(e.vector));
    loop.lines.push_back(v.line);
  }
  loop.points.reserve(nodes.size());
  for (const std::size_t n : nodes) loop.points.emplace_back(g.names[n]);
  loop.misclosure_enu = frames.For(nodes).Rotate(sum);
  loop.misclosure = std::hypot(sum.X, sum.Y, sum.Z);
  loop.ppm = loop.length > 0 ? loop.misclosure / loop.length * 1e6L : 0;
  loop.flagged = !(loop.misclosure <= options.loop_tolerance + options.loop_ppm * 1e-6L * loop.length);
  return loop;
}

}  // namespace

bool TakesPartInLoops(VectorKind kind) { return kind == VectorKind::kGroundMark || kind == VectorKind::kDerived; }

std::vector<Loop> CloseLoops(const Network& network, const CheckOptions& options) {
  return CloseLoops(network, NumberNetworkNames(network), options);
}

std::vector<Loop> CloseLoops(const Network& network, const NetworkNames& names, const CheckOptions& options) {
  if (!ClosesALoop(network, names)) return {};
  const Graph g = BuildGraph(network, names);
  const Forest f = GrowForest(g);
  Frames frames(network, g);
  std::vector<Loop> loops;
  std::vector<std::size_t> nodes, edges, down_nodes, down_edges;
  for (std::size_t k = 0; k < g.edges.size(); ++k) {
    if (f.tree_edge[k]) continue;
    const Edge& closing = g.edges[k];
    // From the closing vector's start along it to its end, up the tree from there to the
    // common ancestor, and down the tree back to the start.
    nodes.assign({closing.from});
    edges.assign({k});
    if (closing.from != closing.to) {
      std::size_t a = closing.to, b = closing.from;
      down_nodes.clear();
      down_edges.clear();
      nodes.push_back(a);
      while (f.depth[a] > f.depth[b]) {
        edges.push_back(f.parent_edge[a]);
        a = OtherEnd(g.edges[f.parent_edge[a]], a);
        nodes.push_back(a);
      }
      while (f.depth[b] > f.depth[a]) {
        down_edges.push_back(f.parent_edge[b]);
        b = OtherEnd(g.edges[f.parent_edge[b]], b);
        down_nodes.push_back(b);
      }
      while (a != b) {
        edges.push_back(f.parent_edge[a]);
        a = OtherEnd(g.edges[f.parent_edge[a]], a);
        nodes.push_back(a);
        down_edges.push_back(f.parent_edge[b]);
        b = OtherEnd(g.edges[f.parent_edge[b]], b);
        down_nodes.push_back(b);
      }
      // Both climbs end at the common ancestor. When the start is that ancestor the walk is
      // back at it already, and the start is not repeated; otherwise it goes down again.
      if (down_nodes.empty()) {
        nodes.pop_back();
      } else {
        down_nodes.pop_back();
        nodes.insert(nodes.end(), down_nodes.rbegin(), down_nodes.rend());
        edges.insert(edges.end(), down_edges.rbegin(), down_edges.rend());
      }
    }
    loops.push_back(MakeLoop(network, g, frames, nodes, edges, options));
  }
  return loops;
}

}  // namespace tamsel
