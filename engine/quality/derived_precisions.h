// Where each derived vector's precision came from, for the report: the kind of figures its
// occupation gave, their lines, and the σ they make before any precision model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/derived_vectors.h"

namespace tamsel {

struct DerivedPrecision {
  std::string from, to;   // the vector's ends, as written
  std::int64_t line = 0;  // 1-based line of the rover record
  RoverPrecision precision;
};

// The JSON's word for a source: "nrms-erms-vsdv", "epoch-sdv", "average-sd", "default", ...
std::string_view PrecisionSourceKey(PrecisionSource source);

}  // namespace tamsel
