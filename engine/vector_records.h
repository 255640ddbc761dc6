// The vector records G0 to G3: copied, or, for a "G1," joining the current base and rover,
// written ground mark to ground mark.
#pragma once

#include <string_view>

#include "util/text.h"

namespace tamsel {

struct PassContext;

// "G0,": fields 1 and 2 as SplitFields takes them; a third must be there, though only to
// count.
struct VectorHeader {
  bool enough_fields = false;
  RawToken name;  // field 1
  RawToken time;  // field 2
};
VectorHeader ReadVectorHeader(std::string_view line);
void HandleVectorHeader(PassContext& pass, std::string_view line, const VectorHeader& header);

// "G1,": the field texts as recorded.
struct VectorRecord {
  std::string_view base_id, rover_id;  // "BP", "PN"
  std::string_view dx, dy, dz;
};
VectorRecord ReadVector(std::string_view line);
// "G1 " + base_id + "-" + rover_id and the ground marks' earth-centred differences, rover minus
// base, with 5 decimals: the ground-mark form of every vector the pass writes.
void WriteGroundMarkVector(PassContext& pass, std::string_view base_id, std::string_view rover_id);
void HandleVector(PassContext& pass, std::string_view line, const VectorRecord& vector);

// "G2," ("VX", "VY", "VZ") and "G3," ("XY", "XZ", "YZ"): three field texts as recorded.
struct ThreeFields {
  std::string_view first, second, third;
};
ThreeFields ReadVariances(std::string_view line);
void HandleVariances(PassContext& pass, std::string_view line, const ThreeFields& variances);
ThreeFields ReadCovariances(std::string_view line);
void HandleCovariances(PassContext& pass, std::string_view line, const ThreeFields& covariances);

}  // namespace tamsel
