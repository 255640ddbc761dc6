// GRS80 and WGS84 from their defining a and b, and the closed-form geodetic-to-ECEF conversion.
#include "geodesy/ellipsoid.h"

#include <cmath>

namespace tamsel {

int DatumIndex = 1;

namespace {

// pi to more digits than an extended real holds, so the literal rounds to the nearest one.
constexpr real kPi = 3.14159265358979323846264338327950288419716939937510L;

// e follows from the stored b, not from a flattening; e2 squares that e rather than
// reusing 1 - q, so both carry the same rounding as the published check values.
void FillParams(real major, real minor, real& a, real& b, real& e, real& e2) {
  a = major;
  b = minor;
  const real q = (b * b) / (a * a);
  e = std::sqrt(1.0L - q);
  e2 = e * e;
}

}  // namespace

void GRS80Params(real& a, real& b, real& e, real& e2) {
  FillParams(6378137.0L, 6356752.31414L, a, b, e, e2);
}

void WGS84Params(real& a, real& b, real& e, real& e2) {
  FillParams(6378137.0L, 6356752.31424518L, a, b, e, e2);
}

void EllipsoidParams(real& a, real& b, real& e, real& e2) {
  if (DatumIndex == 0) {
    GRS80Params(a, b, e, e2);
  } else {
    WGS84Params(a, b, e, e2);
  }
}

real DegToRad(real degrees) {
  return degrees * kPi / 180.0L;
}

void GeodeticToECEF(real Lat, real Lon, real H, real& X, real& Y, real& Z) {
  real a = 0, b = 0, e = 0, e2 = 0;
  EllipsoidParams(a, b, e, e2);

  const real phi = DegToRad(Lat);
  const real lambda = DegToRad(Lon);
  const real cosPhi = std::cos(phi);
  const real sinPhi = std::sin(phi);
  const real cosLambda = std::cos(lambda);
  const real sinLambda = std::sin(lambda);

  // Prime-vertical radius of curvature.
  const real N = a / std::sqrt(1.0L - e2 * sinPhi * sinPhi);

  X = (N + H) * cosPhi * cosLambda;
  Y = (N + H) * cosPhi * sinLambda;
  Z = (N * (1.0L - e2) + H) * sinPhi;
}

}  // namespace tamsel
