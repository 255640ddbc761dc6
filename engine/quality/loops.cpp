// Fundamental cycles of a breadth-first spanning forest of the vector network.
#include "engine/quality/loops.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "engine/quality/frames.h"
#include "engine/quality/precision_tests.h"

namespace tamsel {
namespace {

struct Edge {
  std::size_t from, to;  // nodes
  std::size_t vector;    // index into Network::vectors
};

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

struct Graph {
  std::vector<std::string_view> names;
  std::vector<std::int64_t> point;  // a point of the network each node names, or kNoPoint
  std::vector<Edge> edges;
  std::vector<std::vector<std::size_t>> incident;  // the edges at each node, in their order
};

Graph BuildGraph(const Network& network) {
  Graph g;
  // A node for each name, numbered in the order the vectors first name it.
  std::unordered_map<std::string_view, std::size_t> node_of;
  auto node = [&](std::string_view name, std::int64_t point) {
    const auto [at, added] = node_of.try_emplace(name, g.names.size());
    if (added) {
      g.names.push_back(name);
      g.point.push_back(point);
    } else if (g.point[at->second] == kNoPoint) {
      g.point[at->second] = point;
    }
    return at->second;
  };
  for (std::size_t i = 0; i < network.vectors.size(); ++i) {
    const NetworkVector& v = network.vectors[i];
    if (!TakesPartInLoops(v)) continue;
    const std::size_t from = node(v.from, network.Point(v.from_point) ? v.from_point : kNoPoint);
    const std::size_t to = node(v.to, network.Point(v.to_point) ? v.to_point : kNoPoint);
    g.edges.push_back({from, to, i});
  }
  g.incident.resize(g.names.size());
  for (std::size_t k = 0; k < g.edges.size(); ++k) {
    const Edge& e = g.edges[k];
    if (e.from == e.to) continue;  // a loop of its own, never part of the tree
    g.incident[e.from].push_back(k);
    g.incident[e.to].push_back(k);
  }
  return g;
}

struct Forest {
  std::vector<std::size_t> parent_edge;  // kNone at a root
  std::vector<std::size_t> depth;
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
  // The nodes by falling degree, in the order of their numbers among equal degrees.
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return g.incident[a].size() > g.incident[b].size();
  });
  std::deque<std::size_t> queue;
  for (const std::size_t root : order) {
    if (f.depth[root] != kNone) continue;
    f.depth[root] = 0;
    queue.push_back(root);
    while (!queue.empty()) {
      const std::size_t u = queue.front();
      queue.pop_front();
      for (const std::size_t e : g.incident[u]) {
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
              const std::vector<std::size_t>& edges, const CheckOptions& options, double chi_square_limit) {
  Loop loop;
  Ecef sum;
  // The covariance of the misclosure: the vectors' own, summed, whichever way each is walked.
  NetworkCovariance covariance;
  bool all_covariances = true;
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
    all_covariances = all_covariances && v.covariance_read;
    covariance.xx += v.covariance.xx;
    covariance.yy += v.covariance.yy;
    covariance.zz += v.covariance.zz;
    covariance.xy += v.covariance.xy;
    covariance.xz += v.covariance.xz;
    covariance.yz += v.covariance.yz;
    loop.vectors.push_back(static_cast<std::int64_t>(e.vector));
    loop.lines.push_back(v.line);
  }
  loop.points.reserve(nodes.size());
  for (const std::size_t n : nodes) loop.points.emplace_back(g.names[n]);
  loop.misclosure_enu = frames.For(nodes).Rotate(sum);
  loop.misclosure = std::hypot(sum.X, sum.Y, sum.Z);
  loop.ppm = loop.length > 0 ? loop.misclosure / loop.length * 1e6L : 0;
  if (all_covariances) {
    const double chi = NormalisedSquare(NetworkEcef::Of(sum), covariance);
    if (std::isfinite(chi)) {
      loop.precision_tested = true;
      loop.chi_square = chi;
      loop.chi_square_limit = chi_square_limit;
      loop.flagged_by_precision = chi > chi_square_limit;
    }
  }
  loop.flagged = !(loop.misclosure <= options.loop_tolerance + options.loop_ppm * 1e-6L * loop.length) ||
                 loop.flagged_by_precision;
  return loop;
}

}  // namespace

bool TakesPartInLoops(const NetworkVector& vector) {
  return std::isfinite(vector.written.X) && std::isfinite(vector.written.Y) && std::isfinite(vector.written.Z);
}

std::vector<Loop> CloseLoops(const Network& network, const CheckOptions& options) {
  const Graph g = BuildGraph(network);
  const Forest f = GrowForest(g);
  Frames frames(network, g);
  const double chi_square_limit = Chi2Limit(3, static_cast<double>(options.precision_level));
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
    loops.push_back(MakeLoop(network, g, frames, nodes, edges, options, chi_square_limit));
  }
  return loops;
}

}  // namespace tamsel
