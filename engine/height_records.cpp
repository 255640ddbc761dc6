// The records that set the rover antenna heights and the unit of rod heights, keeping
// HR = HI + L1: each sets one height and derives another.
#include <string>

#include "engine/field_index.h"
#include "engine/pass_context.h"
#include "geodesy/units.h"
#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {
namespace {

void AddHeightLine(PassContext& pass) {
  const tGPS& rover = pass.state.Rover;
  pass.AddDebug("#               HR " + FormatFixed(rover.HR, 5) + "  HI " + FormatFixed(rover.HI, 5) + "  L1 " +
                FormatFixed(rover.L1, 5));
}

void AddRecordEcho(PassContext& pass, std::string_view line) {
  pass.AddDebug("#");
  std::string echo = "# ";
  echo += line;
  pass.AddDebug(echo);
}

}  // namespace

void HandleRodHeight(PassContext& pass, std::string_view line) {
  tGPS& rover = pass.state.Rover;
  const bool debug = pass.options.debug;  // the notes are built only when they are written
  rover.HR = ToMeters(pass.state.HeightUnit, ParseFloatDef(FieldIndex(line).Get("HR"), 0));
  if (debug) {
    AddRecordEcho(pass, line);
    pass.AddDebug("#> LS record sets Rover HR to " + FormatFixed(rover.HR, 6) + " meters.");
    AddHeightLine(pass);
  }
  rover.HI = rover.HR - rover.L1;
  if (debug) {
    pass.AddDebug("#> Derive Rover L1: " + FormatFixed(rover.L1, 6) + " meters.");
    AddHeightLine(pass);
  }
}

void HandleEnteredRoverHeight(PassContext& pass, std::string_view line) {
  tGPS& rover = pass.state.Rover;
  const bool debug = pass.options.debug;
  rover.HI = ParseLabelledLength(line);
  if (debug) {
    AddRecordEcho(pass, line);
    pass.AddDebug("#> Rover HI: " + FormatFixed(rover.HI, 6) + " meters.");
    AddHeightLine(pass);
  }
  rover.HR = rover.HI + rover.L1;
  if (debug) {
    pass.AddDebug("#> Rover HR: " + FormatFixed(rover.HR, 6) + " meters.");
    AddHeightLine(pass);
  }
}

void HandleUnits(PassContext& pass, std::string_view line) {
  const std::string_view unit = FieldIndex(line).Get("UN");
  // Any other value, an empty one included, leaves the unit as it was.
  if (unit == "0") pass.state.HeightUnit = 'I';
  else if (unit == "1") pass.state.HeightUnit = 'M';
  else if (unit == "2") pass.state.HeightUnit = 'F';
  if (!pass.options.debug) return;
  AddRecordEcho(pass, line);
  std::string note = "#> MO sets units to ";
  if (pass.state.HeightUnit != 0) note += pass.state.HeightUnit;
  pass.AddDebug(note);
}

void HandleAntennaType(PassContext& pass, std::string_view line) {
  tGPS& rover = pass.state.Rover;
  // The offset stands in a field such as "L10.0620m"; the unit letters and any sign go.
  rover.L1 = ParseFloatDef(KeepOnlyChars(FieldIndex(line).Get("L1"), "0123456789."), 0);
  rover.HR = rover.HI + rover.L1;
  if (!pass.options.debug) return;
  AddRecordEcho(pass, line);
  pass.AddDebug("#> Rover L1 Offset from '--Antenna...' record: " + FormatFixed(rover.L1, 5) + " meters.");
  AddHeightLine(pass);
}

}  // namespace tamsel
