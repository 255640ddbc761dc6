// Each name's marks gathered, and their spread.
#include "engine/quality/reused_names.h"

#include <cmath>
#include <cstddef>
#include <string_view>
#include <unordered_map>

#include "engine/quality/frames.h"
#include "engine/quality/spread.h"

namespace tamsel {

std::vector<Finding> FindReusedNames(const Network& network, const CheckOptions& options) {
  const std::vector<NetworkPoint>& points = network.points;
  const auto finite = [](const NetworkEcef& p) {
    return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z);
  };
  std::unordered_map<std::string_view, std::vector<std::size_t>> marks_of;
  std::vector<std::string_view> names;  // in the order first met
  for (std::size_t i = 0; i < points.size(); ++i) {
    const NetworkPoint& p = points[i];
    if (p.name.empty() || !finite(p.ground_mark)) continue;
    std::vector<std::size_t>& marks = marks_of[p.name];
    if (marks.empty()) names.push_back(p.name);
    marks.push_back(i);
  }

  std::vector<Finding> findings;
  for (const std::string_view name : names) {
    const std::vector<std::size_t>& marks = marks_of[name];
    if (marks.size() < 2) continue;
    const Spread spread = SpreadOfPoints(network, marks);
    if (spread.horizontal <= options.repeat_horizontal_tolerance &&
        spread.vertical <= options.repeat_vertical_tolerance) {
      continue;
    }
    const NetworkPoint& first = points[marks.front()];
    const NetworkAxes axes = AxesAt(first);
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
        line, name, static_cast<std::int64_t>(marks.size()), spread.horizontal, spread.vertical, lines));
  }
  return findings;
}

}  // namespace tamsel
