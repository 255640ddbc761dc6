// The rotation between earth-centred axes and the local east, north, up of a point.
#include "geodesy/local_frame.h"

#include <cmath>

#include "geodesy/ellipsoid.h"

namespace tamsel {

// The rows are mutually perpendicular unit vectors, which RotateBack relies on. At latitude 0,
// longitude 0 they are east (0, 1, 0), north (0, 0, 1) and up (1, 0, 0).
LocalFrame::LocalFrame(real Lat, real Lon, Ecef origin) : origin_(origin) {
  const real phi = DegToRad(Lat);
  const real lambda = DegToRad(Lon);
  const real sin_phi = std::sin(phi), cos_phi = std::cos(phi);
  const real sin_lambda = std::sin(lambda), cos_lambda = std::cos(lambda);
  // east
  r_[0][0] = -sin_lambda;
  r_[0][1] = cos_lambda;
  // East runs parallel to the equator's plane at every latitude, so it has no Z part.
  r_[0][2] = 0;
  // north
  r_[1][0] = -sin_phi * cos_lambda;
  r_[1][1] = -sin_phi * sin_lambda;
  r_[1][2] = cos_phi;
  // up
  r_[2][0] = cos_phi * cos_lambda;
  r_[2][1] = cos_phi * sin_lambda;
  r_[2][2] = sin_phi;
}

Enu LocalFrame::ToLocal(const Ecef& position) const {
  return Rotate({position.X - origin_.X, position.Y - origin_.Y, position.Z - origin_.Z});
}

Enu LocalFrame::Rotate(const Ecef& d) const {
  return {r_[0][0] * d.X + r_[0][1] * d.Y + r_[0][2] * d.Z,
          r_[1][0] * d.X + r_[1][1] * d.Y + r_[1][2] * d.Z,
          r_[2][0] * d.X + r_[2][1] * d.Y + r_[2][2] * d.Z};
}

// Multiplies by the transpose, columns in place of rows, which is the inverse of a rotation;
// origin_ is not added, so a caller wanting a position must add it.
Ecef LocalFrame::RotateBack(const Enu& o) const {
  return {r_[0][0] * o.e + r_[1][0] * o.n + r_[2][0] * o.u,
          r_[0][1] * o.e + r_[1][1] * o.n + r_[2][1] * o.u,
          r_[0][2] * o.e + r_[1][2] * o.n + r_[2][2] * o.u};
}

}  // namespace tamsel
