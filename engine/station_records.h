// The base and rover position records: their readers, which also work out the trigonometry of
// the point's normal, and their handlers, which set the point and write its lines.
#pragma once

#include <string_view>

#include "engine/record_reading.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/gps_point.h"
#include "util/real.h"

namespace tamsel {

struct PassContext;

// The identifier and phase-centre position a station record gives.
struct StationPosition {
  std::string_view id;           // "PN"
  real Lat = 0, Lon = 0, H = 0;  // "LA", "LN" as RW5 angles; "EL" in metres
  GeodeticNormal normal;         // at Lat, Lon: most of the cost of a station record
  // With debug information: the head of the point's description, which the position alone
  // decides.
  PointDescriptionHead head;
  PreparedText head_text;
};

// "GPS,": the views point into the line.
struct RoverRecord {
  StationPosition position;
  std::string_view description;  // "--"
};
RoverRecord ReadRoverRecord(std::string_view line, const RecordReading& reading);
void HandleRoverPoint(PassContext& pass, std::string_view line, const RoverRecord& record);

// "BP,": the antenna heights are metres whatever the height unit says.
struct BaseRecord {
  StationPosition position;
  real AG = 0;  // ground mark to the antenna reference point
  real PA = 0;  // antenna reference point to the L1 phase centre
};
BaseRecord ReadBaseRecord(std::string_view line, const RecordReading& reading);
void HandleBasePoint(PassContext& pass, std::string_view line, const BaseRecord& record);

}  // namespace tamsel
