// Repeat groups by putting the marks' feet on the ellipsoid into cells, so that marks over one
// another (a wrong rod height) fall in one cell however far apart in height.
#include "engine/quality/repeats.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/quality/frames.h"
#include "engine/quality/precision_tests.h"
#include "engine/quality/spread.h"
#include "geodesy/ellipsoid.h"
#include "util/numbers.h"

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

// The members whose occupations state a precision, against it: each axis's weighted mean, and
// the squared differences from it over the variances, summed.
void TestAgainstPrecisions(const Network& network, std::span<const std::size_t> of_group, const CheckOptions& options,
                           std::map<std::int64_t, double>& limits, RepeatGroup& group) {
  const NetworkPoint& first = network.points[of_group.front()];
  const NetworkAxes axes = AxesAt(first);
  std::vector<NetworkEnu> offsets, weights;
  for (const std::size_t i : of_group) {
    const NetworkPoint& p = network.points[i];
    if (!(p.sigma.e > 0 && p.sigma.n > 0 && p.sigma.u > 0)) continue;
    offsets.push_back(axes.Rotate(p.ground_mark - first.ground_mark));
    weights.push_back({1 / (p.sigma.e * p.sigma.e), 1 / (p.sigma.n * p.sigma.n), 1 / (p.sigma.u * p.sigma.u)});
  }
  if (offsets.size() < 2) return;
  const auto axis = [&](double NetworkEnu::*of) {
    double weight = 0, sum = 0;
    for (std::size_t k = 0; k < offsets.size(); ++k) {
      weight += weights[k].*of;
      sum += weights[k].*of * offsets[k].*of;
    }
    const double mean = sum / weight;
    double chi = 0;
    for (std::size_t k = 0; k < offsets.size(); ++k) {
      const double d = offsets[k].*of - mean;
      chi += d * d * weights[k].*of;
    }
    return chi;
  };
  const double chi = axis(&NetworkEnu::e) + axis(&NetworkEnu::n) + axis(&NetworkEnu::u);
  if (!std::isfinite(chi)) return;
  group.precision_tested = true;
  group.chi_square = chi;
  // A quantile costs an iteration of its own; groups of one size share it.
  const std::int64_t dof = 3 * (static_cast<std::int64_t>(offsets.size()) - 1);
  const auto [limit, added] = limits.try_emplace(dof, 0.0);
  if (added) limit->second = Chi2Limit(dof, static_cast<double>(options.precision_level));
  group.chi_square_limit = limit->second;
  group.flagged_by_precision = group.chi_square > group.chi_square_limit;
}

