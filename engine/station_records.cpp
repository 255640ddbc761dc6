// The base and rover position records: the points, their ground marks and the rover's lines.
#include <charconv>
#include <string>

#include "engine/field_index.h"
#include "engine/pass_context.h"
#include "engine/prepared_records.h"
#include "geodesy/units.h"
#include "util/line_builder.h"
#include "util/numbers.h"

namespace tamsel {
namespace {

// Identifier and phase-centre position of a station record.
void SetPosition(const StationPosition& position, tGPS& point) {
  point.PID.assign(position.id);  // keeps the identifier's storage from record to record
  point.Lat = position.Lat;
  point.Lon = position.Lon;
  point.H = position.H;
}

void AppendCount(std::string& out, long long value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// A point's debug description, eight lines; its head taken as read ahead when it was.
void AddDescription(PassContext& pass, const tGPS& point, const PreparedRover* ready = nullptr) {
  if (!pass.options.debug) return;
  std::string& text = pass.StartLine();
  if (ready != nullptr && ready->head.size > 0) {
    const std::string_view head = pass.prepared->HeadText(*ready);
    text += head;
    // The rover's heights line as the height records wrote it.
    AppendPointDescriptionRest(text, point, ready->head, head, HeightsLineFor(pass, point));
  } else {
    AppendPointDescription(text, point);
  }
  pass.EndLines(8);
}

}  // namespace

void HandleBasePoint(PassContext& pass, std::string_view line) {
  const FieldIndex fields(line);
  tGPS& base = pass.state.Base;
  SetPosition(ReadStationPosition(fields), base);
  // The base's heights are metres whatever the height unit says.
  base.HI = ParseFloatDef(fields.Get("AG"), 0);
  base.L1 = ParseFloatDef(fields.Get("PA"), 0);
  base.HR = base.HI + base.L1;
  base.valid = true;
  DerivePoint(base);

  if (!pass.options.debug) return;
  pass.AddDebugLine("#");
  pass.AddDebugLine("#");
  pass.AddDebugLine("# BASE");
  AddDescription(pass, base);
}

void HandleRoverPoint(PassContext& pass, std::string_view line) {
  ++pass.rover_counter;
  tGPS& rover = pass.state.Rover;
  const tGPS& base = pass.state.Base;
  // The heights are those the height records before it set.
  std::string_view description;
  const PreparedRover* const ready = pass.PreparedRoverHere();
  if (ready != nullptr) {
    SetPosition(ready->position, rover);
    rover.valid = true;
    DerivePoint(rover, ready->normal);
    description = ready->description;
  } else {
    const FieldIndex fields(line);
    SetPosition(ReadStationPosition(fields), rover);
    rover.valid = true;
    DerivePoint(rover);
    description = fields.Get("--");
  }

  if (pass.options.debug) {
    pass.AddDebugLine("#");
    pass.AddDebugLine("#");
    pass.AddDebugLine("# ROVER");
    AddDescription(pass, rover, ready);
    {
      LineBuilder deltas(pass.StartLine());
      deltas << "#  dX ";
      deltas.Fixed(rover.X - base.X, 6);
      deltas << "  dY ";
      deltas.Fixed(rover.Y - base.Y, 6);
      deltas << "  dZ ";
      deltas.Fixed(rover.Z - base.Z, 6);
    }
    pass.EndLine();
  }

  pass.AddPrefixedLine("# ", line);

  std::string& number = pass.StartLine();
  number += "# ***** V";
  AppendCount(number, pass.rover_counter);
  pass.EndLine();

  std::string& record = pass.StartLine();
  record += "C ";
  record += rover.PID;
  record += " '";
  record += description;
  pass.EndLine();
}

}  // namespace tamsel
