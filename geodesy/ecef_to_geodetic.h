// Earth-centred coordinates back to latitude, longitude and height: the inverse of
// GeodeticToECEF, for positions an adjustment computed in earth-centred axes.
#pragma once

#include "geodesy/ellipsoid.h"
#include "util/real.h"

namespace tamsel {

struct Geodetic {
  real Lat = 0, Lon = 0;  // decimal degrees, north and east positive; Lon in (-180, 180]
  real H = 0;             // metres above the ellipsoid
};

// X, Y, Z: metres, on the ellipsoid given. Iterated until the latitude no longer changes in
// an extended real: well under a micrometre anywhere outside the earth's centre.
Geodetic ECEFToGeodetic(real X, real Y, real Z, Ellipsoid ellipsoid);

}  // namespace tamsel
