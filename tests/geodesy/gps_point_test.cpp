// The point record: reset, ground-mark derivation and the eight-line debug description.
#include "geodesy/gps_point.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "real_near.h"
#include "util/numbers.h"

namespace tamsel {
namespace {

using testing::Near;

// The worked example: a base over a mark in Utah with a 1.562 m rod.
tGPS ExamplePoint() {
  tGPS p;
  p.PID = "B1";
  p.Lat = 40.5L;
  p.Lon = -111.25L;
  p.H = 1500.0L;
  // The three lengths belong together: HI 1.5 plus L1 0.062 is HR 1.562. They are set separately
  // here, so a change to one needs the others changed too.
  p.HI = 1.5L;
  p.L1 = 0.062L;
  p.HR = 1.562L;
  return p;
}

// Puts CR LF between the lines and none after the last, which is the shape DescribePoint returns.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += (i == 0 ? "" : "\r\n") + lines[i];
  }
  return text;
}

TEST(GpsPointTest, ClearPointKeepsOnlyTheEcefValues) {
  tGPS p;
  p.valid = true;
  p.PID = "R7";
  real* const fields[] = {
      &p.L1, &p.HI, &p.HR, &p.Lat, &p.Lon, &p.H, &p.pcX, &p.pcY, &p.pcZ, &p.GMLat, &p.GMLon, &p.GMH, &p.X, &p.Y, &p.Z};
  // Every field gets its own value in list order, from L1 = 1.25 to Z = 15.25, so a swapped or
  // overwritten field shows up. The numbers expected below depend on that order: pcX is seventh
  // and holds 7.25, X is thirteenth and holds 13.25. Quarters are exact in binary, so EXPECT_EQ is
  // enough.
  real value = 1.25L;
  for (real* field : fields) {
    *field = value;
    value += 1.0L;
  }

  ClearPoint(p);

  EXPECT_FALSE(p.valid);
  EXPECT_EQ(p.PID, "");
  for (real field : {p.L1, p.HI, p.HR, p.Lat, p.Lon, p.H, p.GMLat, p.GMLon, p.GMH}) {
    EXPECT_EQ(field, 0.0L);
  }
  EXPECT_EQ(p.pcX, 7.25L);
  EXPECT_EQ(p.pcY, 8.25L);
  EXPECT_EQ(p.pcZ, 9.25L);
  EXPECT_EQ(p.X, 13.25L);
  EXPECT_EQ(p.Y, 14.25L);
  EXPECT_EQ(p.Z, 15.25L);
}

TEST(GpsPointTest, ZeroRodPutsTheGroundMarkOnThePhaseCentre) {
  tGPS p = ExamplePoint();
  // Only HR is zeroed, while HI and L1 keep their lengths. The test thus also shows that the drop
  // to the mark is taken from HR and not from HI + L1. With equal heights both conversions get the
  // same input, so the results must be equal to the bit.
  p.HR = 0;
  DerivePoint(p, Ellipsoid::WGS84);
  EXPECT_EQ(p.GMLat, p.Lat);
  EXPECT_EQ(p.GMLon, p.Lon);
  EXPECT_EQ(p.GMH, p.H);
  EXPECT_EQ(p.X, p.pcX);
  EXPECT_EQ(p.Y, p.pcY);
  EXPECT_EQ(p.Z, p.pcZ);
}

struct DerivedValue {
  Ellipsoid ellipsoid;
  const char* name;
  // A pointer to member lets one table row name the field that the loop reads with p.*v.field.
  real tGPS::*field;
  real expected;
};

// GMH is H less HR: 1500 - 1.562 = 1498.438 on either ellipsoid. The ECEF values do depend on it:
// pcZ differs by 0.000108 m between the two, far over the tolerance, so a mixed-up ellipsoid
// fails.
TEST(GpsPointTest, DerivePointWorkedExample) {
  // To 0.000001 m.
  const DerivedValue values[] = {
      {Ellipsoid::WGS84, "GMH", &tGPS::GMH, 1498.438L},
      {Ellipsoid::WGS84, "pcX", &tGPS::pcX, -1760715.181693L},
      {Ellipsoid::WGS84, "pcY", &tGPS::pcY, -4527671.578498L},
      {Ellipsoid::WGS84, "pcZ", &tGPS::pcZ, 4121334.061309L},
      {Ellipsoid::WGS84, "X", &tGPS::X, -1760714.751206L},
      {Ellipsoid::WGS84, "Y", &tGPS::Y, -4527670.471502L},
      {Ellipsoid::WGS84, "Z", &tGPS::Z, 4121333.046871L},
      {Ellipsoid::GRS80, "GMH", &tGPS::GMH, 1498.438L},
      {Ellipsoid::GRS80, "pcX", &tGPS::pcX, -1760715.181706L},
      {Ellipsoid::GRS80, "pcY", &tGPS::pcY, -4527671.578530L},
      {Ellipsoid::GRS80, "pcZ", &tGPS::pcZ, 4121334.061201L},
      {Ellipsoid::GRS80, "X", &tGPS::X, -1760714.751218L},
  };
  for (const DerivedValue& v : values) {
    SCOPED_TRACE(std::string(v.name) + (v.ellipsoid == Ellipsoid::GRS80 ? " on GRS80" : " on WGS84"));
    // A new point for each row, so no value derived for an earlier row can pass for this one.
    tGPS p = ExamplePoint();
    DerivePoint(p, v.ellipsoid);
    EXPECT_TRUE(Near(p.*v.field, v.expected, 0.000001L));
    // The mark lies straight below along the ellipsoid normal, so latitude and longitude are
    // carried over unchanged and can be compared exactly.
    EXPECT_EQ(p.GMLat, p.Lat);
    EXPECT_EQ(p.GMLon, p.Lon);
  }
}

