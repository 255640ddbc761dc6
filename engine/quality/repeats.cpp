// Repeat groups by sorting the marks' feet on the ellipsoid into cells, so that marks over one
// another (a wrong rod height) fall in one cell however far apart in height; reused names by
// the spread of each name's marks.
#include "engine/quality/repeats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numeric>
#include <span>
#include <string_view>
#include <utility>

#include "engine/quality/spread.h"
#include "geodesy/ellipsoid.h"

namespace tamsel {
namespace {

struct Cell {
  std::int64_t x = 0, y = 0, z = 0;
  bool operator==(const Cell&) const = default;
};

class DisjointSets {
 public:
  explicit DisjointSets(std::size_t n) : parent_(n), size_(n, 1) { std::iota(parent_.begin(), parent_.end(), 0); }
  std::size_t Find(std::size_t i) {
    while (parent_[i] != i) {
      parent_[i] = parent_[parent_[i]];
      i = parent_[i];
    }
    return i;
  }
  void Unite(std::size_t a, std::size_t b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return;
    if (size_[a] < size_[b]) std::swap(a, b);
    parent_[b] = a;
    size_[a] += size_[b];
  }

 private:
  std::vector<std::size_t> parent_;
  std::vector<std::size_t> size_;
};

bool Finite(const Ecef& p) { return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z); }

// The east, north and up axes at a ground mark. Double precision is ample for offsets of a
// few kilometres at most, and spares the extended sines' slow argument reduction on every mark.
struct Axes {
  Ecef east, north, up;
};

Axes AxesAt(const NetworkPoint& point) {
  const double phi = static_cast<double>(DegToRad(point.gm_lat));
  const double lambda = static_cast<double>(DegToRad(point.gm_lon));
  const double sin_phi = std::sin(phi), cos_phi = std::cos(phi);
  const double sin_lambda = std::sin(lambda), cos_lambda = std::cos(lambda);
  return {{-sin_lambda, cos_lambda, 0},
          {-sin_phi * cos_lambda, -sin_phi * sin_lambda, cos_phi},
          {cos_phi * cos_lambda, cos_phi * sin_lambda, sin_phi}};
}

real Dot(const Ecef& a, const Ecef& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }

// Whether two ground marks lie within radius of each other horizontally: their difference less
// its part along up. Squares compared: hypot on extended reals costs more than all the rest.
bool WithinHorizontally(const Ecef& from, const Ecef& to, const Ecef& up, real radius) {
  const Ecef d{to.X - from.X, to.Y - from.Y, to.Z - from.Z};
  const real along = Dot(d, up);
  const real x = d.X - along * up.X, y = d.Y - along * up.Y, z = d.Z - along * up.Z;
  return x * x + y * y + z * z <= radius * radius;
}

struct Hashed {
  std::size_t point;
  Cell cell;
  Ecef foot;  // the ground mark's foot on the ellipsoid, along its normal
};

// Every mark in the frame at the first one's ground mark.
Spread SpreadOfPoints(const Network& network, std::span<const std::int64_t> members) {
  const NetworkPoint& first = network.points[static_cast<std::size_t>(members.front())];
  const Axes axes = AxesAt(first);
  std::vector<Enu> local;
  local.reserve(members.size());
  for (const std::int64_t m : members) {
    const Ecef& g = network.points[static_cast<std::size_t>(m)].ground_mark;
    const Ecef d{g.X - first.ground_mark.X, g.Y - first.ground_mark.Y, g.Z - first.ground_mark.Z};
    local.push_back({Dot(d, axes.east), Dot(d, axes.north), Dot(d, axes.up)});
  }
  return SpreadOf(local);
}

}  // namespace

