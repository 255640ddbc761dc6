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

void DerivePoint(tGPS& point) { DerivePoint(point, NormalAt(point.Lat, point.Lon)); }

void DerivePoint(tGPS& point, const GeodeticNormal& normal) {
  // The ground mark lies on the ellipsoid normal through the phase centre, HR below it.
  point.GMLat = point.Lat;
  point.GMLon = point.Lon;
  point.GMH = point.H - point.HR;
  // Both lie on one normal: its sines and cosines are computed once.
  NormalToECEF(normal, point.H, point.pcX, point.pcY, point.pcZ);
  NormalToECEF(normal, point.GMH, point.X, point.Y, point.Z);
}

void AppendPointDescription(std::string& out, const tGPS& point) {
  // Every label after the first line is 19 characters wide, so the values line up. Written
  // piece by piece into out: a point's description is the bulk of the debug output.
  //
  // A value written again in the same way is copied from where it stands in out: the
  // ground mark shares the phase centre's latitude and longitude, and each height is
  // written twice. Equal values give equal texts (zero is written without a sign).
  struct Written {
    real value;
    std::size_t at;
    std::size_t size;
  };
  const auto fixed = [&out](std::string_view label, real value, int decimals) {
    out += label;
    const std::size_t at = out.size();
    AppendFixed(out, value, decimals, FileFormat());
    return Written{value, at, out.size() - at};
  };
  const auto dms = [&out](std::string_view label, real value) {
    out += label;
    const std::size_t at = out.size();
    AppendDMS(out, value, 5);
    return Written{value, at, out.size() - at};
  };
  const auto copied = [&out](std::string_view label, real value, const Written& earlier) {
    if (!(value == earlier.value)) return false;  // NaN too: written anew
    out += label;
    out.append(out, earlier.at, earlier.size);
    return true;
  };
  const auto fixed_again = [&](std::string_view label, real value, int decimals, const Written& earlier) {
    if (!copied(label, value, earlier)) fixed(label, value, decimals);
  };
  const auto dms_again = [&](std::string_view label, real value, const Written& earlier) {
    if (!copied(label, value, earlier)) dms(label, value);
  };
  out += "# ID '";
  out += point.PID;
  out += "'\r\n";
  const Written lat = fixed("# Phase Center Lat ", point.Lat, 9);
  const Written lon = fixed("   Lon ", point.Lon, 9);
  const Written h = fixed("   Elv ", point.H, 5);
  const Written lat_dms = dms("\r\n#              Lat ", point.Lat);
  const Written lon_dms = dms("  Lon ", point.Lon);
  fixed_again("  Elv ", point.H, 5, h);
  fixed("\r\n#        PC ECEF X ", point.pcX, 6);
  fixed("  Y ", point.pcY, 6);
  fixed("    Z ", point.pcZ, 6);
  fixed("\r\n#               HR ", point.HR, 5);
  fixed("  HI ", point.HI, 5);
  fixed("  L1 ", point.L1, 5);
  fixed_again("\r\n#          GRP Lat ", point.GMLat, 9, lat);
  fixed_again("   Lon ", point.GMLon, 9, lon);
  const Written gmh = fixed("   Elv ", point.GMH, 5);
  dms_again("\r\n#          GRP Lat ", point.GMLat, lat_dms);
  dms_again("  Lon ", point.GMLon, lon_dms);
  fixed_again("  Elv ", point.GMH, 5, gmh);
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
