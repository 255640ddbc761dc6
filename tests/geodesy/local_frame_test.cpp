// The local east, north, up frame against an established geodesy library's local Cartesian
// frame, and the rotation's round trip.
#include "geodesy/local_frame.h"

#include <cmath>

#include <GeographicLib/LocalCartesian.hpp>
#include <gtest/gtest.h>

#include "geodesy/ellipsoid.h"
#include "real_near.h"

namespace tamsel {
namespace {

using testing::Near;

// Site-sized offsets, to 0.1 mm: far finer than anything a surveyor reads from the frame.
constexpr real kTolerance = 0.0001L;

struct FrameCase {
  const char* name;
  real lat, lon, h;     // origin
  real dlat, dlon, dh;  // a second point, relative to the origin
};

TEST(LocalFrame, AgreesWithReferenceLibrary) {
  const FrameCase cases[] = {
      {"mid-latitude west", 45.0L, -75.0L, 300.0L, 0.004L, -0.006L, 12.0L},
      {"southern", -34.6L, -58.4L, 25.0L, -0.01L, 0.02L, -3.0L},
      {"near the pole", 89.5L, 10.0L, 0.0L, 0.001L, 0.5L, 1.0L},
      {"antimeridian", 10.0L, 179.999L, 5.0L, 0.0L, 0.002L, 0.0L},
  };
  real a = 0, b = 0, e = 0, e2 = 0;
  WGS84Params(a, b, e, e2);
  const GeographicLib::LocalCartesian reference(
      0, 0, 0, GeographicLib::Geocentric(static_cast<double>(a), static_cast<double>((a - b) / a)));
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ecef origin, point;
    GeodeticToECEF(c.lat, c.lon, c.h, Ellipsoid::WGS84, origin.X, origin.Y, origin.Z);
    GeodeticToECEF(c.lat + c.dlat, c.lon + c.dlon, c.h + c.dh, Ellipsoid::WGS84, point.X, point.Y, point.Z);
    const Enu local = LocalFrame(c.lat, c.lon, origin).ToLocal(point);

    GeographicLib::LocalCartesian frame = reference;
    frame.Reset(static_cast<double>(c.lat), static_cast<double>(c.lon), static_cast<double>(c.h));
    double x = 0, y = 0, z = 0;
    frame.Forward(static_cast<double>(c.lat + c.dlat),
                  static_cast<double>(c.lon + c.dlon),
                  static_cast<double>(c.h + c.dh),
                  x,
                  y,
                  z);
    EXPECT_TRUE(Near(local.e, x, kTolerance));
    EXPECT_TRUE(Near(local.n, y, kTolerance));
    EXPECT_TRUE(Near(local.u, z, kTolerance));
  }
}

TEST(LocalFrame, RotateBackUndoesRotate) {
  const LocalFrame frame(-33.9L, 151.2L, {});
  const Ecef d{12.345L, -6.789L, 101.5L};
  const Ecef back = frame.RotateBack(frame.Rotate(d));
  EXPECT_TRUE(Near(back.X, d.X, 1e-12L));
  EXPECT_TRUE(Near(back.Y, d.Y, 1e-12L));
  EXPECT_TRUE(Near(back.Z, d.Z, 1e-12L));
  // A rotation keeps lengths.
  const Enu o = frame.Rotate(d);
  EXPECT_TRUE(Near(std::sqrt(o.e * o.e + o.n * o.n + o.u * o.u), std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z), 1e-12L));
}

TEST(LocalFrame, UpIsTheNormalAndNorthPointsToThePole) {
  // At the equator and longitude 0: east is +Y, north is +Z, up is +X.
  const LocalFrame frame(0, 0, {});
  const Enu up = frame.Rotate({1, 0, 0});
  const Enu east = frame.Rotate({0, 1, 0});
  const Enu north = frame.Rotate({0, 0, 1});
  EXPECT_TRUE(Near(up.u, 1, 1e-15L));
  EXPECT_TRUE(Near(east.e, 1, 1e-15L));
  EXPECT_TRUE(Near(north.n, 1, 1e-15L));
}

}  // namespace
}  // namespace tamsel
