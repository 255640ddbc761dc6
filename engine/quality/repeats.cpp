// Repeat groups by putting the marks' feet on the ellipsoid into cells, so that marks over one
// another (a wrong rod height) fall in one cell however far apart in height.
#include "engine/quality/repeats.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <unordered_map>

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
    return hash(c.x) ^ (hash(c.y) * 31) ^ (hash(c.z) * 961);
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

// The up axis at a ground mark, as the ellipsoid's gradient there. It leans from the normal
// through the mark's foot by less than a millionth of a radian below a few kilometres of
// height, which moves a mark's foot by millimetres against cells of the search radius, and a
// horizontal distance of a few centimetres by less than a micrometre. WGS84's and GRS80's
// shapes differ by a tenth of a millimetre.
Xyz UpAt(const Xyz& mark) {
  real a = 0, b = 0, e = 0, e2 = 0;
  WGS84Params(a, b, e, e2);
  const auto a2 = static_cast<double>(1 / (a * a)), b2 = static_cast<double>(1 / (b * b));
  const Xyz gradient{mark.x * a2, mark.y * a2, mark.z * b2};
  const double length = std::sqrt(gradient.x * gradient.x + gradient.y * gradient.y + gradient.z * gradient.z);
  if (!(length > 0)) return {0, 0, 1};
  return {gradient.x / length, gradient.y / length, gradient.z / length};
}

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
  // longer than at the marks' height by the height over the earth's radius. With cells of that
  // size, a mark finds every mark within the radius in its own cell and the 26 around it.
  const double cell_size = radius * 1.01 + 1e-6;
  // Beyond this a cell's number is no longer exact in a double.
  constexpr double kLargestCell = 9e15;

  // Marks on one normal (the same foot) are one mark, the first of them in the order of the
  // points; only it looks around, so that a crowd on one spot (positions that did not read,
  // all at 0, 0) costs no pairs.
  std::vector<Mark> marks;
  std::vector<std::size_t> mark_of(points.size(), kNoMark);
  std::unordered_map<Cell, std::vector<std::size_t>, CellHash> cells;  // the marks in each cell
  for (std::size_t i = 0; i < points.size(); ++i) {
    const NetworkPoint& p = points[i];
    // A mark or height that is not finite (or beyond a double) gives a foot that is not, which
    // takes no cell.
    const Xyz mark = ToXyz(p.ground_mark);
    const Xyz up = UpAt(mark);
    const Xyz foot{mark.x - p.gm_h * up.x, mark.y - p.gm_h * up.y, mark.z - p.gm_h * up.z};
    const double cx = std::floor(foot.x / cell_size), cy = std::floor(foot.y / cell_size),
                 cz = std::floor(foot.z / cell_size);
    if (!(std::fabs(cx) <= kLargestCell && std::fabs(cy) <= kLargestCell && std::fabs(cz) <= kLargestCell)) continue;
    const Cell cell{static_cast<std::int64_t>(cx), static_cast<std::int64_t>(cy), static_cast<std::int64_t>(cz)};
    std::vector<std::size_t>& in_cell = cells[cell];
    const auto same =
        std::find_if(in_cell.begin(), in_cell.end(), [&](std::size_t m) { return marks[m].foot == foot; });
    if (same != in_cell.end()) {
      mark_of[i] = *same;
      continue;
    }
    mark_of[i] = marks.size();
    in_cell.push_back(marks.size());
    marks.push_back({foot, cell, i});
  }

  // Each distinct mark tests, with its own up axis, the later marks in its cell and the cells
  // around it: every pair near enough is tested once, from the earlier of the two.
  DisjointSets sets(marks.size());
  for (std::size_t k = 0; k < marks.size(); ++k) {
    const Xyz at = ToXyz(points[marks[k].point].ground_mark);
    const Xyz up = UpAt(at);
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        for (std::int64_t dz = -1; dz <= 1; ++dz) {
          const auto near = cells.find({marks[k].cell.x + dx, marks[k].cell.y + dy, marks[k].cell.z + dz});
          if (near == cells.end()) continue;
          for (const std::size_t m : near->second) {
            if (m <= k) continue;
            if (WithinHorizontally(at, ToXyz(points[marks[m].point].ground_mark), up, radius)) {
              sets.Unite(k, m);
            }
          }
        }
      }
    }
  }

  // Members by set, in the order of the points; the sets of two or more points are the groups.
  std::unordered_map<std::size_t, std::vector<std::size_t>> members_of;
  std::vector<std::size_t> roots;  // in the order of their first points
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (mark_of[i] == kNoMark) continue;
    const std::size_t root = sets.Find(mark_of[i]);
    std::vector<std::size_t>& members = members_of[root];
    if (members.empty()) roots.push_back(root);
    members.push_back(i);
  }
  std::vector<RepeatGroup> groups;
  for (const std::size_t root : roots) {
    std::vector<std::size_t>& members = members_of[root];
    if (members.size() < 2) continue;
    // In the order of their lines, which is that of the points unless the network was put
    // together otherwise.
    std::stable_sort(
        members.begin(), members.end(), [&](std::size_t a, std::size_t b) { return points[a].line < points[b].line; });
    RepeatGroup& group = groups.emplace_back();
    for (const std::size_t i : members) {
      group.members.push_back({static_cast<std::int64_t>(i), points[i].name, points[i].line});
    }
    const Spread spread = SpreadOfPoints(network, members);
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
