// Each name's marks gathered, and their spread.
#include "engine/quality/reused_names.h"

#include <cmath>
#include <cstddef>
#include <string_view>
#include <unordered_map>

#include "engine/quality/frames.h"
#include "engine/quality/spread.h"

namespace tamsel {

// Finds names whose ground marks lie too far apart, in three passes. The first numbers each name
// and counts its finite marks; the second gathers point indices for names counted twice or more,
// keeping point order; the third measures each group with SpreadOfPoints and turns those beyond a
// tolerance into findings. The arrays are linked by index: point to name number, name number to
// group.
std::vector<Finding> FindReusedNames(const Network& network, const CheckOptions& options) {
  const std::vector<NetworkPoint>& points = network.points;
  const auto finite = [](const NetworkEcef& p) {
    return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z);
  };
  // Each name numbered as first met, and its marks counted; then the marks of the names given
  // to two or more gathered. Most names are given once.
  constexpr std::size_t kUnnamed = static_cast<std::size_t>(-1);
  std::unordered_map<std::string_view, std::size_t> number_of;
  number_of.reserve(points.size());
  std::vector<std::size_t> name_of(points.size(), kUnnamed);
  std::vector<std::size_t> count;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const NetworkPoint& p = points[i];
    if (p.name.empty() || !finite(p.ground_mark)) continue;
    // The number offered is the count's size before push_back, so a new name gets the next free
    // slot, and a name already met keeps its own.
    const auto [at, added] = number_of.try_emplace(p.name, count.size());
    if (added) count.push_back(0);
    name_of[i] = at->second;
    ++count[at->second];
  }
  std::vector<std::size_t> reused_of(count.size(), kUnnamed);  // index into reused, by name
  std::vector<std::vector<std::size_t>> reused;                // the marks of each, in order first met
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (name_of[i] == kUnnamed || count[name_of[i]] < 2) continue;
    // This refers into reused_of, whose size is fixed, so growing reused below cannot leave it
    // dangling.
    std::size_t& r = reused_of[name_of[i]];
    if (r == kUnnamed) {
      r = reused.size();
      reused.emplace_back();
    }
    reused[r].push_back(i);
  }

  std::vector<Finding> findings;
  for (const std::vector<std::size_t>& marks : reused) {
    const Spread spread = SpreadOfPoints(network, marks);
    if (spread.horizontal <= options.repeat_horizontal_tolerance &&
        spread.vertical <= options.repeat_vertical_tolerance) {
      continue;
    }
    const NetworkPoint& first = points[marks.front()];
    const NetworkAxes axes = AxesAt(first);
    // This default stands when no mark is beyond tolerance from the first. With a horizontal
    // tolerance of 0.03, marks at east 0, 0.02 and -0.02 spread 0.04, yet each is within 0.02 of
    // the first.
    std::int64_t line = points[marks[1]].line;
    for (std::size_t k = 1; k < marks.size(); ++k) {
      const NetworkPoint& p = points[marks[k]];
      const NetworkEnu d = axes.Rotate(p.ground_mark - first.ground_mark);
      if (std::hypot(d.e, d.n) > options.repeat_horizontal_tolerance ||
          std::fabs(d.u) > options.repeat_vertical_tolerance) {
        line = p.line;
        break;
      }
    }
    std::vector<std::int64_t> lines;
    for (std::size_t k = 0; k < marks.size() && k < kLinesListed; ++k) lines.push_back(points[marks[k]].line);
    findings.push_back(NameReusedFinding(
        line, first.name, static_cast<std::int64_t>(marks.size()), spread.horizontal, spread.vertical, lines));
  }
  return findings;
}

}  // namespace tamsel
