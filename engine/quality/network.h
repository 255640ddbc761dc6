// The network a conversion pass met: the points its station records gave and the vectors it
// wrote, as the quality checks read them. A collector appends to it as the pass reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

// A name the network holds: where its text lies in the network's store of names
// (Network::Name() gives it). The records then hold no strings of their own, so that a pass
// appends them and a new pass forgets them without a call per record, and the checks walk
// fewer bytes.
struct NetworkName {
  std::uint32_t offset = 0, size = 0;
};

// One station record ("BP," or "GPS,") as the pass derived it: its ground mark, which lies on
// the ellipsoid normal through its phase centre, so they share their latitude and longitude.
// The phase centre is not kept: the one check that needs it compares it with each vector as
// the vector is read (NetworkVector::against_positions).
struct NetworkPoint {
  NetworkPoint() = default;
  // Every field, for a point made in its place at the end of a list.
  NetworkPoint(NetworkName name, std::int64_t line, PointRole role, double lat, double lon, double gm_h,
               NetworkEcef ground_mark)
      : name(name), line(line), role(role), lat(lat), lon(lon), gm_h(gm_h), ground_mark(ground_mark) {}

  NetworkName name;       // the record's "PN", as written to the output
  std::int64_t line = 0;  // 1-based line of the record
  PointRole role = PointRole::kRover;
  // Decimal degrees, north and east positive.
  double lat = 0, lon = 0;
  // Metres above the ellipsoid, the rod height below the phase centre, and its position on the
  // pass's ellipsoid.
  double gm_h = 0;
  NetworkEcef ground_mark;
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
  NetworkVector() = default;
  // Every field, for a vector made in its place at the end of a list.
  NetworkVector(NetworkName from, NetworkName to, std::int64_t from_point, std::int64_t to_point, VectorKind kind,
                bool has_covariance, std::int64_t line, NetworkEcef written, NetworkEcef against_positions)
      : from(from),
        to(to),
        from_point(from_point),
        to_point(to_point),
        kind(kind),
        has_covariance(has_covariance),
        line(line),
        written(written),
        against_positions(against_positions) {}

  NetworkName from, to;  // the names written in the G1 line's From-To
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

// Appending is all a pass does; the checks read it afterwards.
class Network {
 public:
  std::vector<NetworkPoint> points;
  std::vector<NetworkVector> vectors;

  // A name's text kept in the store; the name a record holds. A view Name() gives lasts until
  // the next name is added.
  NetworkName AddName(std::string_view name);
  std::string_view Name(NetworkName name) const {
    if (name.size != kHeldApart) return {names_.data() + name.offset, name.size};
    return held_apart_[name.offset];
  }
  // Whether two names read alike: at once when they are one name of the store.
  bool SameName(NetworkName a, NetworkName b) const {
    return (a.offset == b.offset && a.size == b.size) || Name(a) == Name(b);
  }

  // A point named name (its own name is set here); returns its index.
  std::int64_t AddPoint(std::string_view name, NetworkPoint point) {
    point.name = AddName(name);
    points.push_back(point);
    return static_cast<std::int64_t>(points.size()) - 1;
  }
  // A vector from and to those names (its own names are set here); returns its index.
  std::size_t AddVector(std::string_view from, std::string_view to, NetworkVector vector) {
    vector.from = AddName(from);
    vector.to = AddName(to);
    vectors.push_back(vector);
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
    names_.clear();
    held_apart_.clear();
  }

 private:
  // A NetworkName's size for a name past the reach of 32-bit offsets into the store, held as
  // a string of its own: its offset is then its index in held_apart_.
  static constexpr std::uint32_t kHeldApart = ~std::uint32_t{0};
  std::string names_;
  std::vector<std::string> held_apart_;
};

}  // namespace tamsel
