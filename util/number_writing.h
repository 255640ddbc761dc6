// Writing numbers: fixed point with a given count of decimals, and grouped integers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "util/number_format.h"
#include "util/real.h"

namespace tamsel {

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
