#include "engine/plan_from_network.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/quality/frames.h"
#include "util/numbers.h"

namespace tamsel {
namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// A mark's label names at most this many of its records' names, then how many more.
constexpr std::size_t kNamesShown = 4;

PlanPointKind KindOf(PointRole role) { return role == PointRole::kBase ? PlanPointKind::kBase : PlanPointKind::kRover; }

PlanVectorKind KindOf(VectorKind kind) {
  switch (kind) {
    case VectorKind::kGroundMark:
      return PlanVectorKind::kGroundMark;
    case VectorKind::kCopied:
      return PlanVectorKind::kCopied;
    case VectorKind::kDerived:
      return PlanVectorKind::kDerived;
  }
  return PlanVectorKind::kCopied;
}

std::string Metres(real value) { return FormatFixed(value, 3) + " m"; }

// The point a vector end stands on: the one the pass joined it to, or else the last point of
// that name read before the vector (the first of the name when none was), or none.
class EndFinder {
 public:
  explicit EndFinder(const Network& network) : network_(network) {
    for (std::size_t i = 0; i < network.points.size(); ++i) by_name_[std::string(network.points[i].name)].push_back(i);
  }

  std::size_t Find(std::int64_t index, std::string_view name, std::int64_t line) const {
    if (network_.Point(index) != nullptr) return static_cast<std::size_t>(index);
    const auto found = by_name_.find(name);
    if (found == by_name_.end()) return kNone;
    std::size_t best = found->second.front();
    for (std::size_t i : found->second) {
      if (network_.points[i].line < line) best = i;
    }
    return best;
  }

 private:
  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  const Network& network_;
  std::unordered_map<std::string, std::vector<std::size_t>, Hash, std::equal_to<>> by_name_;
};

// The records of one repeat group, which stand within the search radius of one another, sorted
// into marks: a record joins a mark of its own name whose first record it agrees with within
// the repeat tolerances (a base set up again, a rover observed again), or else, a base on or a
// rover on a base's mark, the mark within the search radius. Rovers of other names at one
// spot (a monument's top and foot, a point shot again under a new number) stay marks of their
// own, and so does a name beyond the tolerances: that is a name reused.
struct MarksOnOneSpot {
  struct Mark {
    std::size_t point;
    Enu anchor;  // its first record's, or its base's, ground mark in the frame
    bool base;
  };

  explicit MarksOnOneSpot(const NetworkPoint& first) : frame(FrameAtGroundMark(first)) {}

  std::size_t MarkFor(std::string_view name, bool base, const Enu& at, const CheckOptions& options) const {
    const auto named = by_name.find(name);
    if (named != by_name.end()) {
      for (std::size_t m : named->second) {
        const Enu& a = marks[m].anchor;
        if (std::hypot(at.e - a.e, at.n - a.n) <= options.repeat_horizontal_tolerance &&
            std::fabs(at.u - a.u) <= options.repeat_vertical_tolerance) {
          return marks[m].point;
        }
      }
    }
    // A base looks at every mark, a rover at the bases' only.
    const auto near = [&](const Mark& mark) {
      return std::hypot(at.e - mark.anchor.e, at.n - mark.anchor.n) <= options.repeat_search_radius;
    };
    if (base) {
      for (const Mark& mark : marks) {
        if (near(mark)) return mark.point;
      }
    } else {
      for (std::size_t m : base_marks) {
        if (near(marks[m])) return marks[m].point;
      }
    }
    return kNone;
  }
  void Add(std::size_t point, bool base, const Enu& at) {
    if (base) base_marks.push_back(marks.size());
    marks.push_back({point, at, base});
  }
  void BecomesBase(std::size_t point, const Enu& at) {
    for (std::size_t m = 0; m < marks.size(); ++m) {
      if (marks[m].point != point) continue;
      marks[m] = {point, at, true};
      base_marks.push_back(m);
    }
  }
  void Named(std::size_t point, std::string_view name) {
    std::vector<std::size_t>& named = by_name[name];
    for (std::size_t m = 0; m < marks.size(); ++m) {
      if (marks[m].point == point && std::find(named.begin(), named.end(), m) == named.end()) named.push_back(m);
    }
  }

