// The records that set the rover antenna heights and the unit of rod heights, keeping
// HR = HI + L1: each sets one height and derives another.
#include <string>

#include "engine/field_index.h"
#include "engine/pass_context.h"
#include "geodesy/units.h"
#include "util/line_builder.h"
#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {
namespace {

// The notes are written only with debug information on; callers test that first, so that
// no note is built to be thrown away.
void AddHeightLine(PassContext& pass) { pass.AddLine(HeightsLineFor(pass, pass.state.Rover)); }

void AddRecordEcho(PassContext& pass, std::string_view line) {
  pass.AddLine("#");
  pass.AddPrefixedLine("# ", line);
}

// "LABEL" + value with `decimals` places + " meters."
void AddMetresNote(PassContext& pass, std::string_view label, real value, int decimals) {
  {
    LineBuilder note(pass.StartLine());
    note << label;
    note.Fixed(value, decimals);
    note << " meters.";
  }
  pass.EndLine();
}

}  // namespace

std::string_view HeightsLineFor(PassContext& pass, const tGPS& point) {
  PassContext::HeightsLine& last = pass.heights_line;
  // Equal values give equal texts: zero of either sign is written "0.00000".
  if (last.set && point.HR == last.HR && point.HI == last.HI && point.L1 == last.L1) return last.text;
  last.text.clear();
  {
    LineBuilder out(last.text);
    out << "#               HR ";
    out.Fixed(point.HR, 5);
    out << "  HI ";
    out.Fixed(point.HI, 5);
    out << "  L1 ";
    out.Fixed(point.L1, 5);
  }
  last.set = true;
  last.HR = point.HR;
  last.HI = point.HI;
  last.L1 = point.L1;
  return last.text;
}

void HandleRodHeight(PassContext& pass, std::string_view line) {
  tGPS& rover = pass.state.Rover;
  const bool debug = pass.options.debug;
  rover.HR = ToMeters(pass.state.HeightUnit, ParseFloatDef(FieldIndex(line).Get("HR"), 0));
  if (debug) {
    AddRecordEcho(pass, line);
    AddMetresNote(pass, "#> LS record sets Rover HR to ", rover.HR, 6);
    AddHeightLine(pass);
  }
  rover.HI = rover.HR - rover.L1;
  if (debug) {
    AddMetresNote(pass, "#> Derive Rover L1: ", rover.L1, 6);
    AddHeightLine(pass);
  }
}

void HandleEnteredRoverHeight(PassContext& pass, std::string_view line) {
  tGPS& rover = pass.state.Rover;
  const bool debug = pass.options.debug;
  rover.HI = ParseLabelledLength(line);
  if (debug) {
    AddRecordEcho(pass, line);
    AddMetresNote(pass, "#> Rover HI: ", rover.HI, 6);
    AddHeightLine(pass);
  }
  rover.HR = rover.HI + rover.L1;
  if (debug) {
    AddMetresNote(pass, "#> Rover HR: ", rover.HR, 6);
    AddHeightLine(pass);
  }
}

void HandleUnits(PassContext& pass, std::string_view line) {
  const std::string_view unit = FieldIndex(line).Get("UN");
  // Any other value, an empty one included, leaves the unit as it was.
  if (unit == "0")
    pass.state.HeightUnit = 'I';
  else if (unit == "1")
    pass.state.HeightUnit = 'M';
  else if (unit == "2")
    pass.state.HeightUnit = 'F';
  if (!pass.options.debug) return;
  AddRecordEcho(pass, line);
  std::string& note = pass.StartLine();
  note += "#> MO sets units to ";
  if (pass.state.HeightUnit != 0) note += pass.state.HeightUnit;
  pass.EndLine();
}

void HandleAntennaType(PassContext& pass, std::string_view line) {
  tGPS& rover = pass.state.Rover;
  // The offset stands in a field such as "L10.0620m"; the unit letters and any sign go.
  rover.L1 = ParseFloatDef(KeepOnlyChars(FieldIndex(line).Get("L1"), "0123456789."), 0);
  rover.HR = rover.HI + rover.L1;
  if (!pass.options.debug) return;
  AddRecordEcho(pass, line);
  AddMetresNote(pass, "#> Rover L1 Offset from '--Antenna...' record: ", rover.L1, 5);
  AddHeightLine(pass);
}

}  // namespace tamsel
