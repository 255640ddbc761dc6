// The plan's marks of an adjustment.
#include "engine/adjustment/plan_marks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>

namespace tamsel {
namespace {

// Carries an adjustment's results over to the plan: residuals and test values as text on its
// vectors, and error ellipses on its points. MarkAdjustment matches vectors by input line and
// points by name, then derives one drawing scale for all ellipses from the network's Extent and
// the largest ellipse, rounded by RoundEllipseScale.
std::string TwoDecimals(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2).ptr;
  return {buffer, end};
}

std::string FourDecimals(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4).ptr;
  return {buffer, end};
}

// The larger side of the points' bounding box, metres, from their latitudes and longitudes.
real Extent(const PlanNetwork& plan) {
  // Returns before points[0] is read below.
  if (plan.points.empty()) return 0;
  real lat_min = plan.points[0].lat, lat_max = lat_min, lon_min = plan.points[0].lon, lon_max = lon_min;
  for (const PlanPoint& point : plan.points) {
    lat_min = std::min(lat_min, point.lat);
    lat_max = std::max(lat_max, point.lat);
    lon_min = std::min(lon_min, point.lon);
    lon_max = std::max(lon_max, point.lon);
  }
  constexpr real kMetresPerDegree = 111320.0L;
  const real mid = (lat_min + lat_max) / 2 * 3.14159265358979323846L / 180;
  // A degree of longitude shrinks with the cosine of the middle latitude: at 60 degrees it counts
  // as 55660 m.
  return std::max((lat_max - lat_min) * kMetresPerDegree, (lon_max - lon_min) * kMetresPerDegree * std::cos(mid));
}

}  // namespace

// The largest 1, 2 or 5 times a power of ten that is not above wanted, and at least 1: for 370 the
// power is 100, 500 is too large, and 200 is returned.
real RoundEllipseScale(real wanted) {
  // Written as a negation so that NaN gives 1 as well.
  if (!(wanted > 1)) return 1;
  const real power = std::pow(10.0L, std::floor(std::log10(wanted)));
  for (const real step : {5.0L, 2.0L, 1.0L}) {
    if (step * power <= wanted) return step * power;
  }
  // Reached only when rounding in the logarithm puts power just above wanted.
  return power;
}

void MarkAdjustment(const AdjustmentResult& adjustment, PlanNetwork& plan) {
  std::unordered_map<std::int64_t, const AdjustedVector*> adjusted, flagged;
  for (const AdjustedVector& vector : adjustment.vectors) {
    if (vector.line <= 0) continue;
    adjusted.emplace(vector.line, &vector);
    // Kept apart from adjusted, which holds just the first vector of a line: a later one on that
    // line may be the flagged one.
    if (vector.flagged) flagged.emplace(vector.line, &vector);
  }
  for (PlanVector& vector : plan.vectors) {
    if (const auto it = adjusted.find(vector.line); it != adjusted.end()) {
      const AdjustedVector& v = *it->second;
      vector.adjusted = "Residual E " + FourDecimals(v.residual_enu.x()) + " m, N " + FourDecimals(v.residual_enu.y()) +
                        " m, U " + FourDecimals(v.residual_enu.z()) + " m; w E " + TwoDecimals(v.w_enu.x()) + ", N " +
                        TwoDecimals(v.w_enu.y()) + ", U " + TwoDecimals(v.w_enu.z());
    }
    const auto at = flagged.find(vector.line);
    if (at == flagged.end()) continue;
    vector.flagged = true;
    // A reason already on the vector is kept, and the adjustment's is added after it.
    if (!vector.reason.empty()) vector.reason += "; ";
    vector.reason +=
        "adjustment: |w| " + TwoDecimals(at->second->LargestW()) + ", test " + TwoDecimals(at->second->test);
  }

  std::unordered_map<std::string, std::size_t> first;
  for (std::size_t i = 0; i < plan.points.size(); ++i) first.try_emplace(plan.points[i].name, i);
  plan.ellipses.clear();
  real largest = 0;
  for (const AdjustedPoint& point : adjustment.points) {
    const auto at = first.find(point.name);
    // The negated comparison also drops an ellipse whose major axis is NaN.
    if (at == first.end() || point.held || !(point.ellipse.major > 0)) continue;
    plan.ellipses.push_back({at->second, point.ellipse.major, point.ellipse.minor, point.ellipse.azimuth});
    largest = std::max(largest, static_cast<real>(point.ellipse.major));
  }
  // Aims at drawing the largest ellipse at up to a thirtieth of the extent: 3000 m and a major
  // axis of 0.03 m ask for 3333, rounded down to 2000, so it is drawn 60 m long. Without ellipses
  // largest is 0, and the division must not be made.
  plan.ellipse_scale = plan.ellipses.empty() ? 0 : RoundEllipseScale(Extent(plan) / 30 / largest);
}

}  // namespace tamsel
