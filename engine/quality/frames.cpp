// Frames at points of the network.
#include "engine/quality/frames.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "geodesy/ellipsoid.h"

namespace tamsel {

NetworkAxes AxesAt(const NetworkPoint& point) {
  constexpr double kRadians = std::numbers::pi / 180;
  const double phi = point.lat * kRadians;
  const double sin_phi = std::sin(phi), cos_phi = std::cos(phi);
  // The longitude's sine and cosine from the ground mark, which lies on its meridian: the same
  // to the last digits, without a second sine and cosine on every repeat group of a job. Off
  // the axis and where the mark is a position at all; by the longitude elsewhere.
  const NetworkEcef& mark = point.ground_mark;
  const double squared = mark.X * mark.X + mark.Y * mark.Y;
  double sin_lambda = 0, cos_lambda = 0;
  if (std::isnormal(squared) && squared < std::numeric_limits<double>::max()) {
    const double from_axis = std::sqrt(squared);
    sin_lambda = mark.Y / from_axis;
    cos_lambda = mark.X / from_axis;
  } else {
    const double lambda = point.lon * kRadians;
    sin_lambda = std::sin(lambda);
    cos_lambda = std::cos(lambda);
  }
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
  const real lat = std::atan2(position.Z, p * (1 - e2)) * kDegrees;
  const real lon = std::atan2(position.Y, position.X) * kDegrees;
  return LocalFrame(lat, lon, position);
}

}  // namespace tamsel
