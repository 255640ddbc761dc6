// Repeat groups by spatial hashing of the marks' feet on the ellipsoid, so that marks over one
// another (a wrong rod height) fall in one cell however far apart in height; reused names by
// the spread of each name's marks.
#include "engine/quality/repeats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <span>
#include <string_view>
#include <unordered_map>

#include "engine/quality/spread.h"
#include "geodesy/ellipsoid.h"

namespace tamsel {
namespace {

struct Cell {
  std::int64_t x = 0, y = 0, z = 0;
  bool operator==(const Cell&) const = default;
};

struct CellHash {
  std::size_t operator()(const Cell& c) const {
    std::uint64_t h = static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<std::uint64_t>(c.y) + 0xBF58476D1CE4E5B9ULL + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(c.z) + 0x94D049BB133111EBULL + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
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

  std::unordered_map<Cell, std::pair<std::size_t, std::size_t>, CellHash> cells;
  cells.reserve(distinct.size());
  for (std::size_t k = 0; k < distinct.size();) {
    std::size_t end = k + 1;
    while (end < distinct.size() && distinct[end].cell == distinct[k].cell) ++end;
    cells.emplace(distinct[k].cell, std::make_pair(k, end));
    k = end;
  }
  // The neighbouring cell on each axis: below when the mark lies in the lower half of its cell.
  auto side = [&](real coordinate, std::int64_t cell) {
    return coordinate - static_cast<real>(cell) * cell_size < cell_size / 2 ? std::int64_t{-1} : std::int64_t{1};
  };
  for (std::size_t k = 0; k < distinct.size(); ++k) {
    const Hashed& a = distinct[k];
    const std::int64_t sx = side(a.foot.X, a.cell.x), sy = side(a.foot.Y, a.cell.y), sz = side(a.foot.Z, a.cell.z);
    for (const std::int64_t dx : {std::int64_t{0}, sx}) {
      for (const std::int64_t dy : {std::int64_t{0}, sy}) {
        for (const std::int64_t dz : {std::int64_t{0}, sz}) {
          const auto found = cells.find({a.cell.x + dx, a.cell.y + dy, a.cell.z + dz});
          if (found == cells.end()) continue;
          for (std::size_t m = found->second.first; m < found->second.second; ++m) {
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
  std::unordered_map<std::size_t, std::size_t> group_of_root;
  std::vector<std::vector<std::int64_t>> members;
  std::vector<bool> hashed_point(points.size(), false);
  for (const Hashed& h : hashed) hashed_point[h.point] = true;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!hashed_point[i]) continue;
    const auto [at, added] = group_of_root.emplace(sets.Find(i), members.size());
    if (added) members.emplace_back();
    members[at->second].push_back(static_cast<std::int64_t>(i));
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
  std::unordered_map<std::string_view, std::size_t> name_index;
  std::vector<std::vector<std::int64_t>> marks_of_name;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const NetworkPoint& p = points[i];
    if (p.name.empty() || !Finite(p.ground_mark)) continue;
    const auto [at, added] = name_index.emplace(p.name, marks_of_name.size());
    if (added) marks_of_name.emplace_back();
    marks_of_name[at->second].push_back(static_cast<std::int64_t>(i));
  }

  std::vector<Finding> findings;
  for (const std::vector<std::int64_t>& marks : marks_of_name) {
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
