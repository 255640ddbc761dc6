// Reading numbers, tolerantly (a default for what is not one) or strictly (an error).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "util/number_format.h"
#include "util/real.h"

namespace tamsel {

// Reads the number at the front of text (trimmed, thousands separators removed, the run of
// digits, signs and decimal separators); default_value when there is none or it is malformed.
real ParseFloatDef(std::string_view text, real default_value, const NumberFormat& format = FileFormat());
// The same reading, telling whether the text held a number: true with value set where
// ParseFloatDef reads a number (NaN counts as none), false with value left alone elsewhere.
bool ReadFloat(std::string_view text, real& value, const NumberFormat& format = FileFormat());

namespace detail {
// 10^0 to 10^27, each exact in an extended real (5^27 < 2^64).
inline constexpr std::array<real, 28> kExtendedPowersOfTen = [] {
  std::array<real, 28> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// The eight bytes of text from p on, the first in the lowest byte, and zero bytes past end;
// begin: where the text starts, so that a short rest is read as the end of the last eight.
inline std::uint64_t EightBytesAt(const char* begin, const char* p, const char* end) {
  std::uint64_t bytes = 0;
  const auto rest = static_cast<std::size_t>(end - p);
  if (rest >= 8) {
    std::memcpy(&bytes, p, 8);
  } else if (rest > 0 && end - begin >= 8) {
    std::memcpy(&bytes, end - 8, 8);
    bytes >>= 8 * (8 - rest);
  } else {
    for (std::size_t i = 0; i < rest; ++i) bytes |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  }
  return bytes;
}

// The run of digits from p on, eight at a time with no branch per digit: its value appended to
// mantissa, its length added to digits (stopping once they pass 19); returns where it ends.
inline const char* TakeDigitRun(const char* begin, const char* p, const char* end, std::uint64_t& mantissa,
                                std::size_t& digits) {
  static constexpr std::uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  for (;;) {
    // Each digit byte becomes its value; a byte that is no digit has its top bit set below.
    const std::uint64_t values = EightBytesAt(begin, p, end) ^ 0x3030303030303030ULL;
    const std::uint64_t not_digit = ((values + 0x7676767676767676ULL) | values) & 0x8080808080808080ULL;
    const std::size_t run = not_digit == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(not_digit)) / 8;
    if (run == 0) return p;
    digits += run;
    if (digits > 19) return p;
    // The run's digits moved to the top bytes, zeros below them, then summed in pairs, fours
    // and eights.
    std::uint64_t v = values << (8 * (8 - run));
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FFULL) * 0x000F424000000064ULL) +
         (((v >> 16) & 0x000000FF000000FFULL) * 0x0000271000000001ULL)) >>
        32;
    mantissa = mantissa * kPowers[run] + (v & 0xFFFFFFFFULL);
    p += run;
    if (run < 8) return p;
  }
}
}  // namespace detail

// A text that is nothing but an optional "-", digits and at most one "." among or after them,
// 19 digits at most: its value, as ReadFloat reads it in the file format. False, with value
// left alone, for any other text, which ReadFloat must then read. Inline for the fields read
// on every vector of a job, where the call and the general steps cost more than the digits.
inline bool ReadPlainNumber(std::string_view text, real& value) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const bool negative = begin < end && *begin == '-';
  std::uint64_t mantissa = 0;
  std::size_t digits = 0;
  const char* p = detail::TakeDigitRun(begin, begin + (negative ? 1 : 0), end, mantissa, digits);
  std::size_t decimals = 0;
  if (p < end && *p == '.') {
    const std::size_t whole = digits;
    p = detail::TakeDigitRun(begin, p + 1, end, mantissa, digits);
    decimals = digits - whole;
  }
  if (p != end || digits == 0 || digits > 19) return false;
  // The one correctly rounded quotient of two exact values that the file format's reading forms.
  const real magnitude = static_cast<real>(mantissa) / detail::kExtendedPowersOfTen[decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

// Strict reading; throws ConversionError "'TEXT' is not a valid floating point value".
real ParseFloat(std::string_view text, const NumberFormat& format = FileFormat());

// The same two readings with their steps taken one after the other, as described, without the
// shorter walks that serve the usual texts: the reference those walks are held to.
real ParseFloatDefInSteps(std::string_view text, real default_value, const NumberFormat& format);
real ParseFloatInSteps(std::string_view text, const NumberFormat& format);

}  // namespace tamsel
