// GRS80 and WGS84 from their defining a and b, and the closed-form geodetic-to-ECEF conversion.
#include "geodesy/ellipsoid.h"

#include <cmath>

namespace tamsel {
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

EllipsoidParameters Derived(void (*params)(real&, real&, real&, real&)) {
  EllipsoidParameters p;
  params(p.a, p.b, p.e, p.e2);
  return p;
}

}  // namespace

Ellipsoid EllipsoidOfDatumIndex(int datum_index) { return datum_index == 0 ? Ellipsoid::GRS80 : Ellipsoid::WGS84; }

void GRS80Params(real& a, real& b, real& e, real& e2) { FillParams(6378137.0L, 6356752.31414L, a, b, e, e2); }

void WGS84Params(real& a, real& b, real& e, real& e2) { FillParams(6378137.0L, 6356752.31424518L, a, b, e, e2); }

const EllipsoidParameters& EllipsoidParams(Ellipsoid ellipsoid) {
  // Derived once: a square root per point for constants showed in the profile.
  static const EllipsoidParameters grs80 = Derived(GRS80Params);
  static const EllipsoidParameters wgs84 = Derived(WGS84Params);
  return ellipsoid == Ellipsoid::GRS80 ? grs80 : wgs84;
}

real DegToRad(real degrees) { return degrees * kPi / 180.0L; }

GeodeticNormal NormalAt(real Lat, real Lon, Ellipsoid ellipsoid) {
  const EllipsoidParameters& params = EllipsoidParams(ellipsoid);
  GeodeticNormal normal;
  const real phi = DegToRad(Lat);
  const real lambda = DegToRad(Lon);
  normal.cosPhi = std::cos(phi);
  normal.sinPhi = std::sin(phi);
  normal.cosLambda = std::cos(lambda);
  normal.sinLambda = std::sin(lambda);
  normal.e2 = params.e2;
  // Prime-vertical radius of curvature.
  normal.N = params.a / std::sqrt(1.0L - params.e2 * normal.sinPhi * normal.sinPhi);
  return normal;
}

void NormalToECEF(const GeodeticNormal& normal, real H, real& X, real& Y, real& Z) {
  X = (normal.N + H) * normal.cosPhi * normal.cosLambda;
  Y = (normal.N + H) * normal.cosPhi * normal.sinLambda;
  Z = (normal.N * (1.0L - normal.e2) + H) * normal.sinPhi;
}

void GeodeticToECEF(real Lat, real Lon, real H, Ellipsoid ellipsoid, real& X, real& Y, real& Z) {
  NormalToECEF(NormalAt(Lat, Lon, ellipsoid), H, X, Y, Z);
}

}  // namespace tamsel
