// The records that set the rover antenna heights and the unit of rod heights.
#include "engine/height_records.h"

#include "engine/field_index.h"
#include "engine/pass_context.h"
#include "engine/quality/collector.h"
#include "geodesy/units.h"
#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {
namespace {

// The notes are written only with debug information on; callers test that first, so that
// no note is built to be thrown away.
void AddHeightLine(PassContext& pass) { OutputLine(pass.output) << HeightsLineFor(pass, pass.state.Rover); }

void AddRecordEcho(PassContext& pass, std::string_view line) {
  OutputLine(pass.output) << "#";
  OutputLine(pass.output) << "# " << line;
}

// "LABEL" + value with `decimals` places + " meters."
void AddMetresNote(PassContext& pass, std::string_view label, real value, int decimals) {
  OutputLine note(pass.output);
  note << label;
  note.Fixed(value, decimals);
  note << " meters.";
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

std::string_view RodHeightText(std::string_view line) { return FieldIndex(line).Get("HR"); }

real ReadRodHeight(std::string_view line) { return ParseFloatDef(RodHeightText(line), 0); }

void HandleRodHeight(PassContext& pass, std::string_view line, real height) {
  if (pass.options.quality != nullptr) pass.options.quality->RodHeight(pass.line_index, line, height);
  tGPS& rover = pass.state.Rover;
  const bool debug = pass.options.debug;
  rover.HR = ToMeters(pass.state.HeightUnit, height);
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

void HandleEnteredRoverHeight(PassContext& pass, std::string_view line, real height) {
  tGPS& rover = pass.state.Rover;
  const bool debug = pass.options.debug;
  rover.HI = height;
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

char ReadHeightUnit(std::string_view line) {
  const std::string_view unit = FieldIndex(line).Get("UN");
  if (unit == "0") return 'I';
  if (unit == "1") return 'M';
  if (unit == "2") return 'F';
  return 0;  // any other value, an empty one included
}

void HandleUnits(PassContext& pass, std::string_view line, char unit) {
  if (unit != 0) pass.state.HeightUnit = unit;
  if (!pass.options.debug) return;
  AddRecordEcho(pass, line);
  OutputLine note(pass.output);
  note << "#> MO sets units to ";
  if (pass.state.HeightUnit != 0) note << pass.state.HeightUnit;
}

std::string AntennaOffsetText(std::string_view line) {
  // The offset stands in a field such as "L10.0620m"; the unit letters and any sign go.
  return KeepOnlyChars(FieldIndex(line).Get("L1"), "0123456789.");
}

real ReadAntennaOffset(std::string_view line) { return ParseFloatDef(AntennaOffsetText(line), 0); }

void HandleAntennaType(PassContext& pass, std::string_view line, real offset) {
  if (pass.options.quality != nullptr) pass.options.quality->AntennaOffset(pass.line_index, line, offset);
  tGPS& rover = pass.state.Rover;
  rover.L1 = offset;
  rover.HR = rover.HI + rover.L1;
  if (!pass.options.debug) return;
  AddRecordEcho(pass, line);
  AddMetresNote(pass, "#> Rover L1 Offset from '--Antenna...' record: ", rover.L1, 5);
  AddHeightLine(pass);
}

}  // namespace tamsel
