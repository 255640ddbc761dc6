// Ellipsoid constants and geodetic-to-ECEF against reference values on GRS80 and WGS84.
#include "geodesy/ellipsoid.h"

#include <gtest/gtest.h>

#include "real_near.h"

namespace tamsel {
namespace {

using testing::Near;

using ParamsFunction = void (*)(real&, real&, real&, real&);

// e and e2 to 1e-18. The check values are exact; rounding the stored b to an extended real
// alone moves e by up to about 5e-19, while a computation in double is off by about 4e-16.
constexpr real kParamTolerance = 1e-18L;

struct ParamCase {
  const char* name;
  ParamsFunction params;
  Ellipsoid ellipsoid;
  real a, b, e, e2;
};

const ParamCase kParamCases[] = {
    {"GRS80",
     GRS80Params,
     Ellipsoid::GRS80,
     6378137.0L,
     6356752.31414L,
     0.08181919104349539547L,
     0.00669438002301199714L},
    {"WGS84",
     WGS84Params,
     Ellipsoid::WGS84,
     6378137.0L,
     6356752.31424518L,
     0.08181919084262053477L,
     0.00669437999014115997L},
};

TEST(EllipsoidTest, ParamsAreTheDefiningAxesAndDerivedEccentricity) {
  for (const ParamCase& c : kParamCases) {
    SCOPED_TRACE(c.name);
    real a = 0, b = 0, e = 0, e2 = 0;
    c.params(a, b, e, e2);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.b);
    EXPECT_TRUE(Near(e, c.e, kParamTolerance));
    EXPECT_TRUE(Near(e2, c.e2, kParamTolerance));
    // e2 is the square of the rounded e, not 1 - b^2/a^2 itself.
    EXPECT_EQ(e2, e * e);

    const EllipsoidParameters& derived = EllipsoidParams(c.ellipsoid);
    EXPECT_EQ(derived.a, a);
    EXPECT_EQ(derived.b, b);
    EXPECT_EQ(derived.e, e);
    EXPECT_EQ(derived.e2, e2);
  }
}

TEST(EllipsoidTest, EveryDatumIndexButZeroIsWgs84) {
  EXPECT_EQ(EllipsoidOfDatumIndex(0), Ellipsoid::GRS80);
  for (int index : {1, -1, 7, 2147483647, -2147483647 - 1}) {
    EXPECT_EQ(EllipsoidOfDatumIndex(index), Ellipsoid::WGS84) << index;
  }
}

TEST(EllipsoidTest, DegToRad) {
  const real pi = 3.14159265358979323846264338327950288L;
  EXPECT_EQ(DegToRad(180.0L), pi);
  EXPECT_EQ(DegToRad(-90.0L), -pi / 2.0L);
  EXPECT_EQ(DegToRad(0.0L), 0.0L);
}

// Coordinates to 0.000001 m.
constexpr real kMetreTolerance = 0.000001L;

struct EcefCase {
  Ellipsoid ellipsoid;
  real lat, lon, h;
  real x, y, z;
};

void PrintTo(const EcefCase& c, std::ostream* os) {
  *os << (c.ellipsoid == Ellipsoid::GRS80 ? "GRS80" : "WGS84") << " at " << testing::RealText(c.lat) << ", "
      << testing::RealText(c.lon) << ", " << testing::RealText(c.h);
}

class GeodeticToEcefTest : public ::testing::TestWithParam<EcefCase> {};

TEST_P(GeodeticToEcefTest, MatchesReference) {
  const EcefCase& c = GetParam();
  real x = 0, y = 0, z = 0;
  GeodeticToECEF(c.lat, c.lon, c.h, c.ellipsoid, x, y, z);
  EXPECT_TRUE(Near(x, c.x, kMetreTolerance)) << "X";
  EXPECT_TRUE(Near(y, c.y, kMetreTolerance)) << "Y";
  EXPECT_TRUE(Near(z, c.z, kMetreTolerance)) << "Z";
}

INSTANTIATE_TEST_SUITE_P(
    Reference, GeodeticToEcefTest,
    ::testing::Values(
        EcefCase{Ellipsoid::GRS80, 0.0L, 0.0L, 0.0L, 6378137.0L, 0.0L, 0.0L},
        EcefCase{Ellipsoid::WGS84, 0.0L, 0.0L, 0.0L, 6378137.0L, 0.0L, 0.0L},
        // At the pole Z is b itself.
        EcefCase{Ellipsoid::GRS80, 90.0L, 0.0L, 0.0L, 0.0L, 0.0L, 6356752.314140L},
        EcefCase{Ellipsoid::WGS84, 90.0L, 0.0L, 0.0L, 0.0L, 0.0L, 6356752.314245L},
        EcefCase{Ellipsoid::GRS80, 40.5L, -111.25L, 1500.0L, -1760715.181706L, -4527671.578530L, 4121334.061201L},
        EcefCase{Ellipsoid::WGS84, 40.5L, -111.25L, 1500.0L, -1760715.181693L, -4527671.578498L, 4121334.061309L},
        EcefCase{Ellipsoid::GRS80, 45.0L, 45.0L, 0.0L, 3194419.145087L, 3194419.145087L, 4487348.408754L},
        EcefCase{Ellipsoid::WGS84, 45.0L, 45.0L, 0.0L, 3194419.145061L, 3194419.145061L, 4487348.408866L}));

}  // namespace
}  // namespace tamsel
