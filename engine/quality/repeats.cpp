// Repeat groups by putting the marks' feet on the ellipsoid into cells, so that marks over one
// another (a wrong rod height) fall in one cell however far apart in height.
#include "engine/quality/repeats.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>

#include "engine/quality/disjoint_sets.h"
#include "engine/quality/spread.h"
#include "geodesy/ellipsoid.h"

namespace tamsel {
namespace {

// The search for marks near one another works in the network's double precision: a nanometre
// is ample for a search radius of centimetres.
struct Xyz {
  double x = 0, y = 0, z = 0;
  bool operator==(const Xyz&) const = default;
};

struct Cell {
  std::int64_t x = 0, y = 0, z = 0;
  bool operator==(const Cell&) const = default;
};

struct CellHash {
  std::size_t operator()(const Cell& c) const {
    const std::hash<std::int64_t> hash;
    std::size_t h = hash(c.x);
    for (const std::int64_t part : {c.y, c.z}) h = h * 1000003 ^ hash(part);
    return h;
  }
};

Xyz ToXyz(const NetworkEcef& p) { return {p.X, p.Y, p.Z}; }

// Whether two ground marks lie within radius of each other horizontally: their difference less
// its part along up.
bool WithinHorizontally(const Xyz& from, const Xyz& to, const Xyz& up, double radius) {
  const Xyz d{to.x - from.x, to.y - from.y, to.z - from.z};
  const double along = d.x * up.x + d.y * up.y + d.z * up.z;
  const double x = d.x - along * up.x, y = d.y - along * up.y, z = d.z - along * up.z;
  return x * x + y * y + z * z <= radius * radius;
}

// The up axis at a ground mark, as the ellipsoid's gradient there: the mark's coordinates
// over the squares of the axes (WGS84's and GRS80's shapes differ by a tenth of a millimetre).
// It leans from the normal through the mark's foot by less than a millionth of a radian below a
// few kilometres of height, which moves a mark's foot by millimetres against cells of four
// times the search radius, and a horizontal distance of a few centimetres by less than a
// micrometre.
struct UpAxes {
  double a2 = 0, b2 = 0;  // 1 / a^2 and 1 / b^2

  UpAxes() {
    real a = 0, b = 0, e = 0, e2 = 0;
    WGS84Params(a, b, e, e2);
    a2 = static_cast<double>(1 / (a * a));
    b2 = static_cast<double>(1 / (b * b));
  }
  Xyz At(const Xyz& mark) const {
    const Xyz gradient{mark.x * a2, mark.y * a2, mark.z * b2};
    const double length = std::sqrt(gradient.x * gradient.x + gradient.y * gradient.y + gradient.z * gradient.z);
    if (!(length > 0)) return {0, 0, 1};
    const double scale = 1 / length;
    return {gradient.x * scale, gradient.y * scale, gradient.z * scale};
  }
};

constexpr std::size_t kNoMark = static_cast<std::size_t>(-1);

// A distinct mark: the first point whose ground mark has this foot on the ellipsoid.
struct Mark {
  Xyz foot;
  Cell cell;
  std::size_t point = 0;  // in Network::points
};

}  // namespace

std::vector<RepeatGroup> FindRepeatGroups(const Network& network, const CheckOptions& options) {
  const std::vector<NetworkPoint>& points = network.points;
  const double radius = static_cast<double>(std::max<real>(0, options.repeat_search_radius));
  // How far apart along an axis the feet of two marks within the radius can lie: the radius a
  // little widened, as a mark's distance from another measured at the ellipsoid is shorter or
  // longer than at the marks' height by the height over the earth's radius. In cells of four
  // times that, a mark finds every mark within the radius in its own cell and those across the
  // edges it lies within reach of: along each axis one cell, or two.
  const double reach = radius * 1.01 + 1e-6;
  const double cell_size = 4 * reach;
  const UpAxes up_axes;
  // Beyond this a cell's number is no longer exact in a double.
  constexpr double kLargestCell = 9e15;

  // Marks on one normal (the same foot) are one mark, the first of them in the order of the
  // points; only it looks around, so that a crowd on one spot (positions that did not read,
  // all at 0, 0) costs no pairs. The marks of a cell are chained from the cell's first.
  std::vector<Mark> marks;
  std::vector<std::size_t> next_in_cell;  // per mark: the next one in its cell, or kNoMark
  std::vector<std::size_t> mark_of(points.size(), kNoMark);
  std::unordered_map<Cell, std::size_t, CellHash> first_in_cell;
  first_in_cell.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const NetworkPoint& p = points[i];
    // A mark or height that is not finite (or beyond a double) gives a foot that is not, which
    // takes no cell.
    const Xyz mark = ToXyz(p.ground_mark);
    const Xyz up = up_axes.At(mark);
    const Xyz foot{mark.x - p.gm_h * up.x, mark.y - p.gm_h * up.y, mark.z - p.gm_h * up.z};
    const double cx = std::floor(foot.x / cell_size), cy = std::floor(foot.y / cell_size),
                 cz = std::floor(foot.z / cell_size);
    if (!(std::fabs(cx) <= kLargestCell && std::fabs(cy) <= kLargestCell && std::fabs(cz) <= kLargestCell)) continue;
    const Cell cell{static_cast<std::int64_t>(cx), static_cast<std::int64_t>(cy), static_cast<std::int64_t>(cz)};
    const auto [first, added] = first_in_cell.try_emplace(cell, marks.size());
    std::size_t m = added ? kNoMark : first->second;
    while (m != kNoMark && !(marks[m].foot == foot)) m = next_in_cell[m];
    if (m != kNoMark) {
      mark_of[i] = m;
      continue;
    }
    mark_of[i] = marks.size();
    // Put first in its cell's chain: the chain then runs from the latest to the earliest.
    next_in_cell.push_back(added ? kNoMark : first->second);
    first->second = marks.size();
    marks.push_back({foot, cell, i});
  }

