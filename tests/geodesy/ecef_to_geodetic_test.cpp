// ECEFToGeodetic against an established geodesy library's inverse, from pole to pole and from
// below sea level to orbit heights.
#include "geodesy/ecef_to_geodetic.h"

#include <cmath>

#include <GeographicLib/Geocentric.hpp>
#include <gtest/gtest.h>

namespace tamsel {
namespace {

// Checks ECEFToGeodetic in two ways: against GeographicLib's inverse over a grid in double, and
// against the angles and height that GeodeticToECEF started from, in real. In the grid test both
// inverses get the same x, y, z, so only the inverse conversions are compared.
TEST(EcefToGeodeticTest, AgreesWithReferenceLibrary) {
  const GeographicLib::Geocentric& reference = GeographicLib::Geocentric::WGS84();
  int checked = 0;
  // Steps of 7.5 are exact in binary, so the loop lands on 90 itself and both poles are covered.
  for (double lat = -90; lat <= 90; lat += 7.5) {
    for (double lon = -179.5; lon < 180; lon += 23.25) {
      for (const double h : {-430.0, 0.0, 1234.5678, 8848.0, 400000.0}) {
        double x = 0, y = 0, z = 0;
        reference.Forward(lat, lon, h, x, y, z);
        const Geodetic g = ECEFToGeodetic(x, y, z, Ellipsoid::WGS84);
        double ref_lat = 0, ref_lon = 0, ref_h = 0;
        reference.Reverse(x, y, z, ref_lat, ref_lon, ref_h);
        // 1e-9 degrees is 0.1 mm on the ground.
        EXPECT_NEAR(static_cast<double>(g.Lat), ref_lat, 1e-9) << lat << " " << lon << " " << h;
        // All meridians meet at a pole, so longitude is not determined there and is left
        // unchecked.
        if (std::fabs(lat) < 90) {
          EXPECT_NEAR(static_cast<double>(g.Lon), ref_lon, 1e-9) << lat << " " << lon;
        }
        EXPECT_NEAR(static_cast<double>(g.H), ref_h, 1e-6) << lat << " " << lon << " " << h;
        ++checked;
      }
    }
  }
  // Guards against loops that hardly run: 25 latitudes, 16 longitudes and 5 heights make 2000
  // points.
  EXPECT_GT(checked, 1000);
}

TEST(EcefToGeodeticTest, RoundTripsGeodeticToEcefOnBothEllipsoids) {
  for (const Ellipsoid ellipsoid : {Ellipsoid::GRS80, Ellipsoid::WGS84}) {
    real x = 0, y = 0, z = 0;
    GeodeticToECEF(-35.02255202L, -58.26477676L, 22.072L, ellipsoid, x, y, z);
    const Geodetic g = ECEFToGeodetic(x, y, z, ellipsoid);
    // 1e-12 degrees is about 0.0001 mm on the ground.
    EXPECT_NEAR(static_cast<double>(g.Lat), -35.02255202, 1e-12);
    EXPECT_NEAR(static_cast<double>(g.Lon), -58.26477676, 1e-12);
    EXPECT_NEAR(static_cast<double>(g.H), 22.072, 1e-8);
  }
}

}  // namespace
}  // namespace tamsel
