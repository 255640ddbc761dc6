// A small reader of a sample file's station records, for the plan tests: the base ("BP,")
// and rover ("GPS,") records' PN, LA, LN and EL fields, and the "G1," vectors joining them.
// It stands in for the conversion pass's own network, which the plan does not depend on.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/plan_network.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/units.h"
#include "util/numbers.h"

namespace tamsel::testing {

// The field after its two-letter tag ("PN", "LA", ...) in a comma-separated record.
inline std::optional<std::string_view> Field(std::string_view record, std::string_view tag) {
  std::size_t at = 0;
  while (at <= record.size()) {
    const std::size_t end = std::min(record.find(',', at), record.size());
    const std::string_view field = record.substr(at, end - at);
    if (field.substr(0, 2) == tag) return field.substr(2);
    at = end + 1;
  }
  return std::nullopt;
}

struct SamplePlanOptions {
  bool derive_vectors = false;    // a derived vector for every rover after a base not joined by a G1
  real repeat_tolerance = 0.10L;  // one name at positions farther apart than this: "name reused"
};

// lines are split at CR LF, LF or CR, numbered from 1 as the input page numbers them.
inline PlanNetwork ReadSamplePlan(std::string_view bytes, const SamplePlanOptions& options = {}) {
  PlanNetwork network;
  network.datum = "WGS84";
  std::optional<std::size_t> base, rover;
  bool rover_joined = false;
  std::map<std::string, std::vector<std::size_t>> by_name;
  const auto end_occupation = [&] {
    if (options.derive_vectors && base && rover && !rover_joined) {
      network.vectors.push_back(
          {.from = *base, .to = *rover, .kind = PlanVectorKind::kDerived, .line = network.points[*rover].line});
    }
    rover.reset();
  };
  std::int64_t line_number = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
    const std::string_view line = bytes.substr(at, end - at);
    at = end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
    ++line_number;

    const bool is_base = line.starts_with("BP,"), is_rover = line.starts_with("GPS,");
    if (is_base || is_rover) {
      end_occupation();
      PlanPoint point;
      point.name = std::string(Field(line, "PN").value_or(""));
      point.kind = is_base ? PlanPointKind::kBase : PlanPointKind::kRover;
      point.lat = ParseRW5Angle(Field(line, "LA").value_or(""));
      point.lon = ParseRW5Angle(Field(line, "LN").value_or(""));
      const real h = ParseFloatDef(Field(line, "EL").value_or(""), 0);
      GeodeticToECEF(point.lat, point.lon, h, Ellipsoid::WGS84, point.mark.X, point.mark.Y, point.mark.Z);
      point.line = line_number;
      by_name[point.name].push_back(network.points.size());
      (is_base ? base : rover) = network.points.size();
      if (is_base) rover.reset();
      rover_joined = false;
      network.points.push_back(std::move(point));
    } else if (line.starts_with("G1,")) {
      const std::string from(Field(line, "BP").value_or("")), to(Field(line, "PN").value_or(""));
      PlanVector vector{.line = line_number};
      if (base && rover && network.points[*base].name == from && network.points[*rover].name == to) {
        vector.from = *base;
        vector.to = *rover;
        rover_joined = true;
      } else if (by_name.contains(from) && by_name.contains(to)) {
        vector.from = by_name[from].back();
        vector.to = by_name[to].back();
        vector.kind = PlanVectorKind::kCopied;
      } else {
        continue;
      }
      network.vectors.push_back(vector);
    }
  }
  end_occupation();

  for (const auto& [name, indices] : by_name) {
    bool reused = false;
    for (std::size_t a : indices) {
      for (std::size_t b : indices) {
        const Ecef& p = network.points[a].mark;
        const Ecef& q = network.points[b].mark;
        if (std::hypot(p.X - q.X, p.Y - q.Y, p.Z - q.Z) > options.repeat_tolerance) reused = true;
      }
    }
    if (!reused) continue;
    for (std::size_t i : indices) {
      network.points[i].flagged = true;
      network.points[i].reason = "name reused";
    }
  }
  return network;
}

}  // namespace tamsel::testing
