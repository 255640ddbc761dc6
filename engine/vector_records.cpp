// The vector records G0 to G3, copied or, for a vector joining the current base and rover,
// written ground mark to ground mark.
#include <string>

#include "engine/field_index.h"
#include "engine/pass_context.h"
#include "engine/record_fields.h"
#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {
namespace {

// "KIND a b c" from three fields, blanks written even for missing fields.
std::string ThreeFields(std::string_view kind, const FieldIndex& fields, std::string_view a, std::string_view b,
                        std::string_view c) {
  std::string out(kind);
  out += ' ';
  out += fields.Get(a);
  out += ' ';
  out += fields.Get(b);
  out += ' ';
  out += fields.Get(c);
  return out;
}

}  // namespace

void HandleVectorHeader(PassContext& pass, std::string_view line, long long line_index) {
  tSA fields;
  if (SplitFields(line, fields) < 2) {
    pass.sinks.AddLog("Ignoring G0; too few tokens on line " + IntToGrouped(line_index));
    return;
  }
  pass.AddOut("G0 'V1 " + fields[1] + " " + ReplaceAll(fields[2], "-", " "));
}

void HandleVector(PassContext& pass, std::string_view line) {
  const FieldIndex fields(line);
  const std::string_view base_id = fields.Get("BP");
  const std::string_view rover_id = fields.Get("PN");
  const tGPS& base = pass.state.Base;
  const tGPS& rover = pass.state.Rover;

  std::string name(base_id);
  name += '-';
  name += rover_id;
  const std::string recorded = ThreeFields("", fields, "DX", "DY", "DZ");  // " dx dy dz"

  // Only points read in this pass count: a vector met before its station records, or
  // one without identifiers, is copied as recorded.
  if (base.valid && rover.valid && base_id == base.PID && rover_id == rover.PID) {
    pass.AddOut("# PC to PC > G1 " + name + recorded);
    pass.AddOut("# GRP to GRP:");
    pass.AddOut("G1 " + name + " " + FormatFixed(rover.X - base.X, 5) + " " + FormatFixed(rover.Y - base.Y, 5) + " " +
                FormatFixed(rover.Z - base.Z, 5));
  } else {
    pass.AddOut("# PC to PC:");
    pass.AddOut("G1 " + name + recorded);
  }
}

void HandleVariances(PassContext& pass, std::string_view line) {
  pass.AddOut(ThreeFields("G2", FieldIndex(line), "VX", "VY", "VZ"));
}

void HandleCovariances(PassContext& pass, std::string_view line) {
  pass.AddOut(ThreeFields("G3", FieldIndex(line), "XY", "XZ", "YZ"));
}

}  // namespace tamsel
