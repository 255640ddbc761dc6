// Repeat groups by putting the marks' feet on the ellipsoid into cells, so that marks over one
// another (a wrong rod height) fall in one cell however far apart in height; reused names by
// the spread of each name's marks.
#include "engine/quality/repeats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "engine/quality/disjoint_sets.h"
#include "engine/quality/frames.h"
#include "engine/quality/name_numbers.h"
#include "engine/quality/spread.h"
#include "geodesy/ellipsoid.h"

namespace tamsel {
namespace {

struct Cell {
  std::int64_t x = 0, y = 0, z = 0;
  bool operator==(const Cell&) const = default;
};

bool Finite(const NetworkEcef& p) { return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z); }

// The search for marks near one another works in the network's double precision: a nanometre
// is ample for a search radius of centimetres.
struct Xyz {
  double x = 0, y = 0, z = 0;
};

Xyz ToXyz(const NetworkEcef& p) { return {p.X, p.Y, p.Z}; }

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
  const double scale = 1 / length;
  return {gradient.x * scale, gradient.y * scale, gradient.z * scale};
}

struct Hashed {
  Cell cell;
  Xyz foot;                 // the ground mark's foot on the ellipsoid, along its normal
  std::uint32_t point = 0;  // the first point whose ground mark it is, in Network::points
  // Which neighbours of its cell the foot lies near (SideOf): the cells it looks into.
  std::uint8_t side = 0;
};

bool SameFoot(const Xyz& a, const Xyz& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Which cells hold a mark, by the low bits of their coordinates: the cells next to one another
// are bits near one another, so the few cells a mark looks into are a few cache lines of a
// table that stays in cache, and most of them prove empty there. A cell whose bit is set (a
// cell with a mark, or one of the cells sharing its bits) is then looked up in the cell table.
class OccupiedCells {
 public:
  OccupiedCells() : words_(std::size_t{1} << (kXBits + kYBits + kZBits - 6)) {}
  void Add(const Cell& cell) {
    const std::uint32_t bit = BitOf(cell);
    words_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
  }
  bool MayHold(const Cell& cell) const {
    const std::uint32_t bit = BitOf(cell);
    return (words_[bit >> 6] >> (bit & 63) & 1) != 0;
  }

 private:
  static constexpr int kXBits = 7, kYBits = 7, kZBits = 6;  // 128 KiB
  static std::uint32_t BitOf(const Cell& cell) {
    const auto low = [](std::int64_t c, int bits) {
      return static_cast<std::uint32_t>(static_cast<std::uint64_t>(c) & ((std::uint64_t{1} << bits) - 1));
    };
    return low(cell.x, kXBits) | low(cell.y, kYBits) << kXBits | low(cell.z, kZBits) << (kXBits + kYBits);
  }

  std::vector<std::uint64_t> words_;
};

// The occupied cells, each with the first of its distinct marks (an index into the distinct
// marks, whose cells the table compares): open addressing in one array, a power of two kept
// at most half full.
class CellTable {
 public:
  static constexpr std::uint32_t kEmpty = static_cast<std::uint32_t>(-1);

  explicit CellTable(std::size_t marks) {
    std::size_t size = 16;
    while (size < 2 * marks) size *= 2;
    slots_.assign(size, kEmpty);
  }

  // The cell's slot, holding the first of its marks or kEmpty, made when it is new; at most as
  // many cells as the table was made for. hash: HashOf(cell).
  std::uint32_t& Slot(const Cell& cell, std::size_t hash, const std::vector<Hashed>& marks) {
    for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      if (slots_[at] == kEmpty || marks[slots_[at]].cell == cell) return slots_[at];
    }
  }
  // Asks for the slot where a look-up of the hash starts, ahead of the look-up.
  void Prefetch(std::size_t hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }
  // The first mark of the cell, or kEmpty.
  std::uint32_t Find(const Cell& cell, const std::vector<Hashed>& marks) const {
    for (std::size_t at = HashOf(cell) & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      if (slots_[at] == kEmpty || marks[slots_[at]].cell == cell) return slots_[at];
    }
  }

  static std::size_t HashOf(const Cell& cell) {
    std::uint64_t h = static_cast<std::uint64_t>(cell.x) * 0x9e3779b97f4a7c15ULL;
    h = (h ^ static_cast<std::uint64_t>(cell.y)) * 0xc2b2ae3d27d4eb4fULL;
    h = (h ^ static_cast<std::uint64_t>(cell.z)) * 0x165667b19e3779f9ULL;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }

 private:
  std::vector<std::uint32_t> slots_;
};