std::vector<RepeatGroup> FindRepeatGroups(const Network& network, const CheckOptions& options) {
  const std::vector<NetworkPoint>& points = network.points;
  const real radius = std::max<real>(0, options.repeat_search_radius);
  // Twice the radius, a little widened: a mark's distance from another measured at the
  // ellipsoid is shorter or longer than at the marks' height by the height over the earth's
  // radius. A mark then finds every mark within the radius in the 2 x 2 x 2 cells on the side of
  // the half of its cell it lies in.
  const real cell_size = 2 * (radius * 1.01L + 1e-6L);
  constexpr real kLargestCell = 9e15L;

  std::vector<Ecef> up(points.size());
  std::vector<Hashed> hashed;
  hashed.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const NetworkPoint& p = points[i];
    if (!Finite(p.ground_mark) || !std::isfinite(p.gm_h)) continue;
    up[i] = AxesAt(p).up;
    const Ecef foot{
        p.ground_mark.X - p.gm_h * up[i].X, p.ground_mark.Y - p.gm_h * up[i].Y, p.ground_mark.Z - p.gm_h * up[i].Z};
    const real cx = std::floor(foot.X / cell_size), cy = std::floor(foot.Y / cell_size),
               cz = std::floor(foot.Z / cell_size);
    if (!Finite(foot) || std::fabs(cx) > kLargestCell || std::fabs(cy) > kLargestCell || std::fabs(cz) > kLargestCell)
      continue;
    hashed.push_back(
        {i, {static_cast<std::int64_t>(cx), static_cast<std::int64_t>(cy), static_cast<std::int64_t>(cz)}, foot});
  }

  // Marks on one normal (the same foot) are one mark; only one of them needs to look around,
  // so that a crowd on one spot (positions that did not read, all at 0, 0) costs no pairs.
  std::sort(hashed.begin(), hashed.end(), [](const Hashed& a, const Hashed& b) {
    if (a.cell.x != b.cell.x) return a.cell.x < b.cell.x;
    if (a.cell.y != b.cell.y) return a.cell.y < b.cell.y;
    if (a.cell.z != b.cell.z) return a.cell.z < b.cell.z;
    if (a.foot.X != b.foot.X) return a.foot.X < b.foot.X;
    if (a.foot.Y != b.foot.Y) return a.foot.Y < b.foot.Y;
    if (a.foot.Z != b.foot.Z) return a.foot.Z < b.foot.Z;
    return a.point < b.point;
  });
  DisjointSets sets(points.size());
  std::vector<Hashed> distinct;
  distinct.reserve(hashed.size());
  for (const Hashed& h : hashed) {
    if (!distinct.empty() && distinct.back().cell == h.cell && distinct.back().foot.X == h.foot.X &&
        distinct.back().foot.Y == h.foot.Y && distinct.back().foot.Z == h.foot.Z) {
      sets.Unite(distinct.back().point, h.point);
    } else {
      distinct.push_back(h);
    }
  }

  // The occupied cells in order, each with its run of marks. The marks come in the order of
  // their cells, so the cells a mark looks into lie, for each step east and north, at a place
  // in this list that only moves forward: a cursor per step finds them without a hash table,
  // whose scattered look-ups cost more than all the distance tests.
  struct Run {
    Cell cell;
    std::size_t begin, end;
  };
  std::vector<Run> runs;
  for (std::size_t k = 0; k < distinct.size();) {
    std::size_t end = k + 1;
    while (end < distinct.size() && distinct[end].cell == distinct[k].cell) ++end;
    runs.push_back({distinct[k].cell, k, end});
    k = end;
  }
  const auto before = [](const Cell& a, const Cell& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
  };
  // cursor[(dx + 1) * 3 + dy + 1]: the first run not before (x + dx, y + dy, z - 1) of the
  // current mark's cell.
  std::array<std::size_t, 9> cursor{};
  // The neighbouring cell on each axis: below when the mark lies in the lower half of its cell.
  auto side = [&](real coordinate, std::int64_t cell) {
    return coordinate - static_cast<real>(cell) * cell_size < cell_size / 2 ? std::int64_t{-1} : std::int64_t{1};
  };
  for (std::size_t k = 0; k < distinct.size(); ++k) {
    const Hashed& a = distinct[k];
    const std::int64_t sx = side(a.foot.X, a.cell.x), sy = side(a.foot.Y, a.cell.y), sz = side(a.foot.Z, a.cell.z);
    for (const std::int64_t dx : {std::int64_t{0}, sx}) {
      for (const std::int64_t dy : {std::int64_t{0}, sy}) {
        std::size_t& at = cursor[static_cast<std::size_t>((dx + 1) * 3 + dy + 1)];
        const Cell lowest{a.cell.x + dx, a.cell.y + dy, a.cell.z - 1};
        while (at < runs.size() && before(runs[at].cell, lowest)) ++at;
        for (std::size_t r = at; r < runs.size() && r < at + 3; ++r) {
          const Cell& c = runs[r].cell;
          if (c.x != lowest.x || c.y != lowest.y || c.z > a.cell.z + 1) break;
          if (c.z != a.cell.z && c.z != a.cell.z + sz) continue;
          for (std::size_t m = runs[r].begin; m < runs[r].end; ++m) {
            const Hashed& b = distinct[m];
            if (b.point <= a.point || sets.Find(a.point) == sets.Find(b.point)) continue;
            if (WithinHorizontally(points[a.point].ground_mark, points[b.point].ground_mark, up[a.point], radius)) {
              sets.Unite(a.point, b.point);
            }
          }
        }
      }
    }
  }

  // Members by root, in the order of the points (appended as the lines came).
  constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);
  std::vector<std::size_t> group_of_root(points.size(), kNoGroup);
  std::vector<std::vector<std::int64_t>> members;
  std::vector<bool> hashed_point(points.size(), false);
  for (const Hashed& h : hashed) hashed_point[h.point] = true;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!hashed_point[i]) continue;
    std::size_t& group = group_of_root[sets.Find(i)];
    if (group == kNoGroup) {
      group = members.size();
      members.emplace_back();
    }
    members[group].push_back(static_cast<std::int64_t>(i));
  }

  std::vector<RepeatGroup> groups;
  for (std::vector<std::int64_t>& m : members) {
    if (m.size() < 2) continue;
    std::stable_sort(m.begin(), m.end(), [&](std::int64_t a, std::int64_t b) {
      return points[static_cast<std::size_t>(a)].line < points[static_cast<std::size_t>(b)].line;
    });
    RepeatGroup group;
    for (const std::int64_t i : m) {
      group.points.push_back(points[static_cast<std::size_t>(i)].name);
      group.lines.push_back(points[static_cast<std::size_t>(i)].line);
    }
    const Spread spread = SpreadOfPoints(network, m);
    group.horizontal = spread.horizontal;
    group.vertical = spread.vertical;
    group.flagged =
        spread.horizontal > options.repeat_horizontal_tolerance || spread.vertical > options.repeat_vertical_tolerance;
    group.members = std::move(m);
    groups.push_back(std::move(group));
  }
  std::stable_sort(groups.begin(), groups.end(), [](const RepeatGroup& a, const RepeatGroup& b) {
    return a.lines.front() < b.lines.front();
  });
  return groups;
}

