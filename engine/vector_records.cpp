// The vector records G0 to G3, copied or, for a vector joining the current base and rover,
// written ground mark to ground mark.
#include "engine/vector_records.h"

#include <algorithm>

#include "engine/covariance_records.h"
#include "engine/field_index.h"
#include "engine/pass_context.h"
#include "engine/quality/collector.h"

namespace tamsel {
namespace {

// A field as ExtractToken gives it: a quoted one wrapped in double quotes.
void AppendToken(LineBuilder& out, const RawToken& token) {
  if (token.quoted) out << '"';
  out << token.text;
  if (token.quoted) out << '"';
}

ThreeFields ReadThree(std::string_view line, std::string_view first, std::string_view second, std::string_view third) {
  const FieldIndex fields(line);
  return {fields.Get(first), fields.Get(second), fields.Get(third)};
}

// kind + " a b c", blanks written even for missing fields.
void AddThreeFields(PassContext& pass, std::string_view kind, const ThreeFields& fields) {
  OutputLine(pass.output) << kind << ' ' << fields.first << ' ' << fields.second << ' ' << fields.third;
}

}  // namespace

VectorHeader ReadVectorHeader(std::string_view line) {
  std::string_view rest = line;
  RawToken fields[3];
  int taken = 0;
  while (taken < 3 && !rest.empty()) fields[taken++] = NextRawToken(rest, ",");
  return {taken == 3, fields[1], fields[2]};
}

void HandleVectorHeader(PassContext& pass, std::string_view, const VectorHeader& header) {
  if (!header.enough_fields) {
    pass.output.Log("Ignoring G0; too few tokens on line " + IntToGrouped(pass.line_index));
    return;
  }
  OutputLine out(pass.output);
  out << "G0 'V1 ";
  AppendToken(out, header.name);
  out << ' ';
  const std::size_t time = out.position();
  AppendToken(out, header.time);
  // "-" becomes a blank: one character for one, so no new "-" can appear.
  out.ReplaceWritten(time, '-', ' ');
}

VectorRecord ReadVector(std::string_view line) {
  const FieldIndex fields(line);
  return {fields.Get("BP"), fields.Get("PN"), fields.Get("DX"), fields.Get("DY"), fields.Get("DZ")};
}

void WriteGroundMarkVector(PassContext& pass, std::string_view base_id, std::string_view rover_id) {
  const tGPS& base = pass.state.Base;
  const tGPS& rover = pass.state.Rover;
  OutputLine ground(pass.output);
  ground << "G1 " << base_id << '-' << rover_id << ' ';
  ground.Fixed(rover.X - base.X, 5);
  ground << ' ';
  ground.Fixed(rover.Y - base.Y, 5);
  ground << ' ';
  ground.Fixed(rover.Z - base.Z, 5);
}

void HandleVector(PassContext& pass, std::string_view, const VectorRecord& vector) {
  const tGPS& base = pass.state.Base;
  const tGPS& rover = pass.state.Rover;
  // Only points read in this pass count: a vector met before its station records, or one
  // without identifiers, is copied as recorded.
  const bool ground_mark = base.valid && rover.valid && vector.base_id == base.PID && vector.rover_id == rover.PID;
  if (pass.options.quality != nullptr) {
    pass.options.quality->Vector(pass.line_index, vector, base, rover, ground_mark);
  }
  if (pass.options.precision_model.Active()) PlaceRecordedVector(pass, vector, ground_mark);
  if (ground_mark) {
    OutputLine(pass.output) << "# PC to PC > G1 " << vector.base_id << '-' << vector.rover_id << ' ' << vector.dx << ' '
                            << vector.dy << ' ' << vector.dz;
    OutputLine(pass.output) << "# GRP to GRP:";
    WriteGroundMarkVector(pass, vector.base_id, vector.rover_id);
    pass.occupation.joined = true;
  } else {
    OutputLine(pass.output) << "# PC to PC:";
    OutputLine(pass.output) << "G1 " << vector.base_id << '-' << vector.rover_id << ' ' << vector.dx << ' ' << vector.dy
                            << ' ' << vector.dz;
  }
}

ThreeFields ReadVariances(std::string_view line) { return ReadThree(line, "VX", "VY", "VZ"); }

void HandleVariances(PassContext& pass, std::string_view, const ThreeFields& variances) {
  if (pass.options.precision_model.Active()) {
    HoldVariances(pass, variances);
    return;
  }
  AddThreeFields(pass, "G2", variances);
  if (pass.options.quality != nullptr) pass.options.quality->RecordedVariances(variances);
}

ThreeFields ReadCovariances(std::string_view line) { return ReadThree(line, "XY", "XZ", "YZ"); }

void HandleCovariances(PassContext& pass, std::string_view, const ThreeFields& covariances) {
  if (pass.options.precision_model.Active()) {
    WriteModelledCovariances(pass, covariances);
    return;
  }
  AddThreeFields(pass, "G3", covariances);
  if (pass.options.quality != nullptr) pass.options.quality->RecordedCovariances(covariances);
}

}  // namespace tamsel
