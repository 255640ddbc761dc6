// The diameter of a set of marks in the horizontal plane through their convex hull, and their
// range in height.
#include "engine/quality/spread.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tamsel {
namespace {

struct Planar {
  real e, n;
};

real Cross(const Planar& o, const Planar& a, const Planar& b) {
  return (a.e - o.e) * (b.n - o.n) - (a.n - o.n) * (b.e - o.e);
}

real Distance(const Planar& a, const Planar& b) { return std::hypot(a.e - b.e, a.n - b.n); }

// Counter-clockwise, without collinear points (monotone chain).
std::vector<Planar> Hull(std::vector<Planar> points) {
  std::sort(points.begin(), points.end(), [](const Planar& a, const Planar& b) {
    return a.e < b.e || (a.e == b.e && a.n < b.n);
  });
  points.erase(
      std::unique(
          points.begin(), points.end(), [](const Planar& a, const Planar& b) { return a.e == b.e && a.n == b.n; }),
      points.end());
  if (points.size() < 3) return points;
  std::vector<Planar> hull(2 * points.size());
  std::size_t k = 0;
  for (const Planar& p : points) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  const std::size_t lower = k + 1;
  for (std::size_t i = points.size() - 1; i-- > 0;) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  hull.resize(k - 1);
  return hull;
}

// Rotating calipers: for each edge the vertex farthest from it, advanced monotonically.
real Diameter(const std::vector<Planar>& hull) {
  const std::size_t h = hull.size();
  if (h < 2) return 0;
  if (h == 2) return Distance(hull[0], hull[1]);
  real best = 0;
  std::size_t j = 1;
  for (std::size_t i = 0; i < h; ++i) {
    const std::size_t next = (i + 1) % h;
    while (Cross(hull[i], hull[next], hull[(j + 1) % h]) > Cross(hull[i], hull[next], hull[j])) j = (j + 1) % h;
    best = std::max({best, Distance(hull[i], hull[j]), Distance(hull[next], hull[j])});
  }
  return best;
}

}  // namespace

Spread SpreadOf(std::span<const Enu> marks) {
  // Absurd input can give positions that are not finite; they have no place in a plane, and a
  // sort must not see them.
  std::vector<Planar> planar;
  planar.reserve(marks.size());
  real low = 0, high = 0;
  for (const Enu& m : marks) {
    if (!std::isfinite(m.e) || !std::isfinite(m.n) || !std::isfinite(m.u)) continue;
    low = planar.empty() ? m.u : std::min(low, m.u);
    high = planar.empty() ? m.u : std::max(high, m.u);
    planar.push_back({m.e, m.n});
  }
  Spread spread;
  if (planar.size() < 2) return spread;
  spread.vertical = high - low;
  spread.horizontal = Diameter(Hull(std::move(planar)));
  return spread;
}

}  // namespace tamsel
