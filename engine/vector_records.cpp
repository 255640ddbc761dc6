// The vector records G0 to G3, copied or, for a vector joining the current base and rover,
// written ground mark to ground mark.
#include <algorithm>
#include <string>

#include "engine/field_index.h"
#include "engine/pass_context.h"
#include "engine/record_fields.h"
#include "util/line_builder.h"
#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {
namespace {

// " a b c" from three fields, blanks written even for missing fields.
void AppendThreeFields(std::string& out, const FieldIndex& fields, std::string_view a, std::string_view b,
                       std::string_view c) {
  out += ' ';
  out += fields.Get(a);
  out += ' ';
  out += fields.Get(b);
  out += ' ';
  out += fields.Get(c);
}

// "BASE-ROVER", the vector's name.
void AppendName(std::string& out, std::string_view base_id, std::string_view rover_id) {
  out += base_id;
  out += '-';
  out += rover_id;
}

// A field as ExtractToken gives it: a quoted one wrapped in double quotes.
void AppendToken(std::string& out, const RawToken& token) {
  if (token.quoted) out += '"';
  out += token.text;
  if (token.quoted) out += '"';
}

}  // namespace

void HandleVectorHeader(PassContext& pass, std::string_view line, long long line_index) {
  // Fields 1 and 2 as SplitFields takes them; a third must be there, though only to count.
  std::string_view rest = line;
  RawToken fields[3];
  int taken = 0;
  while (taken < 3 && !rest.empty()) fields[taken++] = NextRawToken(rest, ",");
  if (taken < 3) {
    pass.sinks.AddLog("Ignoring G0; too few tokens on line " + IntToGrouped(line_index));
    return;
  }
  std::string& out = pass.StartLine();
  out += "G0 'V1 ";
  AppendToken(out, fields[1]);
  out += ' ';
  const std::size_t date = out.size();
  AppendToken(out, fields[2]);
  // "-" becomes a blank: one character for one, so no new "-" can appear.
  std::replace(out.begin() + static_cast<std::ptrdiff_t>(date), out.end(), '-', ' ');
  pass.EndLine();
}

void HandleVector(PassContext& pass, std::string_view line) {
  const FieldIndex fields(line);
  const std::string_view base_id = fields.Get("BP");
  const std::string_view rover_id = fields.Get("PN");
  const tGPS& base = pass.state.Base;
  const tGPS& rover = pass.state.Rover;

  // Only points read in this pass count: a vector met before its station records, or
  // one without identifiers, is copied as recorded.
  if (base.valid && rover.valid && base_id == base.PID && rover_id == rover.PID) {
    std::string& recorded = pass.StartLine();
    recorded += "# PC to PC > G1 ";
    AppendName(recorded, base_id, rover_id);
    AppendThreeFields(recorded, fields, "DX", "DY", "DZ");
    pass.EndLine();
    pass.AddLine("# GRP to GRP:");
    {
      LineBuilder ground(pass.StartLine());
      ground << "G1 " << base_id << '-' << rover_id << ' ';
      ground.Fixed(rover.X - base.X, 5);
      ground << ' ';
      ground.Fixed(rover.Y - base.Y, 5);
      ground << ' ';
      ground.Fixed(rover.Z - base.Z, 5);
    }
    pass.EndLine();
  } else {
    pass.AddLine("# PC to PC:");
    std::string& copied = pass.StartLine();
    copied += "G1 ";
    AppendName(copied, base_id, rover_id);
    AppendThreeFields(copied, fields, "DX", "DY", "DZ");
    pass.EndLine();
  }
}

void HandleVariances(PassContext& pass, std::string_view line) {
  std::string& out = pass.StartLine();
  out += "G2";
  AppendThreeFields(out, FieldIndex(line), "VX", "VY", "VZ");
  pass.EndLine();
}

void HandleCovariances(PassContext& pass, std::string_view line) {
  std::string& out = pass.StartLine();
  out += "G3";
  AppendThreeFields(out, FieldIndex(line), "XY", "XZ", "YZ");
  pass.EndLine();
}

}  // namespace tamsel
