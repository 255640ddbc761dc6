// The separators numbers are read and written with: the files' own, or the user's.
#pragma once

#include <string>

namespace tamsel {

// The thousands and decimal separators, each one character as UTF-8.
struct NumberFormat {
  std::string thousands;
  std::string decimal;

  bool operator==(const NumberFormat&) const = default;
};

// The RW5 and GPS-vector file formats' own separators: "," thousands, "." decimal. Inline:
// it is the default of every number read and written, a call each time would show.
inline const NumberFormat& FileFormat() {
  static const NumberFormat format{",", "."};
  return format;
}

// The user's regional separators (LC_NUMERIC), read at first use and again by
// RefreshRegionalFormat(); "," and "." where the locale gives no single character.
NumberFormat RegionalFormat();
void RefreshRegionalFormat();

// Test seam: fixes what RegionalFormat() returns; nullptr returns to the locale.
void SetRegionalFormatForTesting(const NumberFormat* format);

}  // namespace tamsel