// Along each axis, whether a foot lies within reach of its cell's lower edge (-1), of its upper
// edge (1), or of neither (0); the three as one number, 0 to 26.
constexpr std::uint8_t SideOf(int x, int y, int z) {
  return static_cast<std::uint8_t>((x + 1) * 9 + (y + 1) * 3 + (z + 1));
}

// The cells a mark looks into besides its own, by the edges it lies near (Hashed::side): of the
// cells across those edges, those after its own in the order of x, then y, then z. A mark within
// reach of another lies near the edges between their cells, and so does the other: the earlier
// of the two cells looks into the later.
struct Step {
  std::int8_t dx, dy, dz;
};
struct Steps {
  std::array<Step, 8> step;
  std::size_t count;
};
constexpr std::array<Steps, 27> kSteps = [] {
  std::array<Steps, 27> all{};
  for (const int sx : {-1, 0, 1}) {
    for (const int sy : {-1, 0, 1}) {
      for (const int sz : {-1, 0, 1}) {
        Steps& steps = all[SideOf(sx, sy, sz)];
        // Along an axis: its own cell, and the one across the edge the foot lies near, if any.
        const auto across = [](int s) { return s == 0 ? 1 : 2; };
        for (int ix = 0; ix < across(sx); ++ix) {
          for (int iy = 0; iy < across(sy); ++iy) {
            for (int iz = 0; iz < across(sz); ++iz) {
              const int dx = ix * sx, dy = iy * sy, dz = iz * sz;
              if (dx < 0 || (dx == 0 && dy < 0) || (dx == 0 && dy == 0 && dz <= 0)) continue;
              steps.step[steps.count++] = {
                  static_cast<std::int8_t>(dx), static_cast<std::int8_t>(dy), static_cast<std::int8_t>(dz)};
            }
          }
        }
      }
    }
  }
  return all;
}();

// Every mark in the frame at the first one's ground mark.
// point(k): the index into Network::points of the k-th of count marks.
template <typename PointOf>
Spread SpreadOfPoints(const Network& network, std::size_t count, PointOf point) {
  const NetworkPoint& first = network.points[static_cast<std::size_t>(point(0))];
  const NetworkAxes axes = AxesAt(first);
  const auto offset = [&](std::size_t k) {
    return axes.Rotate(network.points[static_cast<std::size_t>(point(k))].ground_mark - first.ground_mark);
  };
  // Most groups are a mark observed a few times: their offsets stay on the stack.
  constexpr std::size_t kOnStack = 8;
  if (count <= kOnStack) {
    NetworkEnu local[kOnStack];
    for (std::size_t k = 0; k < count; ++k) local[k] = offset(k);
    return SpreadOf(std::span<const NetworkEnu>(local, count));
  }
  std::vector<NetworkEnu> local;
  local.reserve(count);
  for (std::size_t k = 0; k < count; ++k) local.push_back(offset(k));
  return SpreadOf(local);
}

}  // namespace

