// The latitude by fixed-point iteration on the ellipsoid normal; the height from the
// distance along that normal, which holds at the poles as well as at the equator.
#include "geodesy/ecef_to_geodetic.h"

#include <cmath>

namespace tamsel {
namespace {

constexpr real kPi = 3.14159265358979323846264338327950288419716939937510L;

}  // namespace

Geodetic ECEFToGeodetic(real X, real Y, real Z, Ellipsoid ellipsoid) {
  const EllipsoidParameters& params = EllipsoidParams(ellipsoid);
  const real p = std::hypot(X, Y);
  real phi = std::atan2(Z, p * (1.0L - params.e2));
  // Each step gains about three digits near the surface; twenty leave a wide margin.
  for (int step = 0; step < 20; ++step) {
    const real sin_phi = std::sin(phi);
    const real N = params.a / std::sqrt(1.0L - params.e2 * sin_phi * sin_phi);
    const real next = std::atan2(Z + params.e2 * N * sin_phi, p);
    if (next == phi) break;
    phi = next;
  }
  const real sin_phi = std::sin(phi), cos_phi = std::cos(phi);
  Geodetic g;
  g.Lat = phi * 180.0L / kPi;
  g.Lon = std::atan2(Y, X) * 180.0L / kPi;
  g.H = p * cos_phi + Z * sin_phi - params.a * std::sqrt(1.0L - params.e2 * sin_phi * sin_phi);
  return g;
}

}  // namespace tamsel
