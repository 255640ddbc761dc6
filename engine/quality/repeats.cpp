// Repeat groups by sorting the marks' feet on the ellipsoid into cells, so that marks over one
// another (a wrong rod height) fall in one cell however far apart in height; reused names by
// the spread of each name's marks.
#include "engine/quality/repeats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <span>
#include <string_view>
#include <utility>

#include "engine/quality/name_numbers.h"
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

// The search for marks near one another works in double precision: a nanometre is ample for a
// search radius of centimetres, and extended reals would double the memory it sorts and
// slow every distance test.
struct Xyz {
  double x = 0, y = 0, z = 0;
};

Xyz ToXyz(const Ecef& p) { return {static_cast<double>(p.X), static_cast<double>(p.Y), static_cast<double>(p.Z)}; }

bool Finite(const Xyz& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Whether two ground marks lie within radius of each other horizontally: their difference less
// its part along up. Squares compared, as hypot costs more than all the rest.
bool WithinHorizontally(const Xyz& from, const Xyz& to, const Xyz& up, double radius) {
  const Xyz d{to.x - from.x, to.y - from.y, to.z - from.z};
  const double along = d.x * up.x + d.y * up.y + d.z * up.z;
  const double x = d.x - along * up.x, y = d.y - along * up.y, z = d.z - along * up.z;
  return x * x + y * y + z * z <= radius * radius;
}

// The up axis at a ground mark, as the ellipsoid's gradient there: no sines, on every mark of
// the job. It leans from the normal through the mark's foot by less than a millionth of a
// radian below a few kilometres of height, which moves a mark's foot by millimetres against
// cells of twice the search radius, and a horizontal distance of a few centimetres by less
// than a micrometre. WGS84's and GRS80's shapes differ by a tenth of a millimetre.
Xyz UpAt(const Xyz& mark) {
  struct InverseSquares {
    double a2, b2;
  };
  static const InverseSquares inverse = [] {
    real a = 0, b = 0, e = 0, e2 = 0;
    WGS84Params(a, b, e, e2);
    return InverseSquares{static_cast<double>(1 / (a * a)), static_cast<double>(1 / (b * b))};
  }();
  const Xyz gradient{mark.x * inverse.a2, mark.y * inverse.a2, mark.z * inverse.b2};
  const double length = std::sqrt(gradient.x * gradient.x + gradient.y * gradient.y + gradient.z * gradient.z);
  if (!(length > 0)) return {0, 0, 1};
  return {gradient.x / length, gradient.y / length, gradient.z / length};
}

struct Hashed {
  std::size_t point;
  Cell cell;
  Xyz foot;  // the ground mark's foot on the ellipsoid, along its normal
};

// Every mark in the frame at the first one's ground mark.
Spread SpreadOfPoints(const Network& network, std::span<const std::int64_t> members) {
  const NetworkPoint& first = network.points[static_cast<std::size_t>(members.front())];
  const Axes axes = AxesAt(first);
  const auto offset = [&](std::int64_t m) {
    const Ecef& g = network.points[static_cast<std::size_t>(m)].ground_mark;
    const Ecef d{g.X - first.ground_mark.X, g.Y - first.ground_mark.Y, g.Z - first.ground_mark.Z};
    return Enu{Dot(d, axes.east), Dot(d, axes.north), Dot(d, axes.up)};
  };
  // Most groups are a mark observed a few times: their offsets stay on the stack.
  constexpr std::size_t kOnStack = 8;
  if (members.size() <= kOnStack) {
    Enu local[kOnStack];
    for (std::size_t k = 0; k < members.size(); ++k) local[k] = offset(members[k]);
    return SpreadOf(std::span<const Enu>(local, members.size()));
  }
  std::vector<Enu> local;
  local.reserve(members.size());
  for (const std::int64_t m : members) local.push_back(offset(m));
  return SpreadOf(local);
}

}  // namespace