std::vector<RepeatGroup> FindRepeatGroups(const Network& network, const CheckOptions& options) {
  const std::vector<NetworkPoint>& points = network.points;
  const double radius = static_cast<double>(std::max<real>(0, options.repeat_search_radius));
  // How far apart along an axis the feet of two marks within the radius can lie: the radius a
  // little widened, as a mark's distance from another measured at the ellipsoid is shorter or
  // longer than at the marks' height by the height over the earth's radius. Cells of four times
  // that: a mark then finds every mark within the radius in its own cell and those across the
  // edges it lies within reach of, which along each axis are at most one and most often none.
  const double reach = radius * 1.01 + 1e-6;
  const double cell_size = 4 * reach;
  constexpr double kLargestCell = 9e15;
  // The cell along one axis, floor(coordinate / cell_size), and the edge of it the coordinate
  // lies within reach of (-1 the lower, 1 the upper, 0 neither); false where it is not finite or
  // lies beyond kLargestCell. By truncation: std::floor costs several times as much, on every
  // mark; and by the inverse, as a division costs more than the rest of the cell: a mark that the
  // product puts one cell off lies at that cell's edge, and the edge it lies near turns its search
  // to the cells it would have searched. The widening of the reach is many times what the product
  // can be off by.
  const double per_cell = 1 / cell_size;
  const auto cell_of = [per_cell](double coordinate, std::int64_t& cell, int& edge) {
    const double q = coordinate * per_cell;
    if (!(std::fabs(q) < 0x1p62)) return false;
    const auto truncated = static_cast<std::int64_t>(q);
    const double whole = static_cast<double>(truncated);
    const bool below = q < whole;
    // Exact up to kLargestCell, below 2^53; an inexact one beyond fails the test below anyway.
    const double start = below ? whole - 1 : whole;
    cell = truncated - (below ? 1 : 0);
    const double within = q - start;  // 0 to 1 across the cell; the reach is a quarter of it
    edge = static_cast<int>(within >= 0.75) - static_cast<int>(within < 0.25);  // no branch: as often one as another
    return std::fabs(start) <= kLargestCell;
  };

  // The distinct marks: marks on one normal (the same foot) are one mark, the first of them in
  // the order of the points; only it looks around, so that a crowd on one spot (positions that
  // did not read, all at 0, 0) costs no pairs. The marks of a cell are chained, from the cell's
  // slot in a table of the occupied cells.
  constexpr std::uint32_t kNotHashed = CellTable::kEmpty;
  constexpr std::uint32_t kEnd = CellTable::kEmpty;
  std::vector<std::uint32_t> distinct_of(points.size(), kNotHashed);
  std::vector<Hashed> distinct;
  std::vector<std::uint32_t> next_in_cell;
  // Room for every point: the links followed below point into next_in_cell as it grows.
  distinct.reserve(points.size());
  next_in_cell.reserve(points.size());
  CellTable cells(points.size());
  OccupiedCells occupied;
  // Whether the points come in the order of their lines, as a pass appends them: then so do the
  // members of every group.
  bool in_line_order = true;
  // A mark's cell is found kAhead marks before it is looked up, and its slot asked for then: the
  // look-ups fall all over a table larger than the nearer caches, and would otherwise each wait
  // for memory.
  struct Placed {
    Hashed mark;
    std::size_t hash = 0;
    bool in_a_cell = false;
  };
  constexpr std::size_t kAhead = 8;
  std::array<Placed, kAhead> ahead;
  const auto place = [&](std::size_t i, Placed& placed) {
    const NetworkPoint& p = points[i];
    // A mark or height that is not finite (or beyond a double) gives a foot that is not, which
    // takes no cell.
    const Xyz mark = ToXyz(p.ground_mark);
    const Xyz up = UpAt(mark);
    const double h = p.gm_h;
    const Xyz foot{mark.x - h * up.x, mark.y - h * up.y, mark.z - h * up.z};
    Cell cell;
    int edge_x = 0, edge_y = 0, edge_z = 0;
    placed.in_a_cell =
        cell_of(foot.x, cell.x, edge_x) && cell_of(foot.y, cell.y, edge_y) && cell_of(foot.z, cell.z, edge_z);
    if (!placed.in_a_cell) return;
    const std::uint8_t side = SideOf(edge_x, edge_y, edge_z);
    // Field by field: a record put together aside and copied in is read back across the parts
    // just stored, which stalls on every mark.
    placed.mark.cell = cell;
    placed.mark.foot = foot;
    placed.mark.point = static_cast<std::uint32_t>(i);
    placed.mark.side = side;
    placed.hash = CellTable::HashOf(cell);
    cells.Prefetch(placed.hash);
  };
  for (std::size_t i = 0; i < kAhead && i < points.size(); ++i) place(i, ahead[i]);
  // How many points each distinct mark stands for.
  std::vector<std::uint32_t> points_at;
  points_at.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0 && points[i].line < points[i - 1].line) in_line_order = false;
    Placed& placed = ahead[i % kAhead];
    if (placed.in_a_cell) {
      const Hashed& m = placed.mark;
      std::uint32_t* link = &cells.Slot(m.cell, placed.hash, distinct);
      while (*link != kEnd && !SameFoot(distinct[*link].foot, m.foot)) link = &next_in_cell[*link];
      if (*link == kEnd) {
        *link = static_cast<std::uint32_t>(distinct.size());
        distinct.push_back(m);
        next_in_cell.push_back(kEnd);
        points_at.push_back(0);
        occupied.Add(m.cell);
      }
      distinct_of[i] = *link;
      ++points_at[*link];
    }
    if (i + kAhead < points.size()) place(i + kAhead, placed);
  }
  // A set weighs as many points as its marks stand for.
  DisjointSets sets(std::move(points_at));
  // The marks joined to another: the rest stand alone, each its own set.
  std::vector<std::uint8_t> joined(distinct.size(), 0);

  // Each distinct mark tests, with its own up axis, the marks after it in its own cell, and
  // those in the cells across the edges it lies near that come after its own in the order of x,
  // then y, then z: every pair near enough is tested once, from the earlier of the two.
  for (std::uint32_t k = 0; k < distinct.size(); ++k) {
    const Hashed& a = distinct[k];
    const auto mark_of = [&](const Hashed& h) { return ToXyz(points[h.point].ground_mark); };
    std::optional<Xyz> up;  // found when a mark is first tested
    const auto test = [&](std::uint32_t m) {
      if (sets.Find(k) == sets.Find(m)) return;
      if (!up) up = UpAt(mark_of(a));
      if (!WithinHorizontally(mark_of(a), mark_of(distinct[m]), *up, radius)) return;
      sets.Unite(k, m);
      joined[k] = joined[m] = 1;
    };
    for (std::uint32_t m = next_in_cell[k]; m != kEnd; m = next_in_cell[m]) test(m);
    const Steps& steps = kSteps[a.side];
    for (std::size_t s = 0; s < steps.count; ++s) {
      const Step& d = steps.step[s];
      const Cell near{a.cell.x + d.dx, a.cell.y + d.dy, a.cell.z + d.dz};
      if (!occupied.MayHold(near)) continue;
      for (std::uint32_t m = cells.Find(near, distinct); m != kEnd; m = next_in_cell[m]) test(m);
    }
  }

  // Members by root, in the order of the points (appended as the lines came). Most marks are
  // alone: only roots with company get a list. A mark joined to another has company; one never
  // joined is its own root, with company only when it stands for more than one point.
  constexpr std::uint32_t kNoGroup = static_cast<std::uint32_t>(-1);
  std::vector<std::uint32_t> group_of_root(distinct.size(), kNoGroup);
  std::vector<RepeatGroup> groups;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::uint32_t mark = distinct_of[i];
    if (mark == kNotHashed || (joined[mark] == 0 && sets.Weight(mark) < 2)) continue;
    const std::uint32_t root = sets.Find(mark);
    std::uint32_t& group = group_of_root[root];
    if (group == kNoGroup) {
      group = static_cast<std::uint32_t>(groups.size());
      groups.emplace_back().members.reserve(sets.Weight(root));
    }
    groups[group].members.push_back(
        {static_cast<std::int64_t>(i), std::string(network.Name(points[i].name)), points[i].line});
  }

  for (RepeatGroup& group : groups) {
    std::vector<RepeatMember>& m = group.members;
    // In the order of the points, which is that of their lines unless the network was put
    // together otherwise.
    const auto by_line = [](const RepeatMember& a, const RepeatMember& b) { return a.line < b.line; };
    if (!in_line_order && !std::is_sorted(m.begin(), m.end(), by_line)) std::stable_sort(m.begin(), m.end(), by_line);
    const Spread spread = SpreadOfPoints(network, m.size(), [&](std::size_t k) { return m[k].point; });
    group.horizontal = spread.horizontal;
    group.vertical = spread.vertical;
    group.flagged =
        spread.horizontal > options.repeat_horizontal_tolerance || spread.vertical > options.repeat_vertical_tolerance;
  }
  const auto by_first_line = [](const RepeatGroup& a, const RepeatGroup& b) {
    return a.members.front().line < b.members.front().line;
  };
  if (!std::is_sorted(groups.begin(), groups.end(), by_first_line)) {
    std::stable_sort(groups.begin(), groups.end(), by_first_line);
  }
  return groups;
}

