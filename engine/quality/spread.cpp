// The diameter of a set of marks in the horizontal plane through their convex hull, and their
// range in height.
#include "engine/quality/spread.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/quality/frames.h"

namespace tamsel {
namespace {

struct Planar {
  double e, n;
};

double Cross(const Planar& o, const Planar& a, const Planar& b) {
  return (a.e - o.e) * (b.n - o.n) - (a.n - o.n) * (b.e - o.e);
}

// The longest of the pairs that pairs() hands its argument, or 0 for none. Distances are
// compared by their squares and the root is taken once, as hypot costs more than the rest of a
// pair; by hypot only where a square overflows, so that absurd offsets still give their
// distance.
template <typename Pairs>
double Widest(Pairs pairs) {
  double best = 0;
  bool overflowed = false;
  pairs([&](const Planar& a, const Planar& b) {
    const double e = a.e - b.e, n = a.n - b.n;
    const double squared = e * e + n * n;
    best = std::max(best, squared);
    overflowed = overflowed || squared > std::numeric_limits<double>::max();
  });
  if (!overflowed) return std::sqrt(best);
  double widest = 0;
  pairs([&](const Planar& a, const Planar& b) { widest = std::max(widest, std::hypot(a.e - b.e, a.n - b.n)); });
  return widest;
}

// Counter-clockwise, without collinear points (monotone chain): points sorted and made
// unique in place, the hull written to hull (room for twice as many as the points); returns
// how many points the hull has.
std::size_t Hull(std::span<Planar> points, Planar* hull) {
  std::sort(points.begin(), points.end(), [](const Planar& a, const Planar& b) {
    return a.e < b.e || (a.e == b.e && a.n < b.n);
  });
  const std::size_t n = static_cast<std::size_t>(
      std::unique(
          points.begin(), points.end(), [](const Planar& a, const Planar& b) { return a.e == b.e && a.n == b.n; }) -
      points.begin());
  if (n < 3) {
    std::copy(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n), hull);
    return n;
  }
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  const std::size_t lower = k + 1;
  for (std::size_t i = n - 1; i-- > 0;) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  return k - 1;
}

// Rotating calipers: for each edge the vertex farthest from it, advanced monotonically.
double Diameter(std::span<const Planar> hull) {
  const std::size_t h = hull.size();
  if (h < 2) return 0;
  if (h == 2) return Widest([&](auto pair) { pair(hull[0], hull[1]); });
  return Widest([&](auto pair) {
    std::size_t j = 1;
    for (std::size_t i = 0; i < h; ++i) {
      const std::size_t next = (i + 1) % h;
      while (Cross(hull[i], hull[next], hull[(j + 1) % h]) > Cross(hull[i], hull[next], hull[j])) j = (j + 1) % h;
      pair(hull[i], hull[j]);
      pair(hull[next], hull[j]);
    }
  });
}

}  // namespace

Spread SpreadOf(std::span<const NetworkEnu> marks) {
  std::vector<Planar> planar;
  double low = 0, high = 0;
  for (const NetworkEnu& m : marks) {
    if (!std::isfinite(m.e) || !std::isfinite(m.n) || !std::isfinite(m.u)) continue;
    low = planar.empty() ? m.u : std::min(low, m.u);
    high = planar.empty() ? m.u : std::max(high, m.u);
    planar.push_back({m.e, m.n});
  }
  Spread spread;
  if (planar.size() < 2) return spread;
  spread.vertical = high - low;
  std::vector<Planar> hull(2 * planar.size());
  hull.resize(Hull(planar, hull.data()));
  spread.horizontal = Diameter(hull);
  return spread;
}

Spread SpreadOfPoints(const Network& network, std::span<const std::size_t> points) {
  if (points.empty()) return {};
  const NetworkPoint& first = network.points[points.front()];
  const NetworkAxes axes = AxesAt(first);
  std::vector<NetworkEnu> offsets;
  for (const std::size_t i : points) offsets.push_back(axes.Rotate(network.points[i].ground_mark - first.ground_mark));
  return SpreadOf(offsets);
}

}  // namespace tamsel