std::vector<Finding> FindReusedNames(const Network& network, const CheckOptions& options) {
  const std::vector<NetworkPoint>& points = network.points;
  // Each name's number in the order names first came, then the marks of every name in one
  // array (a counting sort): most names are given once, and a list for each would cost an
  // allocation per point.
  // The names' table is open addressing in one array: a node per name would cost an
  // allocation per point. slot: 1 + the index of a point of that name, 0 when free.
  std::size_t slots = 16;
  while (slots < 2 * points.size()) slots *= 2;
  std::vector<std::size_t> slot(slots, 0);
  constexpr std::size_t kUnnamed = static_cast<std::size_t>(-1);
  std::vector<std::size_t> name_of(points.size(), kUnnamed);
  std::vector<std::size_t> start;  // per name: its count, then where its marks begin
  const std::hash<std::string_view> hash;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const NetworkPoint& p = points[i];
    if (p.name.empty() || !Finite(p.ground_mark)) continue;
    std::size_t at = hash(p.name) & (slots - 1);
    while (slot[at] != 0 && points[slot[at] - 1].name != p.name) at = (at + 1) & (slots - 1);
    if (slot[at] == 0) {
      slot[at] = i + 1;
      name_of[i] = start.size();
      start.push_back(0);
    } else {
      name_of[i] = name_of[slot[at] - 1];
    }
    ++start[name_of[i]];
  }
  std::size_t total = 0;
  for (std::size_t& s : start) total += std::exchange(s, total);
  start.push_back(total);
  std::vector<std::int64_t> sorted(total);
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (name_of[i] != kUnnamed) sorted[next[name_of[i]]++] = static_cast<std::int64_t>(i);
  }

  std::vector<Finding> findings;
  for (std::size_t n = 0; n + 1 < start.size(); ++n) {
    const std::span<const std::int64_t> marks(sorted.data() + start[n], start[n + 1] - start[n]);
    if (marks.size() < 2) continue;
    const Spread spread = SpreadOfPoints(network, marks);
    if (spread.horizontal <= options.repeat_horizontal_tolerance &&
        spread.vertical <= options.repeat_vertical_tolerance) {
      continue;
    }
    const NetworkPoint& first = points[static_cast<std::size_t>(marks.front())];
    const Axes axes = AxesAt(first);
    std::int64_t line = points[static_cast<std::size_t>(marks[1])].line;
    for (std::size_t k = 1; k < marks.size(); ++k) {
      const NetworkPoint& p = points[static_cast<std::size_t>(marks[k])];
      const Ecef d{p.ground_mark.X - first.ground_mark.X,
                   p.ground_mark.Y - first.ground_mark.Y,
                   p.ground_mark.Z - first.ground_mark.Z};
      if (std::hypot(Dot(d, axes.east), Dot(d, axes.north)) > options.repeat_horizontal_tolerance ||
          std::fabs(Dot(d, axes.up)) > options.repeat_vertical_tolerance) {
        line = p.line;
        break;
      }
    }
    std::vector<std::int64_t> lines;
    for (std::size_t k = 0; k < marks.size() && k < kLinesListed; ++k) {
      lines.push_back(points[static_cast<std::size_t>(marks[k])].line);
    }
    findings.push_back(NameReusedFinding(
        line, first.name, static_cast<std::int64_t>(marks.size()), spread.horizontal, spread.vertical, lines));
  }
  return findings;
}

}  // namespace tamsel