  LocalFrame frame;
  std::vector<Mark> marks;
  std::vector<std::size_t> base_marks;                                        // indices into marks
  std::map<std::string_view, std::vector<std::size_t>, std::less<>> by_name;  // indices into marks
};

// A mark's names, each once: the bases' first, then the rovers', each in the order of lines.
class MarkNames {
 public:
  void Add(std::string_view name, bool base) {
    if (std::find(bases_.begin(), bases_.end(), name) != bases_.end()) return;
    const auto rover = std::find(rovers_.begin(), rovers_.end(), name);
    if (rover != rovers_.end() && !base) return;
    if (rover != rovers_.end()) rovers_.erase(rover);  // the name is a base's too: among the bases
    (base ? bases_ : rovers_).push_back(name);
  }
  std::size_t size() const { return bases_.size() + rovers_.size(); }
  std::string Label() const {
    std::vector<std::string_view> all(bases_);
    all.insert(all.end(), rovers_.begin(), rovers_.end());
    const std::size_t shown = all.size() <= kNamesShown + 1 ? all.size() : kNamesShown;
    std::string label;
    for (std::size_t k = 0; k < shown; ++k) {
      if (k > 0) label += ", ";
      label += all[k];
    }
    if (shown < all.size()) label += " and " + std::to_string(all.size() - shown) + " more";
    return label;
  }

 private:
  std::vector<std::string_view> bases_, rovers_;
};

}  // namespace

std::string DatumName(Ellipsoid ellipsoid) { return ellipsoid == Ellipsoid::GRS80 ? "GRS80" : "WGS84"; }