  // Each distinct mark tests, with its own up axis, the later marks in the cells within its
  // reach: every pair near enough is tested once, from the earlier of the two.
  DisjointSets sets(marks.size());
  for (std::size_t k = 0; k < marks.size(); ++k) {
    const Mark& mark = marks[k];
    const Xyz at = ToXyz(points[mark.point].ground_mark);
    const Xyz up = up_axes.At(at);
    // Along an axis: its own cell, and the one across an edge the foot lies within reach of.
    const auto span = [&](double foot, std::int64_t cell) {
      const double start = static_cast<double>(cell) * cell_size;
      return std::pair<std::int64_t, std::int64_t>{foot - reach < start ? cell - 1 : cell,
                                                   foot + reach >= start + cell_size ? cell + 1 : cell};
    };
    const auto [x0, x1] = span(mark.foot.x, mark.cell.x);
    const auto [y0, y1] = span(mark.foot.y, mark.cell.y);
    const auto [z0, z1] = span(mark.foot.z, mark.cell.z);
    for (std::int64_t x = x0; x <= x1; ++x) {
      for (std::int64_t y = y0; y <= y1; ++y) {
        for (std::int64_t z = z0; z <= z1; ++z) {
          const auto near = first_in_cell.find({x, y, z});
          if (near == first_in_cell.end()) continue;
          // The chain runs from the latest mark to the earliest.
          for (std::size_t m = near->second; m != kNoMark && m > k; m = next_in_cell[m]) {
            if (WithinHorizontally(at, ToXyz(points[marks[m].point].ground_mark), up, radius)) sets.Unite(k, m);
          }
        }
      }
    }
  }

  // How many points each set holds; those of two or more are the groups, their members in the
  // order of the points.
  std::vector<std::size_t> points_in(marks.size(), 0);
  for (const std::size_t m : mark_of) {
    if (m != kNoMark) ++points_in[sets.Find(m)];
  }
  std::vector<std::size_t> group_of(marks.size(), kNoMark);
  std::vector<std::vector<std::size_t>> members;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (mark_of[i] == kNoMark) continue;
    const std::size_t root = sets.Find(mark_of[i]);
    if (points_in[root] < 2) continue;
    if (group_of[root] == kNoMark) {
      group_of[root] = members.size();
      members.emplace_back();
    }
    members[group_of[root]].push_back(i);
  }
  std::vector<RepeatGroup> groups;
  for (std::vector<std::size_t>& of_group : members) {
    // In the order of their lines, which is that of the points unless the network was put
    // together otherwise.
    std::stable_sort(of_group.begin(), of_group.end(), [&](std::size_t a, std::size_t b) {
      return points[a].line < points[b].line;
    });
    RepeatGroup& group = groups.emplace_back();
    for (const std::size_t i : of_group) {
      group.members.push_back({static_cast<std::int64_t>(i), points[i].name, points[i].line});
    }
    const Spread spread = SpreadOfPoints(network, of_group);
    group.horizontal = spread.horizontal;
    group.vertical = spread.vertical;
    group.flagged =
        spread.horizontal > options.repeat_horizontal_tolerance || spread.vertical > options.repeat_vertical_tolerance;
  }
  std::stable_sort(groups.begin(), groups.end(), [](const RepeatGroup& a, const RepeatGroup& b) {
    return a.members.front().line < b.members.front().line;
  });
  return groups;
}

std::vector<std::string> RepeatGroup::Names() const {
  std::vector<std::string> names;
  for (const RepeatMember& m : members) names.push_back(m.name);
  return names;
}

std::vector<std::int64_t> RepeatGroup::Lines() const {
  std::vector<std::int64_t> lines;
  for (const RepeatMember& m : members) lines.push_back(m.line);
  return lines;
}

}  // namespace tamsel
