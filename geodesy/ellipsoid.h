// The two reference ellipsoids and the geodetic-to-ECEF conversion.
#pragma once

#include "util/real.h"

namespace tamsel {

// The ellipsoid that ECEF coordinates are computed on.
enum class Ellipsoid { GRS80, WGS84 };

// The datum choice as the settings ("DATUM") and the window's datum group hold it, DatumIndex:
// 0 GRS80, any other value (1, but also -1 or 7) WGS84.
Ellipsoid EllipsoidOfDatumIndex(int datum_index);

// a and b are the defining constants (metres); e and e2 are derived from the stored b.
struct EllipsoidParameters {
  real a = 0, b = 0, e = 0, e2 = 0;
};
void GRS80Params(real& a, real& b, real& e, real& e2);
void WGS84Params(real& a, real& b, real& e, real& e2);

// GRS80Params or WGS84Params as the ellipsoid says, derived once.
const EllipsoidParameters& EllipsoidParams(Ellipsoid ellipsoid);

// degrees * pi / 180, multiplication first.
real DegToRad(real degrees);

// What the conversion needs of one latitude and longitude on one ellipsoid; points on the same
// normal (a phase centre and its ground mark) share it, and its trigonometry.
struct GeodeticNormal {
  real N = 0;  // prime-vertical radius of curvature
  real cosPhi = 0, sinPhi = 0, cosLambda = 0, sinLambda = 0;
  real e2 = 0;
};
GeodeticNormal NormalAt(real Lat, real Lon, Ellipsoid ellipsoid);
// The point H metres above the ellipsoid on that normal; as GeodeticToECEF computes it.
void NormalToECEF(const GeodeticNormal& normal, real H, real& X, real& Y, real& Z);

// Lat, Lon: decimal degrees, north and east positive, not normalised.
// H: metres above the ellipsoid. X, Y, Z: metres, on the ellipsoid given.
void GeodeticToECEF(real Lat, real Lon, real H, Ellipsoid ellipsoid, real& X, real& Y, real& Z);

}  // namespace tamsel
