// The base and rover position records: the points, their ground marks and the rover's lines.
#include "engine/station_records.h"

#include "engine/field_index.h"
#include "engine/height_records.h"
#include "engine/pass_context.h"
#include "engine/quality/collector.h"
#include "geodesy/units.h"
#include "util/numbers.h"

namespace tamsel {
namespace {

StationPosition ReadPosition(const FieldIndex& fields, const RecordReading& reading) {
  StationPosition position;
  position.id = fields.Get("PN");
  position.Lat = ParseRW5Angle(fields.Get("LA"));
  position.Lon = ParseRW5Angle(fields.Get("LN"));
  position.H = ParseFloatDef(fields.Get("EL"), 0);
  position.normal = NormalAt(position.Lat, position.Lon, reading.ellipsoid);
  if (reading.debug_texts != nullptr) {
    // What DerivePoint gives the phase centre, and the description's head from it.
    tGPS point;
    point.PID.assign(position.id);
    point.Lat = position.Lat;
    point.Lon = position.Lon;
    point.H = position.H;
    NormalToECEF(position.normal, point.H, point.pcX, point.pcY, point.pcZ);
    std::string& texts = *reading.debug_texts;
    position.head_text.at = texts.size();
    AppendPointDescriptionHead(texts, point, position.head);
    position.head_text.size = position.head.size;
  }
  return position;
}

// Identifier and phase-centre position of a station record, and the point derived from them
// with the heights it holds.
void SetPoint(const StationPosition& position, tGPS& point) {
  point.PID.assign(position.id);  // keeps the identifier's storage from record to record
  point.Lat = position.Lat;
  point.Lon = position.Lon;
  point.H = position.H;
  point.valid = true;
  DerivePoint(point, position.normal);
}

// "#", "#", the title, and the point's description of eight lines, its head as the reader
// prepared it.
void AddDescription(PassContext& pass, std::string_view title, const tGPS& point, const StationPosition& position) {
  OutputLine(pass.output) << "#";
  OutputLine(pass.output) << "#";
  OutputLine(pass.output) << title;
  OutputLine description(pass.output, 8);
  const std::string_view head = pass.Prepared(position.head_text);
  description << head;
  AppendPointDescriptionRest(description, point, position.head, head, HeightsLineFor(pass, point));
}

}  // namespace

BaseRecord ReadBaseRecord(std::string_view line, const RecordReading& reading) {
  const FieldIndex fields(line);
  return {ReadPosition(fields, reading), ParseFloatDef(fields.Get("AG"), 0), ParseFloatDef(fields.Get("PA"), 0)};
}

void HandleBasePoint(PassContext& pass, std::string_view line, const BaseRecord& record) {
  tGPS& base = pass.state.Base;
  base.HI = record.AG;
  base.L1 = record.PA;
  base.HR = base.HI + base.L1;
  SetPoint(record.position, base);
  if (pass.options.quality != nullptr) pass.options.quality->Base(pass.line_index, line, base);
  if (pass.options.debug) AddDescription(pass, "# BASE", base, record.position);
}

RoverRecord ReadRoverRecord(std::string_view line, const RecordReading& reading) {
  const FieldIndex fields(line);
  return {ReadPosition(fields, reading), fields.Get("--")};
}

void HandleRoverPoint(PassContext& pass, std::string_view line, const RoverRecord& record) {
  ++pass.rover_counter;
  tGPS& rover = pass.state.Rover;
  const tGPS& base = pass.state.Base;
  // The heights are those the height records before it set.
  SetPoint(record.position, rover);
  if (pass.options.quality != nullptr) pass.options.quality->Rover(pass.line_index, line, rover);

  if (pass.options.debug) {
    AddDescription(pass, "# ROVER", rover, record.position);
    OutputLine deltas(pass.output);
    deltas << "#  dX ";
    deltas.Fixed(rover.X - base.X, 6);
    deltas << "  dY ";
    deltas.Fixed(rover.Y - base.Y, 6);
    deltas << "  dZ ";
    deltas.Fixed(rover.Z - base.Z, 6);
  }
  OutputLine(pass.output) << "# " << line;
  {
    OutputLine number(pass.output);
    number << "# ***** V";
    number.Integer(pass.rover_counter);
  }
  OutputLine(pass.output) << "C " << rover.PID << " '" << record.description;
}

}  // namespace tamsel
