// The network a conversion pass met: the points its station records gave and the vectors it
// wrote, as the quality checks read them. A collector appends to it as the pass reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "geodesy/local_frame.h"
#include "util/real.h"

namespace tamsel {

enum class PointRole : std::uint8_t { kBase, kRover };

// One station record ("BP," or "GPS,") as the pass derived it.
struct NetworkPoint {
  std::string name;  // the record's "PN", as written to the output
  PointRole role = PointRole::kRover;
  std::int64_t line = 0;  // 1-based line of the record
  // Phase centre: decimal degrees (north and east positive), metres above the ellipsoid.
  real lat = 0, lon = 0, h = 0;
  Ecef phase_centre;  // metres, on the pass's ellipsoid
  // Ground mark: the rod height below the phase centre.
  real gm_lat = 0, gm_lon = 0, gm_h = 0;
  Ecef ground_mark;
  real antenna_height = 0;  // the rod height HR used: ground mark to phase centre, metres
};

enum class VectorKind : std::uint8_t {
  kGroundMark,  // a "G1," joining the current base and rover, written ground mark to ground mark
  kCopied,      // a "G1," written as recorded: phase centre to phase centre
  kDerived,     // a vector written from the base's and the rover's ground-mark positions
};

// Index of a point in Network::points; kNoPoint where the vector's ends were not read.
inline constexpr std::int64_t kNoPoint = -1;

// One vector the pass wrote, in the direction written: from the "From" point to the "To".
struct NetworkVector {
  std::string from, to;  // the names written in the G1 line's From-To
  std::int64_t from_point = kNoPoint, to_point = kNoPoint;
  VectorKind kind = VectorKind::kCopied;
  std::int64_t line = 0;  // 1-based line of the "G1," record (of the rover record for a derived one)
  Ecef written;           // dX, dY, dZ written, metres (to - from)
  // A ground-mark vector only: the phase-centre DX, DY, DZ the record gave, for the check
  // against the phase centres of the two points it joins (which the pass leaves as they were
  // read until the next station record).
  Ecef recorded;
  bool has_covariance = false;  // its "G2," and "G3," followed (always true for a derived one)
};

// Appending is all a pass does; the checks read it afterwards.
struct Network {
  std::vector<NetworkPoint> points;
  std::vector<NetworkVector> vectors;

  // Returns the new point's index.
  std::int64_t AddPoint(NetworkPoint point) {
    points.push_back(std::move(point));
    return static_cast<std::int64_t>(points.size()) - 1;
  }
  // An empty point at the end, for the caller to fill; returns its index.
  std::int64_t AddPoint() {
    points.emplace_back();
    return static_cast<std::int64_t>(points.size()) - 1;
  }
  std::size_t AddVector(NetworkVector vector) {
    vectors.push_back(std::move(vector));
    return vectors.size() - 1;
  }
  // The point a vector end names, or nullptr.
  const NetworkPoint* Point(std::int64_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < points.size() ? &points[static_cast<std::size_t>(index)]
                                                                         : nullptr;
  }
  void Clear() {
    points.clear();
    vectors.clear();
  }
};

}  // namespace tamsel
