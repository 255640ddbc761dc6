// Reading numbers, tolerantly (a default for what is not one) or strictly (an error).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
// 10^0 to 10^19, each exact in an extended real.
inline constexpr std::array<real, 20> kExtendedPowersOfTen = [] {
  std::array<real, 20> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();
}  // namespace detail

// A text that is nothing but an optional "-", digits and at most one "." among or after them,
// 19 digits at most: its value, as ReadFloat reads it in the file format. False, with value
// left alone, for any other text, which ReadFloat must then read. Inline for the fields read
// on every vector of a job, where the call and the general steps cost more than the digits.
inline bool ReadPlainNumber(std::string_view text, real& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  std::uint64_t mantissa = 0;
  const char* const whole = p;
  for (; p < end && static_cast<unsigned>(*p - '0') <= 9; ++p)
    mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
  std::size_t digits = static_cast<std::size_t>(p - whole), decimals = 0;
  if (p < end && *p == '.') {
    const char* const fraction = ++p;
    for (; p < end && static_cast<unsigned>(*p - '0') <= 9; ++p) {
      mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    }
    decimals = static_cast<std::size_t>(p - fraction);
    digits += decimals;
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