// Angles appear twice, as decimal degrees with nine places and as degrees, minutes and seconds:
// -111.25 becomes "-111 15 0.00000", with the sign on the degrees only. Heights and rod lengths
// have five places, ECEF values six.
TEST(GpsPointTest, DescribePointWorkedExample) {
  tGPS p = ExamplePoint();
  DerivePoint(p, Ellipsoid::WGS84);
  const std::string expected = JoinLines({
      "# ID 'B1'",
      "# Phase Center Lat 40.500000000   Lon -111.250000000   Elv 1500.00000",
      "#              Lat 40 30 0.00000  Lon -111 15 0.00000  Elv 1500.00000",
      "#        PC ECEF X -1760715.181693  Y -4527671.578498    Z 4121334.061309",
      "#               HR 1.56200  HI 1.50000  L1 0.06200",
      "#          GRP Lat 40.500000000   Lon -111.250000000   Elv 1498.43800",
      "#          GRP Lat 40 30 0.00000  Lon -111 15 0.00000  Elv 1498.43800",
      "#       GRP ECEF X -1760714.751206  Y -4527670.471502    Z 4121333.046871",
  });
  EXPECT_EQ(DescribePoint(p), expected);

  // The output file's "." stays whatever the user's separators are.
  const NumberFormat comma{".", ","};
  // The call with nullptr below ends this override, so later tests do not format under it.
  // EXPECT_EQ lets the test run on to that call even when the text differs; ASSERT_EQ would return
  // first.
  SetRegionalFormatForTesting(&comma);
  EXPECT_EQ(DescribePoint(p), expected);
  SetRegionalFormatForTesting(nullptr);
}

// ClearPoint leaves the ECEF values alone, so the zeros expected in those two lines come from a
// new tGPS starting with them at zero.
TEST(GpsPointTest, DescribePointOfAClearedPoint) {
  tGPS p;
  ClearPoint(p);
  EXPECT_EQ(DescribePoint(p),
            JoinLines({
                "# ID ''",
                "# Phase Center Lat 0.000000000   Lon 0.000000000   Elv 0.00000",
                "#              Lat 0 0 0.00000  Lon 0 0 0.00000  Elv 0.00000",
                "#        PC ECEF X 0.000000  Y 0.000000    Z 0.000000",
                "#               HR 0.00000  HI 0.00000  L1 0.00000",
                "#          GRP Lat 0.000000000   Lon 0.000000000   Elv 0.00000",
                "#          GRP Lat 0 0 0.00000  Lon 0 0 0.00000  Elv 0.00000",
                "#       GRP ECEF X 0.000000  Y 0.000000    Z 0.000000",
            }));
}

// Not the numbers but the shape is checked: eight lines, each with its label. With infinity in
// both H and HR, their difference is already NaN, so such values reach the derived fields too.
TEST(GpsPointTest, AbsurdValuesStillGiveEightLines) {
  constexpr real inf = std::numeric_limits<real>::infinity();
  const real values[] = {1e300L, -1e30L, inf, -inf, std::numeric_limits<real>::quiet_NaN()};
  for (real value : values) {
    SCOPED_TRACE(testing::RealText(value));
    tGPS p;
    // The quotes and the tab must come out as they are; the ID line is expected without any
    // escaping.
    p.PID = "odd 'id'\t";
    p.Lat = value;
    p.Lon = value;
    p.H = value;
    p.HR = value;
    p.HI = value;
    p.L1 = value;
    DerivePoint(p, Ellipsoid::WGS84);
    const std::string text = DescribePoint(p);

    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits at each CR LF and moves start past both characters. The loop ends when no further
    // break is found.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(text.substr(start, end - start));
    }
    // The text after the last break is the eighth line. A trailing CR LF would add an empty ninth
    // and fail the count.
    lines.push_back(text.substr(start));
    // This has to be an ASSERT, because the label loop below reads up to lines[7].
    ASSERT_EQ(lines.size(), 8u) << text;
    EXPECT_EQ(lines[0], "# ID 'odd 'id'\t'");
    const char* const labels[] = {"# Phase Center Lat ",
                                  "#              Lat ",
                                  "#        PC ECEF X ",
                                  "#               HR ",
                                  "#          GRP Lat ",
                                  "#          GRP Lat ",
                                  "#       GRP ECEF X "};
    for (std::size_t i = 0; i < 7; ++i) {
      EXPECT_TRUE(lines[i + 1].starts_with(labels[i])) << lines[i + 1];
    }
  }
}

}  // namespace
}  // namespace tamsel
