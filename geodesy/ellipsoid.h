// The two reference ellipsoids and the geodetic-to-ECEF conversion.
#pragma once

#include "util/real.h"

namespace tamsel {

// The program-wide choice of ellipsoid: 0 GRS80, any other value WGS84. Starts at 1.
extern int DatumIndex;

// a and b are the defining constants (metres); e and e2 are derived from the stored b.
void GRS80Params(real& a, real& b, real& e, real& e2);
void WGS84Params(real& a, real& b, real& e, real& e2);

// GRS80Params when DatumIndex is 0, else WGS84Params.
void EllipsoidParams(real& a, real& b, real& e, real& e2);

// degrees * pi / 180, multiplication first.
real DegToRad(real degrees);

// What the conversion needs of one latitude and longitude on the datum selected now; points
// on the same normal (a phase centre and its ground mark) share it, and its trigonometry.
struct GeodeticNormal {
  real N = 0;  // prime-vertical radius of curvature
  real cosPhi = 0, sinPhi = 0, cosLambda = 0, sinLambda = 0;
  real e2 = 0;
};
GeodeticNormal NormalAt(real Lat, real Lon);
// The same on the datum given (as DatumIndex chooses), for work on a thread of its own.
GeodeticNormal NormalAt(real Lat, real Lon, int datum);
// The point H metres above the ellipsoid on that normal; as GeodeticToECEF computes it.
void NormalToECEF(const GeodeticNormal& normal, real H, real& X, real& Y, real& Z);

// Lat, Lon: decimal degrees, north and east positive, not normalised.
// H: metres above the ellipsoid. X, Y, Z: metres, on the ellipsoid DatumIndex selects now.
void GeodeticToECEF(real Lat, real Lon, real H, real& X, real& Y, real& Z);

}  // namespace tamsel
