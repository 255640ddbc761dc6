// Networks for the quality checks' tests, built from geodetic positions with an established
// geodesy library, so that the figures the checks give are set against an independent
// computation.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>

#include "engine/quality/network.h"
#include "geodesy/local_frame.h"

namespace tamsel::testing {

// A ground mark: decimal degrees and metres above the WGS84 ellipsoid.
struct Mark {
  double lat, lon, h;
};

inline Ecef ToEcef(const Mark& m) {
  double x = 0, y = 0, z = 0;
  GeographicLib::Geocentric::WGS84().Forward(m.lat, m.lon, m.h, x, y, z);
  return {x, y, z};
}

// The mark moved by east, north, up metres in its own local frame.
inline Mark Moved(const Mark& m, double east, double north, double up) {
  const GeographicLib::LocalCartesian frame(m.lat, m.lon, m.h, GeographicLib::Geocentric::WGS84());
  Mark moved{};
  frame.Reverse(east, north, up, moved.lat, moved.lon, moved.h);
  return moved;
}

// prefix followed by the number: "T" and 7 give "T7". (Built by appending: GCC 12 warns
// falsely about "T" + std::to_string(7).)
inline std::string Numbered(const char* prefix, int number) {
  std::string name = prefix;
  name += std::to_string(number);
  return name;
}

inline Ecef Minus(const Ecef& a, const Ecef& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
inline Ecef Plus(const Ecef& a, const Ecef& b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
inline real Length(const Ecef& a) { return std::hypot(a.X, a.Y, a.Z); }

// Records a job as a pass would: base set-ups, rover occupations and the vectors between them,
// one line each.
class NetworkBuilder {
 public:
  Network network;

  // A point whose ground mark is m, its phase centre antenna metres above along the normal.
  std::int64_t Point(const std::string& name, PointRole role, const Mark& m, double antenna) {
    NetworkPoint p;
    p.role = role;
    p.line = ++line_;
    p.lat = m.lat;
    p.lon = m.lon;
    p.gm_h = m.h;
    p.ground_mark = NetworkEcef::Of(ToEcef(m));
    phase_centres_.push_back(ToEcef({m.lat, m.lon, m.h + antenna}));
    return network.AddPoint(name, p);
  }
  // Where the point's record puts its phase centre.
  const Ecef& PhaseCentre(std::int64_t point) const { return phase_centres_[static_cast<std::size_t>(point)]; }
  std::int64_t Base(const std::string& name, const Mark& m, double antenna = 1.5) {
    return base_ = Point(name, PointRole::kBase, m, antenna);
  }
  std::int64_t Rover(const std::string& name, const Mark& m, double rod = 2.0) {
    return rover_ = Point(name, PointRole::kRover, m, rod);
  }

  // The G1 joining the current base and rover: written ground mark to ground mark with
  // written_error added; recorded phase centre to phase centre with recorded_error added.
  std::size_t Vector(Ecef written_error = {}, Ecef recorded_error = {}) {
    const NetworkPoint& b = network.points[static_cast<std::size_t>(base_)];
    const NetworkPoint& r = network.points[static_cast<std::size_t>(rover_)];
    NetworkVector v;
    v.from = b.name;
    v.to = r.name;
    v.from_point = base_;
    v.to_point = rover_;
    v.kind = VectorKind::kGroundMark;
    v.line = ++line_;
    v.written = NetworkEcef::Of(Plus(Minus(r.ground_mark, b.ground_mark), written_error));
    // Recorded less the positions' difference, in the network's doubles as a pass works it out.
    const Ecef positions = Minus(PhaseCentre(rover_), PhaseCentre(base_));
    v.against_positions = NetworkEcef::Of(Plus(positions, recorded_error)) -
                          (NetworkEcef::Of(PhaseCentre(rover_)) - NetworkEcef::Of(PhaseCentre(base_)));
    v.has_covariance = true;
    line_ += 2;                    // its G2 and G3
    network.vectors.push_back(v);  // named by its points, as a pass names it
    return network.vectors.size() - 1;
  }

  // A vector of another kind between two names, as written.
  std::size_t Other(VectorKind kind, const std::string& from, const std::string& to, Ecef written) {
    NetworkVector v;
    v.kind = kind;
    v.line = ++line_;
    v.written = NetworkEcef::Of(written);
    v.has_covariance = true;
    return network.AddVector(from, to, v);
  }

  std::int64_t line() const { return line_; }

 private:
  std::int64_t line_ = 0;
  std::int64_t base_ = kNoPoint, rover_ = kNoPoint;
  std::vector<Ecef> phase_centres_;  // per point
};

// Three bases, each occupied once, and four rovers each observed from every base: twelve
// vectors, seven points as the adjustment names them, six independent loops. Ground marks:
inline constexpr Mark kB1{45.000000, 7.000000, 298.500};
inline constexpr Mark kB2{45.002000, 7.003000, 308.400};
inline constexpr Mark kB3{44.998500, 7.004000, 293.450};
inline constexpr Mark kRovers[] = {
    {45.001000, 7.001000, 300.000},  // R1
    {45.000500, 7.003500, 303.000},  // R2
    {44.999500, 7.002000, 297.000},  // R3
    {45.001500, 7.004500, 306.000},  // R4
};
inline const char* const kRoverNames[] = {"R1", "R2", "R3", "R4"};

// The vector from base b (0 to 2) to rover r (0 to 3) has index 4 * b + r.
inline NetworkBuilder ThreeBaseNetwork() {
  NetworkBuilder builder;
  const Mark bases[] = {kB1, kB2, kB3};
  const char* const base_names[] = {"B1", "B2", "B3"};
  for (int b = 0; b < 3; ++b) {
    builder.Base(base_names[b], bases[b], 1.5 + 0.05 * b);
    for (int r = 0; r < 4; ++r) {
      builder.Rover(kRoverNames[r], kRovers[r]);
      builder.Vector();
    }
  }
  return builder;
}

}  // namespace tamsel::testing
