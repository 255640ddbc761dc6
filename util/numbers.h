// Tolerant and strict number reading, fixed-point writing and grouped integers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "real.h"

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

// Reads the number at the front of text (trimmed, thousands separators removed, the run of
// digits, signs and decimal separators); default_value when there is none or it is malformed.
real ParseFloatDef(std::string_view text, real default_value, const NumberFormat& format = FileFormat());

// Strict reading; throws ConversionError "'TEXT' is not a valid floating point value".
real ParseFloat(std::string_view text, const NumberFormat& format = FileFormat());

// The same two readings with their steps taken one after the other, as described, without the
// shorter walks that serve the usual texts: the reference those walks are held to.
real ParseFloatDefInSteps(std::string_view text, real default_value, const NumberFormat& format);
real ParseFloatInSteps(std::string_view text, const NumberFormat& format);

// Fixed point with exactly decimals (0 to 18) digits, 18 significant digits at most,
// halves away from zero, no "-" for a result that rounds to zero.
std::string FormatFixed(real value, int decimals, const NumberFormat& format = FileFormat());
// FormatFixed appended to out, for lines built without a text per number.
void AppendFixed(std::string& out, real value, int decimals, const NumberFormat& format = FileFormat());

// Room WriteFixed needs at p, beyond the text it writes.
inline constexpr std::size_t kWriteFixedRoom = 48;
// FormatFixed's text in the file format written at p, for the values whose text is at most
// 16 digits either side of the separator and that the usual rounding takes; returns its end.
// nullptr for the others, which FormatFixed writes. May write past the end it returns,
// within kWriteFixedRoom bytes of p.
char* WriteFixed(char* p, real value, int decimals);

// Decimal digits with the thousands separator between groups of three.
std::string IntToGrouped(std::int64_t value, const NumberFormat& format);
std::string IntToGrouped(std::int64_t value);  // regional separators

// IntToGrouped padded on the left with blanks to width characters.
std::string IntToGroupedPadded(std::int64_t value, int width, const NumberFormat& format);
std::string IntToGroupedPadded(std::int64_t value, int width);  // regional separators

}  // namespace tamsel