PlanNetwork PlanNetworkFrom(const Network& network, const QualityReport& report, std::string datum, std::string title) {
  PlanNetwork plan;
  plan.datum = std::move(datum);
  plan.title = std::move(title);
  const std::size_t count = network.points.size();

  // Each record's repeat group; within a group, the marks made so far.
  std::vector<std::size_t> group_of(count, kNone);
  for (std::size_t g = 0; g < report.repeats.size(); ++g) {
    for (const RepeatMember& m : report.repeats[g].members) {
      if (network.Point(m.point) != nullptr) group_of[static_cast<std::size_t>(m.point)] = g;
    }
  }
  std::vector<std::optional<MarksOnOneSpot>> spots(report.repeats.size());
  // The names of the points more than one record stands on; the others carry their record's.
  std::unordered_map<std::size_t, MarkNames> merged;
  std::vector<std::size_t> first_record;  // per point
  std::vector<std::size_t> point_of(count, kNone);
  for (std::size_t i = 0; i < count; ++i) {
    const NetworkPoint& record = network.points[i];
    const bool base = record.role == PointRole::kBase;
    const std::size_t g = group_of[i];
    std::optional<Enu> local;
    std::size_t p = kNone;
    if (g != kNone) {
      if (!spots[g]) {
        spots[g].emplace(network.points[static_cast<std::size_t>(report.repeats[g].members.front().point)]);
      }
      local = spots[g]->frame.ToLocal(record.ground_mark);
      p = spots[g]->MarkFor(record.name, base, *local, report.options);
    }
    if (p == kNone) {
      p = plan.points.size();
      plan.points.push_back({.name = {},
                             .kind = KindOf(record.role),
                             .mark = record.ground_mark,
                             .lat = record.lat,
                             .lon = record.lon,
                             .line = record.line});
      first_record.push_back(i);
      if (g != kNone) spots[g]->Add(p, base, *local);
    } else if (base && plan.points[p].kind != PlanPointKind::kBase) {
      // A base set up on a mark a rover was shot on: the mark is the base's from now on.
      PlanPoint& point = plan.points[p];
      point.kind = PlanPointKind::kBase;
      point.mark = record.ground_mark;
      point.lat = record.lat;
      point.lon = record.lon;
      point.line = record.line;
      spots[g]->BecomesBase(p, *local);
    }
    if (g != kNone) spots[g]->Named(p, record.name);
    if (first_record[p] != i) {
      const auto [names, created] = merged.try_emplace(p);
      if (created) {
        const NetworkPoint& first = network.points[first_record[p]];
        names->second.Add(first.name, first.role == PointRole::kBase);
      }
      names->second.Add(record.name, base);
    }
    point_of[i] = p;
  }
  for (std::size_t p = 0; p < plan.points.size(); ++p) {
    const auto names = merged.find(p);
    plan.points[p].name =
        names == merged.end() ? std::string(network.points[first_record[p]].name) : names->second.Label();
  }

  // A reused name's finding stands at the line of one of its records: every point holding
  // that name is marked.
  // The pass appends the records in the order of their lines; a network built otherwise is
  // searched through.
  const auto by_line = [](const NetworkPoint& a, const NetworkPoint& b) { return a.line < b.line; };
  const bool in_line_order = std::is_sorted(network.points.begin(), network.points.end(), by_line);
  const auto record_at_line = [&](std::int64_t line) -> const NetworkPoint* {
    if (!in_line_order) {
      const auto at = std::find_if(
          network.points.begin(), network.points.end(), [&](const NetworkPoint& p) { return p.line == line; });
      return at != network.points.end() ? &*at : nullptr;
    }
    const auto at =
        std::lower_bound(network.points.begin(), network.points.end(), line, [](const NetworkPoint& p, std::int64_t l) {
          return p.line < l;
        });
    return at != network.points.end() && at->line == line ? &*at : nullptr;
  };
  std::unordered_set<std::string_view> reused;
  for (const Finding& finding : report.findings) {
    if (finding.kind != FindingKind::kNameReused) continue;
    if (const NetworkPoint* record = record_at_line(finding.line)) reused.insert(record->name);
  }
  for (std::size_t i = 0; i < count && !reused.empty(); ++i) {
    if (!reused.contains(network.points[i].name)) continue;
    PlanPoint& point = plan.points[point_of[i]];
    point.flagged = true;
    const std::string reason = !merged.contains(point_of[i]) || merged.at(point_of[i]).size() == 1
                                   ? "name reused"
                                   : "name " + std::string(network.points[i].name) + " reused";
    if (point.reason.find(reason) != std::string::npos) continue;
    if (!point.reason.empty()) point.reason += "; ";
    point.reason += reason;
  }

  for (std::size_t g = 0; g < report.repeats.size(); ++g) {
    const RepeatGroup& group = report.repeats[g];
    if (!spots[g]) continue;
    std::vector<std::size_t> members;
    for (const RepeatMember& m : group.members) {
      if (network.Point(m.point) == nullptr) continue;
      const std::size_t p = point_of[static_cast<std::size_t>(m.point)];
      if (std::find(members.begin(), members.end(), p) == members.end()) members.push_back(p);
    }
    plan.repeat_groups.push_back({.members = std::move(members),
                                  .flagged = group.flagged,
                                  .note = std::to_string(group.members.size()) + " records, " +
                                          Metres(group.horizontal) + " apart, " + Metres(group.vertical) +
                                          " in height"});
  }

  std::optional<EndFinder> ends;  // made when a vector's end was not joined by the pass
  const auto end = [&](std::int64_t index, std::string_view name, std::int64_t line) {
    if (network.Point(index) != nullptr) return static_cast<std::size_t>(index);
    if (!ends) ends.emplace(network);
    return ends->Find(index, name, line);
  };
  std::vector<std::size_t> vector_of(network.vectors.size(), kNone);
  for (std::size_t v = 0; v < network.vectors.size(); ++v) {
    const NetworkVector& recorded = network.vectors[v];
    const std::size_t from = end(recorded.from_point, recorded.from, recorded.line);
    const std::size_t to = end(recorded.to_point, recorded.to, recorded.line);
    if (from == kNone || to == kNone) continue;
    vector_of[v] = plan.vectors.size();
    plan.vectors.push_back(
        {.from = point_of[from], .to = point_of[to], .kind = KindOf(recorded.kind), .line = recorded.line});
  }
  for (const VectorCheck& check : report.vector_checks) {
    if (!check.flagged || check.vector < 0 || static_cast<std::size_t>(check.vector) >= vector_of.size()) continue;
    const std::size_t v = vector_of[static_cast<std::size_t>(check.vector)];
    if (v == kNone) continue;
    plan.vectors[v].flagged = true;
    plan.vectors[v].reason = "differs from the positions it joins by " + Metres(check.residual);
  }
  for (const Loop& loop : report.loops) {
    PlanGroup group{.flagged = loop.flagged,
                    .note = "misclosure " + Metres(loop.misclosure) + ", " + FormatFixed(loop.ppm, 1) + " ppm of " +
                            FormatFixed(loop.length, 1) + " m"};
    for (std::int64_t v : loop.vectors) {
      if (v >= 0 && static_cast<std::size_t>(v) < vector_of.size() && vector_of[static_cast<std::size_t>(v)] != kNone) {
        group.members.push_back(vector_of[static_cast<std::size_t>(v)]);
      }
    }
    if (!group.members.empty()) plan.loops.push_back(std::move(group));
  }
  return plan;
}

}  // namespace tamsel
