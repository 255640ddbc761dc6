// Independent check of GeodeticToECEF: an established geodesy library's geocentric conversion,
// over a deterministic spread of points from pole to pole, both sides of the antimeridian,
// from below sea level to above the highest summits.
#include <algorithm>
#include <cmath>

#include <GeographicLib/Geocentric.hpp>
#include <gtest/gtest.h>

#include "geodesy/ellipsoid.h"
#include "real_near.h"

namespace tamsel {
namespace {

using testing::RealText;

// Each coordinate to 0.000001 m.
constexpr real kTolerance = 0.000001L;

struct Datum {
  const char* name;
  Ellipsoid ellipsoid;
  void (*params)(real&, real&, real&, real&);
};

TEST(EcefCrossCheckTest, AgreesWithReferenceLibraryOverTheWholeEarth) {
  const Datum datums[] = {{"WGS84", Ellipsoid::WGS84, WGS84Params}, {"GRS80", Ellipsoid::GRS80, GRS80Params}};
  for (const Datum& datum : datums) {
    SCOPED_TRACE(datum.name);
    real a = 0, b = 0, e = 0, e2 = 0;
    datum.params(a, b, e, e2);
    // The reference takes a flattening. Our b is the defining value as written (WGS84's to
    // eight decimals, GRS80's to 0.01 mm), not the one that follows from the published
    // flattening, so the flattening is taken from our b: both sides then describe the same
    // ellipsoid and what differs is the conversion alone.
    const real f = (a - b) / a;
    const GeographicLib::Geocentric reference(static_cast<double>(a), static_cast<double>(f));

    constexpr int kLatitudes = 67;
    constexpr int kLongitudes = 71;
    real worst = 0;
    int failures = 0;
    for (int i = 0; i < kLatitudes; ++i) {
      for (int j = 0; j < kLongitudes; ++j) {
        // Built in double so that both sides convert the very same angles and heights.
        const double lat = -90.0 + 180.0 * i / (kLatitudes - 1);
        const double lon = -180.0 + 360.0 * j / (kLongitudes - 1);
        const double golden = 0.6180339887498949 * (i * kLongitudes + j);
        const double h = -100.0 + 9100.0 * (golden - std::floor(golden));

        double rx = 0, ry = 0, rz = 0;
        reference.Forward(lat, lon, h, rx, ry, rz);
        real x = 0, y = 0, z = 0;
        GeodeticToECEF(lat, lon, h, datum.ellipsoid, x, y, z);

        const real difference = std::max({std::fabs(x - rx), std::fabs(y - ry), std::fabs(z - rz)});
        worst = std::max(worst, difference);
        if (!(difference <= kTolerance) && ++failures <= 5) {
          ADD_FAILURE() << "at " << RealText(lat) << ", " << RealText(lon) << ", " << RealText(h) << ": difference "
                        << RealText(difference) << " m";
        }
      }
    }
    EXPECT_EQ(failures, 0) << "largest difference " << RealText(worst) << " m";
    RecordProperty(std::string(datum.name) + "_largest_difference_nm", static_cast<int>(std::ceil(worst * 1e9L)));
  }
}

}  // namespace
}  // namespace tamsel