// How the repeats were made: the time between the first and the last start, and whether from
// one base set-up.
void MadeHow(const Network& network, std::span<const std::size_t> of_group, RepeatGroup& group) {
  const auto span_of = [&](double NetworkPoint::*time) {
    double earliest = 0, latest = 0;
    for (std::size_t k = 0; k < of_group.size(); ++k) {
      const double t = network.points[of_group[k]].*time;
      if (!std::isfinite(t)) return false;
      earliest = k == 0 ? t : std::min(earliest, t);
      latest = k == 0 ? t : std::max(latest, t);
    }
    group.time_known = true;
    group.time_span = latest - earliest;
    return true;
  };
  if (!span_of(&NetworkPoint::gnss_time)) span_of(&NetworkPoint::local_time);
  const std::int64_t setup = network.points[of_group.front()].setup;
  group.one_setup = setup != kNoSetup && std::all_of(of_group.begin(), of_group.end(), [&](std::size_t i) {
                      return network.points[i].setup == setup;
                    });
  if (group.one_setup) group.setup_line = network.points[static_cast<std::size_t>(setup)].line;
}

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

  // Around each mark not yet in a group, in the order of the points: the later marks not yet in
  // one within its reach, each joining when it lies within the radius of every mark already
  // in the group (measured with the first's up axis), nearest first in the order of the points.
  std::vector<std::size_t> group_of_mark(marks.size(), kNoMark);
  std::vector<std::vector<std::size_t>> marks_of_group;
  std::vector<std::size_t> near_marks;
  for (std::size_t k = 0; k < marks.size(); ++k) {
    if (group_of_mark[k] != kNoMark) continue;
    const std::size_t group = marks_of_group.size();
    group_of_mark[k] = group;
    std::vector<std::size_t>& in_group = marks_of_group.emplace_back(1, k);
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
    near_marks.clear();
    for (std::int64_t x = x0; x <= x1; ++x) {
      for (std::int64_t y = y0; y <= y1; ++y) {
        for (std::int64_t z = z0; z <= z1; ++z) {
          const auto near = first_in_cell.find({x, y, z});
          if (near == first_in_cell.end()) continue;
          // The chain runs from the latest mark to the earliest.
          for (std::size_t m = near->second; m != kNoMark && m > k; m = next_in_cell[m]) {
            if (group_of_mark[m] == kNoMark &&
                WithinHorizontally(at, ToXyz(points[marks[m].point].ground_mark), up, radius)) {
              near_marks.push_back(m);
            }
          }
        }
      }
    }
    std::sort(near_marks.begin(), near_marks.end());
    for (const std::size_t m : near_marks) {
      const Xyz candidate = ToXyz(points[marks[m].point].ground_mark);
      const bool within_all = std::all_of(in_group.begin() + 1, in_group.end(), [&](std::size_t member) {
        return WithinHorizontally(ToXyz(points[marks[member].point].ground_mark), candidate, up, radius);
      });
      if (!within_all) continue;
      group_of_mark[m] = group;
      in_group.push_back(m);
    }
  }

  // The points of each group, in the order of the points; those of two or more are reported.
  std::vector<std::vector<std::size_t>> members(marks_of_group.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (mark_of[i] != kNoMark) members[group_of_mark[mark_of[i]]].push_back(i);
  }
  std::vector<RepeatGroup> groups;
  std::map<std::int64_t, double> limits;  // chi² limits by degrees of freedom
  for (std::vector<std::size_t>& of_group : members) {
    if (of_group.size() < 2) continue;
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
    TestAgainstPrecisions(network, of_group, options, limits, group);
    MadeHow(network, of_group, group);
    group.flagged = spread.horizontal > options.repeat_horizontal_tolerance ||
                    spread.vertical > options.repeat_vertical_tolerance || group.flagged_by_precision;
  }
  std::stable_sort(groups.begin(), groups.end(), [](const RepeatGroup& a, const RepeatGroup& b) {
    return a.members.front().line < b.members.front().line;
  });
  return groups;
}

bool RepeatGroup::QuickFromOneSetup(const CheckOptions& options) const {
  return one_setup && time_known && time_span <= options.repeat_one_setup_minutes * 60;
}

Finding RepeatFromOneSetupFinding(const RepeatGroup& group, const CheckOptions& options) {
  std::string names, lines;
  for (std::size_t i = 0; i < group.members.size(); ++i) {
    const bool last = i + 1 == group.members.size();
    const std::string_view between = i == 0 ? "" : last ? " and " : ", ";
    names += std::string(between) + "\"" + group.members[i].name + "\"";
    lines += std::string(between) + std::to_string(group.members[i].line);
  }
  const auto seconds = static_cast<std::int64_t>(std::llround(static_cast<double>(group.time_span)));
  const std::string span = seconds >= 60 ? std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s"
                                         : std::to_string(seconds) + " s";
  std::string text = "The repeat " + names + " (lines " + lines + ") was occupied within " + span +
                     " from one base set-up (the base record at line " + std::to_string(group.setup_line) +
                     "), within " + FormatFixed(options.repeat_one_setup_minutes, 0) +
                     " minutes: the same satellites and base, so its agreement proves little. Occupy the mark "
                     "again hours apart, or from another base set-up.";
  return {FindingKind::kRepeatFromOneSetup, Severity::kNote, group.members.front().line, std::move(text), {}};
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