std::vector<std::string> RepeatGroup::Names() const {
  std::vector<std::string> names;
  names.reserve(members.size());
  for (const RepeatMember& m : members) names.push_back(m.name);
  return names;
}

std::vector<std::int64_t> RepeatGroup::Lines() const {
  std::vector<std::int64_t> lines;
  lines.reserve(members.size());
  for (const RepeatMember& m : members) lines.push_back(m.line);
  return lines;
}

std::vector<Finding> FindReusedNames(const Network& network, const CheckOptions& options) {
  return FindReusedNames(network, NumberNetworkNames(network), options);
}

std::vector<Finding> FindReusedNames(const Network& network, const NetworkNames& names, const CheckOptions& options) {
  const std::vector<NetworkPoint>& points = network.points;
  // How many marks each name has; then the marks of the names given to two or more, in one
  // array (a counting sort) in the order the names first came. Most names are given once: they
  // are counted and passed over, and a list for each would cost an allocation per point.
  constexpr std::uint32_t kUnnamed = static_cast<std::uint32_t>(-1);
  std::vector<std::uint32_t> name_of(points.size(), kUnnamed);
  std::vector<std::uint32_t> marks_of(names.numbers.size(), 0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const NetworkPoint& p = points[i];
    if (network.Name(p.name).empty() || !Finite(p.ground_mark)) continue;
    name_of[i] = static_cast<std::uint32_t>(names.point[i]);
    ++marks_of[name_of[i]];
  }
  const auto reused = [&](std::size_t i) { return name_of[i] != kUnnamed && marks_of[name_of[i]] >= 2; };
  std::vector<std::uint32_t> reused_number(names.numbers.size(), kUnnamed);  // among the reused names
  std::vector<std::size_t> start;                                            // per reused name: where its marks begin
  std::size_t total = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!reused(i)) continue;
    std::uint32_t& n = reused_number[name_of[i]];
    if (n != kUnnamed) continue;
    n = static_cast<std::uint32_t>(start.size());
    start.push_back(total);
    total += marks_of[name_of[i]];
  }
  start.push_back(total);
  std::vector<std::int64_t> sorted(total);
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (reused(i)) sorted[next[reused_number[name_of[i]]]++] = static_cast<std::int64_t>(i);
  }

  std::vector<Finding> findings;
  for (std::size_t n = 0; n + 1 < start.size(); ++n) {
    const std::span<const std::int64_t> marks(sorted.data() + start[n], start[n + 1] - start[n]);
    const Spread spread = SpreadOfPoints(network, marks.size(), [&](std::size_t k) { return marks[k]; });
    if (spread.horizontal <= options.repeat_horizontal_tolerance &&
        spread.vertical <= options.repeat_vertical_tolerance) {
      continue;
    }
    const NetworkPoint& first = points[static_cast<std::size_t>(marks.front())];
    const NetworkAxes axes = AxesAt(first);
    std::int64_t line = points[static_cast<std::size_t>(marks[1])].line;
    for (std::size_t k = 1; k < marks.size(); ++k) {
      const NetworkPoint& p = points[static_cast<std::size_t>(marks[k])];
      const NetworkEnu d = axes.Rotate(p.ground_mark - first.ground_mark);
      if (std::hypot(d.e, d.n) > options.repeat_horizontal_tolerance ||
          std::fabs(d.u) > options.repeat_vertical_tolerance) {
        line = p.line;
        break;
      }
    }
    std::vector<std::int64_t> lines;
    for (std::size_t k = 0; k < marks.size() && k < kLinesListed; ++k) {
      lines.push_back(points[static_cast<std::size_t>(marks[k])].line);
    }
    findings.push_back(NameReusedFinding(line,
                                         network.Name(first.name),
                                         static_cast<std::int64_t>(marks.size()),
                                         spread.horizontal,
                                         spread.vertical,
                                         lines));
  }
  return findings;
}

}  // namespace tamsel
