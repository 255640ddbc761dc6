// The base and rover position records: the points, their ground marks and the rover's lines.
#include <string>

#include "engine/field_index.h"
#include "engine/pass_context.h"
#include "geodesy/units.h"
#include "util/numbers.h"

namespace tamsel {
namespace {

// Identifier and phase-centre position of a station record.
void ReadPosition(const FieldIndex& fields, tGPS& point) {
  point.PID = std::string(fields.Get("PN"));
  point.Lat = ParseRW5Angle(fields.Get("LA"));
  point.Lon = ParseRW5Angle(fields.Get("LN"));
  point.H = ParseFloatDef(fields.Get("EL"), 0);
}

}  // namespace

void HandleBasePoint(PassContext& pass, std::string_view line) {
  const FieldIndex fields(line);
  tGPS& base = pass.state.Base;
  ReadPosition(fields, base);
  // The base's heights are metres whatever the height unit says.
  base.HI = ParseFloatDef(fields.Get("AG"), 0);
  base.L1 = ParseFloatDef(fields.Get("PA"), 0);
  base.HR = base.HI + base.L1;
  base.valid = true;
  DerivePoint(base);

  if (!pass.options.debug) return;
  pass.AddDebug("#");
  pass.AddDebug("#");
  pass.AddDebug("# BASE");
  pass.AddDebug(DescribePoint(base));
}

void HandleRoverPoint(PassContext& pass, std::string_view line) {
  ++pass.rover_counter;
  const FieldIndex fields(line);
  tGPS& rover = pass.state.Rover;
  const tGPS& base = pass.state.Base;
  // The heights are those the height records before it set.
  ReadPosition(fields, rover);
  rover.valid = true;
  DerivePoint(rover);

  if (pass.options.debug) {
    pass.AddDebug("#");
    pass.AddDebug("#");
    pass.AddDebug("# ROVER");
    pass.AddDebug(DescribePoint(rover));
    pass.AddDebug("#  dX " + FormatFixed(rover.X - base.X, 6) + "  dY " + FormatFixed(rover.Y - base.Y, 6) +
                  "  dZ " + FormatFixed(rover.Z - base.Z, 6));
  }

  std::string echo = "# ";
  echo += line;
  pass.AddOut(echo);
  pass.AddOut("# ***** V" + std::to_string(pass.rover_counter));
  std::string description = "C ";
  description += fields.Get("PN");
  description += " '";
  description += fields.Get("--");
  pass.AddOut(description);
}

}  // namespace tamsel
