#include "engine/plan_from_network.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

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
    for (std::size_t i = 0; i < network.points.size(); ++i) by_name_[network.points[i].name].push_back(i);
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

}  // namespace

std::string DatumName(Ellipsoid ellipsoid) { return ellipsoid == Ellipsoid::GRS80 ? "GRS80" : "WGS84"; }

PlanNetwork PlanNetworkFrom(const Network& network, const QualityReport& report, std::string datum, std::string title) {
  PlanNetwork plan;
  plan.datum = std::move(datum);
  plan.title = std::move(title);
  const std::size_t count = network.points.size();

  // Each record's repeat group, and each group's point once its first record is met.
  std::vector<std::size_t> group_of(count, kNone);
  for (std::size_t g = 0; g < report.repeats.size(); ++g) {
    for (std::int64_t m : report.repeats[g].members) {
      if (network.Point(m) != nullptr) group_of[static_cast<std::size_t>(m)] = g;
    }
  }
  std::vector<std::size_t> point_of_group(report.repeats.size(), kNone);
  std::vector<std::size_t> point_of(count, kNone);
  std::vector<std::vector<std::string_view>> names;  // per point, distinct, in line order
  std::unordered_set<std::string> seen;              // "point\x1fname" of the points that merge
  for (std::size_t i = 0; i < count; ++i) {
    const NetworkPoint& record = network.points[i];
    const std::size_t g = group_of[i];
    std::size_t p = g == kNone ? kNone : point_of_group[g];
    if (p == kNone) {
      p = plan.points.size();
      plan.points.push_back({.name = {},
                             .kind = KindOf(record.role),
                             .mark = record.ground_mark,
                             .lat = record.gm_lat,
                             .lon = record.gm_lon,
                             .line = record.line});
      names.push_back({record.name});
      if (g != kNone) point_of_group[g] = p;
    } else {
      if (record.role == PointRole::kBase) plan.points[p].kind = PlanPointKind::kBase;
      if (names[p].size() == 1) seen.insert(std::to_string(p) + '\x1f' + std::string(names[p].front()));
      if (seen.insert(std::to_string(p) + '\x1f' + record.name).second) names[p].push_back(record.name);
    }
    point_of[i] = p;
  }
  for (std::size_t p = 0; p < plan.points.size(); ++p) {
    std::string& label = plan.points[p].name;
    const std::size_t shown = names[p].size() <= kNamesShown + 1 ? names[p].size() : kNamesShown;
    for (std::size_t k = 0; k < shown; ++k) {
      if (k > 0) label += ", ";
      label += names[p][k];
    }
    if (shown < names[p].size()) label += " and " + std::to_string(names[p].size() - shown) + " more";
  }

  // A reused name's finding stands at the line of one of its records: every point holding
  // that name is marked.
  std::unordered_map<std::int64_t, std::size_t> record_at_line;
  for (std::size_t i = 0; i < count; ++i) record_at_line.emplace(network.points[i].line, i);
  std::unordered_set<std::string_view> reused;
  for (const Finding& finding : report.findings) {
    if (finding.kind != FindingKind::kNameReused) continue;
    const auto at = record_at_line.find(finding.line);
    if (at != record_at_line.end()) reused.insert(network.points[at->second].name);
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!reused.contains(network.points[i].name)) continue;
    PlanPoint& point = plan.points[point_of[i]];
    point.flagged = true;
    const std::string reason =
        names[point_of[i]].size() == 1 ? "name reused" : "name " + network.points[i].name + " reused";
    if (point.reason.find(reason) != std::string::npos) continue;
    if (!point.reason.empty()) point.reason += "; ";
    point.reason += reason;
  }

  for (std::size_t g = 0; g < report.repeats.size(); ++g) {
    const RepeatGroup& group = report.repeats[g];
    if (point_of_group[g] == kNone) continue;
    plan.repeat_groups.push_back({.members = {point_of_group[g]},
                                  .flagged = group.flagged,
                                  .note = std::to_string(group.members.size()) + " records, " +
                                          Metres(group.horizontal) + " apart, " + Metres(group.vertical) +
                                          " in height"});
  }

  const EndFinder ends(network);
  std::vector<std::size_t> vector_of(network.vectors.size(), kNone);
  for (std::size_t v = 0; v < network.vectors.size(); ++v) {
    const NetworkVector& recorded = network.vectors[v];
    const std::size_t from = ends.Find(recorded.from_point, recorded.from, recorded.line);
    const std::size_t to = ends.Find(recorded.to_point, recorded.to, recorded.line);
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