std::vector<RepeatGroup> FindRepeatGroups(const Network& network, const CheckOptions& options) {
  const std::vector<NetworkPoint>& points = network.points;
  const double radius = static_cast<double>(std::max<real>(0, options.repeat_search_radius));
  // Twice the radius, a little widened: a mark's distance from another measured at the
  // ellipsoid is shorter or longer than at the marks' height by the height over the earth's
  // radius. A mark then finds every mark within the radius in the 2 x 2 x 2 cells on the side of
  // the half of its cell it lies in.
  const double cell_size = 2 * (radius * 1.01 + 1e-6);
  constexpr double kLargestCell = 9e15;

  std::vector<Xyz> mark(points.size()), up(points.size());
  std::vector<Hashed> hashed;
  hashed.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const NetworkPoint& p = points[i];
    if (!Finite(p.ground_mark) || !std::isfinite(p.gm_h)) continue;
    mark[i] = ToXyz(p.ground_mark);
    up[i] = UpAt(mark[i]);
    const double h = static_cast<double>(p.gm_h);
    const Xyz foot{mark[i].x - h * up[i].x, mark[i].y - h * up[i].y, mark[i].z - h * up[i].z};
    const double cx = std::floor(foot.x / cell_size), cy = std::floor(foot.y / cell_size),
                 cz = std::floor(foot.z / cell_size);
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
    if (a.foot.x != b.foot.x) return a.foot.x < b.foot.x;
    if (a.foot.y != b.foot.y) return a.foot.y < b.foot.y;
    if (a.foot.z != b.foot.z) return a.foot.z < b.foot.z;
    return a.point < b.point;
  });
  // The search runs over the distinct marks in their sorted order, with their positions copied
  // beside them: looking a neighbour up by its point's index would jump about memory.
  constexpr std::size_t kNotHashed = static_cast<std::size_t>(-1);
  std::vector<std::size_t> distinct_of(points.size(), kNotHashed);
  std::vector<Hashed> distinct;
  distinct.reserve(hashed.size());
  for (const Hashed& h : hashed) {
    if (distinct.empty() || !(distinct.back().cell == h.cell && distinct.back().foot.x == h.foot.x &&
                              distinct.back().foot.y == h.foot.y && distinct.back().foot.z == h.foot.z)) {
      distinct.push_back(h);
    }
    distinct_of[h.point] = distinct.size() - 1;
  }
  std::vector<Xyz> distinct_mark(distinct.size()), distinct_up(distinct.size());
  for (std::size_t k = 0; k < distinct.size(); ++k) {
    distinct_mark[k] = mark[distinct[k].point];
    distinct_up[k] = up[distinct[k].point];
  }
  DisjointSets sets(distinct.size());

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
  auto side = [&](double coordinate, std::int64_t cell) {
    return coordinate - static_cast<double>(cell) * cell_size < cell_size / 2 ? std::int64_t{-1} : std::int64_t{1};
  };
  for (std::size_t k = 0; k < distinct.size(); ++k) {
    const Hashed& a = distinct[k];
    const std::int64_t sx = side(a.foot.x, a.cell.x), sy = side(a.foot.y, a.cell.y), sz = side(a.foot.z, a.cell.z);
    // Only marks after this one in the order are tested, and the columns of cells before its
    // own (x - 1, or x and y - 1) hold only marks before it: they are not looked into.
    for (const std::int64_t dx : {std::int64_t{0}, sx}) {
      if (dx < 0) continue;
      for (const std::int64_t dy : {std::int64_t{0}, sy}) {
        if (dx == 0 && dy < 0) continue;
        std::size_t& at = cursor[static_cast<std::size_t>((dx + 1) * 3 + dy + 1)];
        const Cell lowest{a.cell.x + dx, a.cell.y + dy, a.cell.z - 1};
        while (at < runs.size() && before(runs[at].cell, lowest)) ++at;
        for (std::size_t r = at; r < runs.size() && r < at + 3; ++r) {
          const Cell& c = runs[r].cell;
          if (c.x != lowest.x || c.y != lowest.y || c.z > a.cell.z + 1) break;
          if (c.z != a.cell.z && c.z != a.cell.z + sz) continue;
          for (std::size_t m = runs[r].begin; m < runs[r].end; ++m) {
            if (m <= k || sets.Find(k) == sets.Find(m)) continue;
            if (WithinHorizontally(distinct_mark[k], distinct_mark[m], distinct_up[k], radius)) sets.Unite(k, m);
          }
        }
      }
    }
  }

  // Members by root, in the order of the points (appended as the lines came). Most marks are
  // alone: only roots with company get a list.
  std::vector<std::uint32_t> marks_at_root(distinct.size(), 0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (distinct_of[i] != kNotHashed) ++marks_at_root[sets.Find(distinct_of[i])];
  }
  constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);
  std::vector<std::size_t> group_of_root(distinct.size(), kNoGroup);
  std::vector<std::vector<std::int64_t>> members;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (distinct_of[i] == kNotHashed) continue;
    const std::size_t root = sets.Find(distinct_of[i]);
    if (marks_at_root[root] < 2) continue;
    std::size_t& group = group_of_root[root];
    if (group == kNoGroup) {
      group = members.size();
      members.emplace_back().reserve(marks_at_root[root]);
    }
    members[group].push_back(static_cast<std::int64_t>(i));
  }

  std::vector<RepeatGroup> groups;
  for (std::vector<std::int64_t>& m : members) {
    // In the order of the points, which is that of their lines unless the network was put
    // together otherwise.
    const auto by_line = [&](std::int64_t a, std::int64_t b) {
      return points[static_cast<std::size_t>(a)].line < points[static_cast<std::size_t>(b)].line;
    };
    if (!std::is_sorted(m.begin(), m.end(), by_line)) std::stable_sort(m.begin(), m.end(), by_line);
    RepeatGroup group;
    group.points.reserve(m.size());
    group.lines.reserve(m.size());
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
  const auto by_first_line = [](const RepeatGroup& a, const RepeatGroup& b) {
    return a.lines.front() < b.lines.front();
  };
  if (!std::is_sorted(groups.begin(), groups.end(), by_first_line)) {
    std::stable_sort(groups.begin(), groups.end(), by_first_line);
  }
  return groups;
}

std::vector<Finding> FindReusedNames(const Network& network, const CheckOptions& options) {
  return FindReusedNames(network, NumberNetworkNames(network), options);
}

std::vector<Finding> FindReusedNames(const Network& network, const NetworkNames& names, const CheckOptions& options) {
  const std::vector<NetworkPoint>& points = network.points;
  // Each name's number among the marks in the order names first came, then the marks of every
  // name in one array (a counting sort): most names are given once, and a list for each would
  // cost an allocation per point.
  constexpr std::size_t kUnnamed = static_cast<std::size_t>(-1);
  std::vector<std::size_t> name_of(points.size(), kUnnamed);
  std::vector<std::size_t> mark_name(names.numbers.size(), kUnnamed);
  std::vector<std::size_t> start;  // per name: its count, then where its marks begin
  for (std::size_t i = 0; i < points.size(); ++i) {
    const NetworkPoint& p = points[i];
    if (p.name.empty() || !Finite(p.ground_mark)) continue;
    std::size_t& n = mark_name[names.point[i]];
    if (n == kUnnamed) {
      n = start.size();
      start.push_back(0);
    }
    name_of[i] = n;
    ++start[n];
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
