// What a record reader may use besides its line. Readers are pure: the same line and reading
// give the same value on whichever thread they run.
#pragma once

#include <cstddef>
#include <string>

#include "geodesy/ellipsoid.h"

namespace tamsel {

struct RecordReading {
  Ellipsoid ellipsoid = Ellipsoid::WGS84;
  // Where a reader may prepare texts of the debug information its handler will write (a
  // point description's head, which the record alone decides); nullptr when the pass writes
  // no debug information.
  std::string* debug_texts = nullptr;
};

// A text a reader prepared: where it stands in the debug texts of its reading.
struct PreparedText {
  std::size_t at = 0;
  std::size_t size = 0;
};

}  // namespace tamsel
