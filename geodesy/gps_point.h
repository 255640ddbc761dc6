// One surveyed point: antenna heights, phase centre, ground mark and their ECEF coordinates.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "geodesy/ellipsoid.h"
#include "util/line_builder.h"
#include "util/real.h"

namespace tamsel {

// Heights in metres; angles in decimal degrees; ECEF in metres. HR = HI + L1.
struct tGPS {
  bool valid = false;                  // a station record of the current pass set this point
  std::string PID;                     // point identifier (RW5 "PN")
  real L1 = 0;                         // antenna reference point (ARP) to L1 phase centre
  real HI = 0;                         // ground mark to ARP
  real HR = 0;                         // ground mark to phase centre: the rod height
  real Lat = 0, Lon = 0, H = 0;        // phase centre
  real pcX = 0, pcY = 0, pcZ = 0;      // phase-centre ECEF
  real GMLat = 0, GMLon = 0, GMH = 0;  // ground mark
  real X = 0, Y = 0, Z = 0;            // ground-mark ECEF
};

// Clears everything but the six ECEF values.
void ClearPoint(tGPS& point);

// Ground mark HR below the phase centre; both ECEF triples on the ellipsoid given.
void DerivePoint(tGPS& point, Ellipsoid ellipsoid);
// The same with the normal at the point's latitude and longitude worked out before.
void DerivePoint(tGPS& point, const GeodeticNormal& normal);

// Eight "#" lines joined by CR LF, without a final line break.
std::string DescribePoint(const tGPS& point);
// DescribePoint appended to out.
void AppendPointDescription(std::string& out, const tGPS& point);

// The same in two parts: the head, the identifier's and phase centre's four lines, which
// need nothing of the antenna heights; and the rest, which copies texts of the head.
struct PointDescriptionHead {
  // A value's text in the head: where it stands, for the rest to copy when the ground mark
  // has the same value.
  struct Text {
    real value = 0;
    std::size_t at = 0;
    std::size_t size = 0;
  };
  struct Texts {
    Text lat, lon, h, lat_dms, lon_dms;
  };
  Texts texts;
  std::size_t size = 0;  // of the head's text
};
void AppendPointDescriptionHead(std::string& out, const tGPS& point, PointDescriptionHead& head);
// head_text: the text AppendPointDescriptionHead appended, wherever it now stands.
// heights_line, when not empty: the point's "#               HR ..." line, written before.
void AppendPointDescriptionRest(LineBuilder& out, const tGPS& point, const PointDescriptionHead& head,
                                std::string_view head_text, std::string_view heights_line = {});

}  // namespace tamsel
