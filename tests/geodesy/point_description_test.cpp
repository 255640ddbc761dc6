// A point's description writes each value of its own, also where most points repeat one.
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "geodesy/gps_point.h"

namespace tamsel {
namespace {

TEST(PointDescription, GroundMarkApartFromThePhaseCentreAndUnorderedHeights) {
  // Not derived: the ground mark's angles differ from the phase centre's, and the heights
  // are NaN, which equals nothing, itself included.
  tGPS p;
  p.PID = "M";
  p.Lat = 40.5L;
  p.Lon = -111.25L;
  p.GMLat = -0.75L;
  p.GMLon = 12.5L;
  p.H = std::numeric_limits<real>::quiet_NaN();
  p.GMH = -2.0L;
  const std::string text = DescribePoint(p);
  EXPECT_NE(text.find("# Phase Center Lat 40.500000000   Lon -111.250000000   Elv NAN\r\n"
                      "#              Lat 40 30 0.00000  Lon -111 15 0.00000  Elv NAN\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("#          GRP Lat -0.750000000   Lon 12.500000000   Elv -2.00000\r\n"
                      "#          GRP Lat -0 45 0.00000  Lon 12 30 0.00000  Elv -2.00000\r\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace tamsel
