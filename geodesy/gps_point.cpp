// Reset, derivation and debug description of one surveyed point.
#include "geodesy/gps_point.h"

#include <string_view>

#include "geodesy/ellipsoid.h"
#include "geodesy/units.h"
#include "util/line_builder.h"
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

void DerivePoint(tGPS& point, Ellipsoid ellipsoid) { DerivePoint(point, NormalAt(point.Lat, point.Lon, ellipsoid)); }

void DerivePoint(tGPS& point, const GeodeticNormal& normal) {
  // The ground mark lies on the ellipsoid normal through the phase centre, HR below it.
  point.GMLat = point.Lat;
  point.GMLon = point.Lon;
  point.GMH = point.H - point.HR;
  // Both lie on one normal: its sines and cosines are computed once.
  NormalToECEF(normal, point.H, point.pcX, point.pcY, point.pcZ);
  NormalToECEF(normal, point.GMH, point.X, point.Y, point.Z);
}

namespace {

// A value's text in a description: where it stands, to be copied where the same value is
// written again in the same way. Equal values give equal texts (zero is written without a
// sign).
using Written = PointDescriptionHead::Text;

Written Fixed(LineBuilder& out, std::string_view label, real value, int decimals) {
  out << label;
  const std::size_t at = out.position();
  out.Fixed(value, decimals);
  return Written{value, at, out.position() - at};
}

Written Dms(LineBuilder& out, std::string_view label, real value) {
  out << label;
  const std::size_t at = out.position();
  out << FormatDMS(value, 5);  // short enough to need no allocation
  return Written{value, at, out.position() - at};
}

// Where the texts a description copies stand: in out itself from an offset, or elsewhere.
struct TextSource {
  std::size_t offset_in_out = std::string::npos;
  std::string_view elsewhere;
};

// The earlier text copied when the value is the same; false otherwise (NaN too).
bool Copied(LineBuilder& out, std::string_view label, real value, const Written& earlier, const TextSource& from) {
  if (!(value == earlier.value)) return false;
  out << label;
  if (from.offset_in_out != std::string::npos) {
    out.CopyWritten(from.offset_in_out + earlier.at, earlier.size);
  } else {
    out << from.elsewhere.substr(earlier.at, earlier.size);
  }
  return true;
}

const TextSource kInOut{0, {}};

}  // namespace

void AppendPointDescriptionHead(std::string& text, const tGPS& point, PointDescriptionHead& head) {
  // Every label after the first line is 19 characters wide, so the values line up. Written
  // piece by piece: a point's description is the bulk of the debug output.
  LineBuilder out(text);
  const std::size_t start = out.position();
  out << "# ID '" << std::string_view(point.PID) << "'\r\n";
  PointDescriptionHead::Texts& t = head.texts;
  t.lat = Fixed(out, "# Phase Center Lat ", point.Lat, 9);
  t.lon = Fixed(out, "   Lon ", point.Lon, 9);
  t.h = Fixed(out, "   Elv ", point.H, 5);
  t.lat_dms = Dms(out, "\r\n#              Lat ", point.Lat);
  t.lon_dms = Dms(out, "  Lon ", point.Lon);
  if (!Copied(out, "  Elv ", point.H, t.h, kInOut)) Fixed(out, "  Elv ", point.H, 5);
  Fixed(out, "\r\n#        PC ECEF X ", point.pcX, 6);
  Fixed(out, "  Y ", point.pcY, 6);
  Fixed(out, "    Z ", point.pcZ, 6);
  // Positions from the head's start, so that the head can be copied elsewhere.
  for (Written* w : {&t.lat, &t.lon, &t.h, &t.lat_dms, &t.lon_dms}) w->at -= start;
  head.size = out.position() - start;
}

namespace {

void AppendRest(LineBuilder& out, const tGPS& point, const PointDescriptionHead& head, const TextSource& head_text,
                std::string_view heights_line) {
  // A value written again in the same way is copied: the ground mark shares the phase
  // centre's latitude and longitude, and each height is written twice.
  const PointDescriptionHead::Texts& t = head.texts;
  if (heights_line.empty()) {
    Fixed(out, "\r\n#               HR ", point.HR, 5);
    Fixed(out, "  HI ", point.HI, 5);
    Fixed(out, "  L1 ", point.L1, 5);
  } else {
    out << "\r\n" << heights_line;
  }
  if (!Copied(out, "\r\n#          GRP Lat ", point.GMLat, t.lat, head_text)) {
    Fixed(out, "\r\n#          GRP Lat ", point.GMLat, 9);
  }
  if (!Copied(out, "   Lon ", point.GMLon, t.lon, head_text)) Fixed(out, "   Lon ", point.GMLon, 9);
  const Written gmh = Fixed(out, "   Elv ", point.GMH, 5);
  if (!Copied(out, "\r\n#          GRP Lat ", point.GMLat, t.lat_dms, head_text)) {
    Dms(out, "\r\n#          GRP Lat ", point.GMLat);
  }
  if (!Copied(out, "  Lon ", point.GMLon, t.lon_dms, head_text)) Dms(out, "  Lon ", point.GMLon);
  if (!Copied(out, "  Elv ", point.GMH, gmh, kInOut)) Fixed(out, "  Elv ", point.GMH, 5);
  Fixed(out, "\r\n#       GRP ECEF X ", point.X, 6);
  Fixed(out, "  Y ", point.Y, 6);
  Fixed(out, "    Z ", point.Z, 6);
}

}  // namespace

void AppendPointDescriptionRest(LineBuilder& out, const tGPS& point, const PointDescriptionHead& head,
                                std::string_view head_text, std::string_view heights_line) {
  AppendRest(out, point, head, TextSource{std::string::npos, head_text}, heights_line);
}

void AppendPointDescription(std::string& out, const tGPS& point) {
  PointDescriptionHead head;
  const std::size_t start = out.size();
  AppendPointDescriptionHead(out, point, head);
  LineBuilder rest(out);
  AppendRest(rest, point, head, TextSource{start, {}}, {});
}

std::string DescribePoint(const tGPS& point) {
  std::string text;
  AppendPointDescription(text, point);
  return text;
}

}  // namespace tamsel
