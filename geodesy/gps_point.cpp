// Reset, derivation and debug description of one surveyed point.
#include "geodesy/gps_point.h"

#include <string_view>

#include "geodesy/ellipsoid.h"
#include "geodesy/units.h"
#include "util/numbers.h"

namespace tamsel {

void ClearPoint(tGPS& point) {
  // The ECEF values stay: only a new derivation replaces them.
  point.valid = false;
  point.PID.clear();
  point.L1 = 0;
  point.HI = 0;
  point.HR = 0;
  point.Lat = 0;
  point.Lon = 0;
  point.H = 0;
  point.GMLat = 0;
  point.GMLon = 0;
  point.GMH = 0;
}

void DerivePoint(tGPS& point) {
  // The ground mark lies on the ellipsoid normal through the phase centre, HR below it.
  point.GMLat = point.Lat;
  point.GMLon = point.Lon;
  point.GMH = point.H - point.HR;
  // Both lie on one normal: its sines and cosines are computed once.
  const GeodeticNormal normal = NormalAt(point.Lat, point.Lon);
  NormalToECEF(normal, point.H, point.pcX, point.pcY, point.pcZ);
  NormalToECEF(normal, point.GMH, point.X, point.Y, point.Z);
}

void AppendPointDescription(std::string& out, const tGPS& point) {
  // Every label after the first line is 19 characters wide, so the values line up. Written
  // piece by piece into out: a point's description is the bulk of the debug output.
  const auto fixed = [&out](std::string_view label, real value, int decimals) {
    out += label;
    AppendFixed(out, value, decimals, FileFormat());
  };
  const auto dms = [&out](std::string_view label, real value) {
    out += label;
    AppendDMS(out, value, 5);
  };
  out += "# ID '";
  out += point.PID;
  out += "'\r\n";
  fixed("# Phase Center Lat ", point.Lat, 9);
  fixed("   Lon ", point.Lon, 9);
  fixed("   Elv ", point.H, 5);
  dms("\r\n#              Lat ", point.Lat);
  dms("  Lon ", point.Lon);
  fixed("  Elv ", point.H, 5);
  fixed("\r\n#        PC ECEF X ", point.pcX, 6);
  fixed("  Y ", point.pcY, 6);
  fixed("    Z ", point.pcZ, 6);
  fixed("\r\n#               HR ", point.HR, 5);
  fixed("  HI ", point.HI, 5);
  fixed("  L1 ", point.L1, 5);
  fixed("\r\n#          GRP Lat ", point.GMLat, 9);
  fixed("   Lon ", point.GMLon, 9);
  fixed("   Elv ", point.GMH, 5);
  dms("\r\n#          GRP Lat ", point.GMLat);
  dms("  Lon ", point.GMLon);
  fixed("  Elv ", point.GMH, 5);
  fixed("\r\n#       GRP ECEF X ", point.X, 6);
  fixed("  Y ", point.Y, 6);
  fixed("    Z ", point.Z, 6);
}

std::string DescribePoint(const tGPS& point) {
  std::string text;
  AppendPointDescription(text, point);
  return text;
}

}  // namespace tamsel
