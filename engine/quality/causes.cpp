// Root causes joined to the checks they explain. A flagged check is counted under the first
// cause that explains it: a base height counted as 0, then a reused name, then a rod height
// changed without a record.
#include "engine/quality/causes.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/quality/frames.h"
#include "engine/quality/report.h"
#include "util/numbers.h"

namespace tamsel {
namespace {

constexpr std::string_view kDeletedNote = "--Deleted Point ID(s):";

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

std::string Plural(std::int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// What a cause explains, counted under its finding.
struct Explained {
  std::int64_t repeats = 0, vectors = 0, loops = 0;

  // " It explains 5 flagged repeat groups, counted here and not as blunders of their own."
  std::string Sentence() const {
    std::vector<std::string> parts;
    if (repeats > 0) parts.push_back(Plural(repeats, "flagged repeat group", "flagged repeat groups"));
    if (vectors > 0) parts.push_back(Plural(vectors, "flagged vector check", "flagged vector checks"));
    if (loops > 0) parts.push_back(Plural(loops, "flagged loop", "flagged loops"));
    if (parts.empty()) return {};
    std::string text = " It explains ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
      text += parts[i];
    }
    const bool one = repeats + vectors + loops == 1;
    return text + (one ? ", counted here and not as a blunder of its own."
                       : ", counted here and not as blunders of their own.");
  }
};

// A group flagged in height that holds a base whose height counted as 0: that base's mark lies
// its whole height below the others, which no field blunder of a repeat comes near.
bool ExplainedByZeroHeights(const RepeatGroup& group, const std::vector<bool>& zero, const CheckOptions& options) {
  return group.vertical > options.repeat_vertical_tolerance &&
         std::any_of(group.members.begin(), group.members.end(), [&](const RepeatMember& m) {
           return zero[static_cast<std::size_t>(m.point)];
         });
}

bool LoopTouches(const Network& network, const Loop& loop, const std::vector<bool>& zero) {
  return std::any_of(loop.vectors.begin(), loop.vectors.end(), [&](std::int64_t v) {
    const NetworkVector& vector = network.vectors[static_cast<std::size_t>(v)];
    const auto at = [&](std::int64_t p) { return p != kNoPoint && zero[static_cast<std::size_t>(p)]; };
    return at(vector.from_point) || at(vector.to_point);
  });
}

Finding RodHeightChangeFinding(std::int64_t line, const std::string& jumps) {
  return {FindingKind::kRodHeightChange,
          Severity::kWarning,
          line,
          "Occupations of one mark differ in height with no rod height record between them: " + jumps +
              ". The rod height was likely changed in the field and not recorded.",
          {}};
}

// The jumps in height between consecutive rover occupations of a group with no height record
// between them, as "\"A\" at line 10 and \"B\" at line 20 by 0.4120 m"; line: the later
// occupation of the first jump.
std::string JumpsOf(const Network& network, const RepeatGroup& group, const std::vector<std::int64_t>& height_lines,
                    const CheckOptions& options, std::int64_t& line) {
  std::string jumps;
  const NetworkPoint& first = network.points[static_cast<std::size_t>(group.members.front().point)];
  const NetworkAxes axes = AxesAt(first);
  for (std::size_t i = 1; i < group.members.size(); ++i) {
    const NetworkPoint& a = network.points[static_cast<std::size_t>(group.members[i - 1].point)];
    const NetworkPoint& b = network.points[static_cast<std::size_t>(group.members[i].point)];
    if (a.role != PointRole::kRover || b.role != PointRole::kRover) continue;
    const NetworkEnu d = axes.Rotate(b.ground_mark - a.ground_mark);
    if (std::hypot(d.e, d.n) > options.repeat_horizontal_tolerance ||
        !(std::fabs(d.u) > options.repeat_vertical_tolerance)) {
      continue;
    }
    const auto next = std::upper_bound(height_lines.begin(), height_lines.end(), a.line);
    if (next != height_lines.end() && *next < b.line) continue;
    if (jumps.empty()) {
      line = b.line;
    } else {
      jumps += "; ";
    }
    jumps += Quoted(a.name) + " at line " + std::to_string(a.line) + " and " + Quoted(b.name) + " at line " +
             std::to_string(b.line) + " by " + FormatFixed(std::fabs(d.u), 4) + " m";
  }
  return jumps;
}

}  // namespace

std::vector<std::string> DeletedNames(std::string_view line) {
  if (!line.starts_with(kDeletedNote)) return {};
  line.remove_prefix(kDeletedNote.size());
  const std::size_t from = line.find(" from ");
  if (from != std::string_view::npos) line = line.substr(0, from);
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = std::min(line.find_first_of(", ", at), line.size());
    if (end > at) names.emplace_back(line.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

void JoinCauses(const Network& network, const CheckOptions& options, const CauseEvidence& evidence,
                QualityReport& report) {
  const std::size_t points = network.points.size();
  const auto unexplained = [](const auto& check) { return check.flagged && check.cause.empty(); };

  // A base height counted as 0: one finding per field the height was given in.
  std::vector<bool> zero(points, false);
  for (const auto& [code, bases] : evidence.zero_height_bases) {
    std::vector<bool> these(points, false);
    std::vector<std::string> names;
    std::vector<std::int64_t> lines;
    for (const std::int64_t p : bases) {
      const NetworkPoint& base = network.points[static_cast<std::size_t>(p)];
      these[static_cast<std::size_t>(p)] = zero[static_cast<std::size_t>(p)] = true;
      if (std::find(names.begin(), names.end(), base.name) == names.end()) names.push_back(base.name);
      lines.push_back(base.line);
    }
    const std::string kind(FindingKindName(FindingKind::kBaseHeightElsewhere));
    Explained explained;
    for (RepeatGroup& group : report.repeats) {
      if (unexplained(group) && ExplainedByZeroHeights(group, these, options)) {
        group.cause = kind;
        ++explained.repeats;
      }
    }
    for (VectorCheck& check : report.vector_checks) {
      const NetworkVector& v = network.vectors[static_cast<std::size_t>(check.vector)];
      if (unexplained(check) && v.from_point != kNoPoint && these[static_cast<std::size_t>(v.from_point)]) {
        check.cause = kind;
        ++explained.vectors;
      }
    }
    for (Loop& loop : report.loops) {
      if (unexplained(loop) && LoopTouches(network, loop, these)) {
        loop.cause = kind;
        ++explained.loops;
      }
    }
    Finding finding = BaseHeightElsewhereFinding(names, code, lines);
    finding.text += explained.Sentence();
    report.findings.push_back(std::move(finding));
  }

  // A reused name: its finding stands at the line of one of its marks.
  std::unordered_map<std::int64_t, const NetworkPoint*> point_at_line;
  for (const NetworkPoint& p : network.points) point_at_line.emplace(p.line, &p);
  for (Finding& finding : report.findings) {
    if (finding.kind != FindingKind::kNameReused) continue;
    const auto found = point_at_line.find(finding.line);
    if (found == point_at_line.end()) continue;
    const std::string& name = found->second->name;
    const std::string kind(FindingKindName(FindingKind::kNameReused));
    Explained explained;
    for (RepeatGroup& group : report.repeats) {
      const bool named = std::any_of(
          group.members.begin(), group.members.end(), [&](const RepeatMember& m) { return m.name == name; });
      if (unexplained(group) && named) {
        group.cause = kind;
        ++explained.repeats;
      }
    }
    for (Loop& loop : report.loops) {
      if (unexplained(loop) && std::find(loop.points.begin(), loop.points.end(), name) != loop.points.end()) {
        loop.cause = kind;
        ++explained.loops;
      }
    }
    std::vector<std::int64_t> deleted;
    for (const CauseEvidence::Deletion& d : evidence.deletions) {
      if (d.name == name) deleted.push_back(d.line);
    }
    if (!deleted.empty()) {
      finding.text += " The " + std::string(deleted.size() == 1 ? "note" : "notes") +
                      " \"--Deleted Point ID(s): " + name + "\" at " + AllLines(deleted) +
                      " say the crew deleted a point " + Quoted(name) + " and gave the name again.";
    }
    finding.text += explained.Sentence();
  }

  // A rod height changed and not recorded: a group flagged in height alone whose occupations
  // jump with no height record between them.
  for (RepeatGroup& group : report.repeats) {
    if (!unexplained(group) || group.horizontal > options.repeat_horizontal_tolerance) continue;
    std::int64_t line = 0;
    const std::string jumps = JumpsOf(network, group, evidence.height_lines, options, line);
    if (jumps.empty()) continue;
    group.cause = FindingKindName(FindingKind::kRodHeightChange);
    Finding finding = RodHeightChangeFinding(line, jumps);
    finding.text += Explained{.repeats = 1}.Sentence();
    report.findings.push_back(std::move(finding));
  }
}

}  // namespace tamsel
