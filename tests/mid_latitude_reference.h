// What the mid-latitude fixture (data/mid-latitude.rw5: a base and a rover about 600 m apart
// near 45 N, 75 W, some 300 m up) must give on each ellipsoid, worked out apart from the
// program: GeographicLib's geocentric conversion, written with std::to_chars. At latitude 0 and
// longitude 0 both ellipsoids give the same X; here the two give other ECEF coordinates.
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include <GeographicLib/Geocentric.hpp>

namespace tamsel::testing {

// The fixture's points as its records give them: angles in degrees, minutes and seconds,
// heights in metres, each rod height (HR) the ground mark's distance below the phase centre.
struct FixturePoint {
  long double degrees, minutes, seconds;              // latitude, north positive
  long double lon_degrees, lon_minutes, lon_seconds;  // longitude, written west as negative below
  double H;                                           // phase centre above the ellipsoid
  double HR;                                          // ground mark below the phase centre
};
// "BP,PN1,LA45.0712345,LN-75.2034567,EL312.345,AG1.500,PA0.120": HR = AG + PA.
inline constexpr FixturePoint kFixtureBase{45, 7, 12.345L, 75, 20, 34.567L, 312.345, 1.620};
// "LS,HR2.0000" then "GPS,PN2,LA45.0721000,LN-75.2010000,EL305.678".
inline constexpr FixturePoint kFixtureRover{45, 7, 21.000L, 75, 20, 10.000L, 305.678, 2.000};

// The debug lines in which the ellipsoid shows, and the vector between the ground marks.
struct MidLatitudeLines {
  std::string base_pc, base_grp;    // "#        PC ECEF X ..." and "#       GRP ECEF X ..."
  std::string rover_pc, rover_grp;  // the same for the rover
  std::string deltas;               // "#  dX ...  dY ...  dZ ...", rover less base
  std::string vector;               // "G1 1-2 DX DY DZ", the ground-mark vector
  // Every figure lies well away from a half in its last digit, so that the double
  // precision of the reference cannot round it otherwise than an exact computation would.
  bool unambiguous = true;
};

namespace detail {

inline std::string Fixed(double value, int decimals, bool& unambiguous) {
  const double scaled = std::fabs(value) * std::pow(10.0, decimals);
  // The reference's error is some 1e-9 m; a figure within 1e-8 m of a half would be in doubt.
  if (std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-8 * std::pow(10.0, decimals)) unambiguous = false;
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  return std::string(text, end);
}

inline std::string EcefLine(const char* head, const std::array<double, 3>& xyz, bool& unambiguous) {
  return std::string(head) + "X " + Fixed(xyz[0], 6, unambiguous) + "  Y " + Fixed(xyz[1], 6, unambiguous) + "    Z " +
         Fixed(xyz[2], 6, unambiguous);
}

}  // namespace detail

// datum: 0 GRS80, 1 WGS84. Each ellipsoid from its defining a and b (GRS80's b to 0.01 mm as
// the program defines it), the flattening taken from them.
inline MidLatitudeLines MidLatitudeReference(int datum) {
  constexpr double a = 6378137.0;
  const double b = datum == 0 ? 6356752.31414 : 6356752.31424518;
  const GeographicLib::Geocentric ellipsoid(a, (a - b) / a);
  const auto ecef = [&](const FixturePoint& point, double height) {
    const long double lat = point.degrees + point.minutes / 60 + point.seconds / 3600;
    const long double lon = -(point.lon_degrees + point.lon_minutes / 60 + point.lon_seconds / 3600);
    std::array<double, 3> xyz{};
    ellipsoid.Forward(static_cast<double>(lat), static_cast<double>(lon), height, xyz[0], xyz[1], xyz[2]);
    return xyz;
  };
  const std::array<double, 3> base_pc = ecef(kFixtureBase, kFixtureBase.H);
  const std::array<double, 3> base_grp = ecef(kFixtureBase, kFixtureBase.H - kFixtureBase.HR);
  const std::array<double, 3> rover_pc = ecef(kFixtureRover, kFixtureRover.H);
  const std::array<double, 3> rover_grp = ecef(kFixtureRover, kFixtureRover.H - kFixtureRover.HR);

  MidLatitudeLines lines;
  bool& sure = lines.unambiguous;
  lines.base_pc = detail::EcefLine("#        PC ECEF ", base_pc, sure);
  lines.base_grp = detail::EcefLine("#       GRP ECEF ", base_grp, sure);
  lines.rover_pc = detail::EcefLine("#        PC ECEF ", rover_pc, sure);
  lines.rover_grp = detail::EcefLine("#       GRP ECEF ", rover_grp, sure);
  const double dx = rover_grp[0] - base_grp[0];
  const double dy = rover_grp[1] - base_grp[1];
  const double dz = rover_grp[2] - base_grp[2];
  lines.deltas = "#  dX " + detail::Fixed(dx, 6, sure) + "  dY " + detail::Fixed(dy, 6, sure) + "  dZ " +
                 detail::Fixed(dz, 6, sure);
  lines.vector =
      "G1 1-2 " + detail::Fixed(dx, 5, sure) + " " + detail::Fixed(dy, 5, sure) + " " + detail::Fixed(dz, 5, sure);
  return lines;
}

}  // namespace tamsel::testing
