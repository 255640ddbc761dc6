// Reset, derivation and debug description of one surveyed point.
#include "geodesy/gps_point.h"

#include "geodesy/ellipsoid.h"
#include "geodesy/units.h"
#include "util/numbers.h"

namespace tamsel {

namespace {

std::string Fixed(real value, int decimals) {
  return FormatFixed(value, decimals, FileFormat());
}

}  // namespace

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
  GeodeticToECEF(point.Lat, point.Lon, point.H, point.pcX, point.pcY, point.pcZ);
  GeodeticToECEF(point.GMLat, point.GMLon, point.GMH, point.X, point.Y, point.Z);
}

std::string DescribePoint(const tGPS& point) {
  // Every label after the first line is 19 characters wide, so the values line up.
  const char* const eol = "\r\n";
  std::string text;
  text += "# ID '" + point.PID + "'" + eol;
  text += "# Phase Center Lat " + Fixed(point.Lat, 9) + "   Lon " + Fixed(point.Lon, 9) +
          "   Elv " + Fixed(point.H, 5) + eol;
  text += "#              Lat " + FormatDMS(point.Lat, 5) + "  Lon " + FormatDMS(point.Lon, 5) +
          "  Elv " + Fixed(point.H, 5) + eol;
  text += "#        PC ECEF X " + Fixed(point.pcX, 6) + "  Y " + Fixed(point.pcY, 6) +
          "    Z " + Fixed(point.pcZ, 6) + eol;
  text += "#               HR " + Fixed(point.HR, 5) + "  HI " + Fixed(point.HI, 5) +
          "  L1 " + Fixed(point.L1, 5) + eol;
  text += "#          GRP Lat " + Fixed(point.GMLat, 9) + "   Lon " + Fixed(point.GMLon, 9) +
          "   Elv " + Fixed(point.GMH, 5) + eol;
  text += "#          GRP Lat " + FormatDMS(point.GMLat, 5) + "  Lon " +
          FormatDMS(point.GMLon, 5) + "  Elv " + Fixed(point.GMH, 5) + eol;
  text += "#       GRP ECEF X " + Fixed(point.X, 6) + "  Y " + Fixed(point.Y, 6) + "    Z " +
          Fixed(point.Z, 6);
  return text;
}

}  // namespace tamsel
