// The network a conversion pass met: the points its station records gave and the vectors it
// wrote, as the quality checks read them. A collector appends to it as the pass reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geodesy/local_frame.h"
#include "util/real.h"

namespace tamsel {

enum class PointRole : std::uint8_t { kBase, kRover };

// A position or a difference of positions in the network: earth-centred, metres, in doubles.
// That is a nanometre at the earth's radius, for checks that report millimetres, and a job's
// tens of thousands of points then take half the memory, which the checks walk several times.
struct NetworkEcef {
  double X = 0, Y = 0, Z = 0;

  static NetworkEcef Of(real x, real y, real z) {
    return {static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)};
  }
  static NetworkEcef Of(const Ecef& e) { return Of(e.X, e.Y, e.Z); }
  // For the frames and the geodesy, which work in extended reals.
  operator Ecef() const { return {X, Y, Z}; }

  NetworkEcef operator-(const NetworkEcef& other) const { return {X - other.X, Y - other.Y, Z - other.Z}; }
};

// Offsets in a point's east/north/up frame, metres, in the network's doubles.
struct NetworkEnu {
  double e = 0, n = 0, u = 0;
};

// One station record ("BP," or "GPS,") as the pass derived it: its ground mark, which lies on
// the ellipsoid normal through its phase centre, so they share their latitude and longitude.
// The phase centre is not kept: the one check that needs it compares it with each vector as
// the vector is read (NetworkVector::against_positions).
struct NetworkPoint {
  std::string name;       // the record's "PN", as written to the output
  std::int64_t line = 0;  // 1-based line of the record
  PointRole role = PointRole::kRover;
  // Decimal degrees, north and east positive.
  double lat = 0, lon = 0;
  // The ground mark's height above the ellipsoid, metres (the phase centre's less the rod or
  // antenna height), and its position on the pass's ellipsoid.
  double gm_h = 0;
  NetworkEcef ground_mark;
};

// A vector's covariance as its G2 and G3 give it, m².
struct NetworkCovariance {
  double xx = 0, yy = 0, zz = 0;
  double xy = 0, xz = 0, yz = 0;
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
  bool has_covariance = false;  // its "G2," and "G3," followed (always true for a derived one)
  std::int64_t line = 0;        // 1-based line of the "G1," record (of the rover record for a derived one)
  NetworkEcef written;          // dX, dY, dZ written, metres (to - from)
  // A ground-mark vector only: the phase-centre DX, DY, DZ the record gave less the difference
  // of the phase centres of the two points it joins (rover less base, which the pass leaves as
  // they were read until the next station record). A wrong base height or a moved base shows
  // here.
  NetworkEcef against_positions;
};

// The covariance written for a vector (under the precision model, the modelled one), when its
// G2 and G3 followed it and read as numbers.
struct WrittenCovariance {
  std::size_t vector = 0;  // index in Network::vectors
  NetworkCovariance covariance;
};

// Appending is all a pass does; the checks read it afterwards.
struct Network {
  std::vector<NetworkPoint> points;
  std::vector<NetworkVector> vectors;
  std::vector<WrittenCovariance> covariances;  // in the order of their vectors

  // A point named name (its own name is set here); returns its index.
  std::int64_t AddPoint(std::string_view name, NetworkPoint point) {
    point.name = name;
    points.push_back(std::move(point));
    return static_cast<std::int64_t>(points.size()) - 1;
  }
  // A vector from and to those names (its own names are set here); returns its index.
  std::size_t AddVector(std::string_view from, std::string_view to, NetworkVector vector) {
    vector.from = from;
    vector.to = to;
    vectors.push_back(std::move(vector));
    return vectors.size() - 1;
  }
  // The point a vector end names, or nullptr.
  const NetworkPoint* Point(std::int64_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < points.size() ? &points[static_cast<std::size_t>(index)]
                                                                         : nullptr;
  }
};

}  // namespace tamsel
