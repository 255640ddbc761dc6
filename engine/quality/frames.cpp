// Frames at points of the network.
#include "engine/quality/frames.h"

#include <cmath>
#include <numbers>

#include "geodesy/ellipsoid.h"

namespace tamsel {

// Builds east/north/up axes from a latitude and longitude, as plain doubles or as a LocalFrame; a
// bare position first has its two angles derived from the ellipsoid.
NetworkAxes AxesAt(const NetworkPoint& point) {
  constexpr double kRadians = std::numbers::pi / 180;
  const double phi = point.lat * kRadians;
  const double sin_phi = std::sin(phi), cos_phi = std::cos(phi);
  const double lambda = point.lon * kRadians;
  const double sin_lambda = std::sin(lambda), cos_lambda = std::cos(lambda);
  // Rows follow the member order east, north, up: at latitude and longitude 0 they are (0,1,0),
  // (0,0,1) and (1,0,0).
  return {{-sin_lambda, cos_lambda, 0},
          {-sin_phi * cos_lambda, -sin_phi * sin_lambda, cos_phi},
          {cos_phi * cos_lambda, cos_phi * sin_lambda, sin_phi}};
}

LocalFrame FrameAtGroundMark(const NetworkPoint& point) { return LocalFrame(point.lat, point.lon, point.ground_mark); }

LocalFrame FrameAtPosition(const Ecef& position) {
  real a = 0, b = 0, e = 0, e2 = 0;
  WGS84Params(a, b, e, e2);
  constexpr real kDegrees = 180 / std::numbers::pi_v<real>;
  const real p = std::hypot(position.X, position.Y);
  // On the surface Z / p is (1 - e2) times the latitude's tangent; atan2 avoids the division, so p
  // = 0 at a pole still gives 90 degrees.
  const real lat = std::atan2(position.Z, p * (1 - e2)) * kDegrees;
  const real lon = std::atan2(position.Y, position.X) * kDegrees;
  return LocalFrame(lat, lon, position);
}

}  // namespace tamsel
