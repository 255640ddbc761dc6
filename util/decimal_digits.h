// The 18 significant decimal digits of an extended real, correctly rounded.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#include "util/real.h"

namespace tamsel {

// value = d[0].d[1]d[2]...d[17] x 10^exponent, digits as characters '0' to '9'.
struct Digits18 {
  char d[18];
  int exponent = 0;
};

// For a finite value; the sign is ignored. Zero gives eighteen zeros and exponent 0.
Digits18 SignificantDigits18(real value);

// The same digits as one integer: value = digits x 10^(exponent - 17), digits from 10^17 to
// 10^18 - 1; zero gives digits 0 and exponent 0. The form FormatFixed works in.
struct Digits18Int {
  std::uint64_t digits = 0;
  int exponent = 0;
};
Digits18Int SignificantDigits18Int(real value);

// magnitude rounded to 18 significant digits and then, halves away from zero, to `decimals`
// places (0 to 18), as a whole number of 10^-decimals: what FormatFixed writes, found with one
// product for the values a survey file holds. False when it cannot tell that way: a value
// with more than 17 digits before the cut, far out of range, or so close below a half that
// the 18-digit rounding may decide; the 18 digits must be taken then.
bool RoundedAtDecimals(real magnitude, int decimals, std::uint64_t& kept);

// The same for magnitude = mantissa / 2^shift with the mantissa's top bit set, taken from
// the value's bits by a caller that has them already.
bool RoundedAtDecimals(std::uint64_t mantissa, int shift, int decimals, std::uint64_t& kept);

// An extended real's binary parts, read from its bits without a floating-point operation.
struct ExtendedParts {
  std::uint64_t mantissa = 0;
  int shift = 0;          // |value| = mantissa / 2^shift
  bool negative = false;
  bool normal = false;    // finite, not zero, not subnormal: only then are mantissa and shift set
  bool zero = false;      // either sign
};
// SplitExtended where the floating type is not the x87 extended one.
ExtendedParts SplitOtherReal(real value);

// Inline: FormatFixed takes every value apart this way.
inline ExtendedParts SplitExtended(const real& value) {
  if constexpr (std::numeric_limits<real>::digits == 64 && std::numeric_limits<real>::max_exponent == 16384 &&
                sizeof(real) >= 10) {
    // The x87 extended format: an explicit 64-bit mantissa, then sign and 15-bit exponent.
    ExtendedParts parts;
    std::uint16_t sign_exponent;
    std::memcpy(&parts.mantissa, &value, 8);
    std::memcpy(&sign_exponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
    const int biased = sign_exponent & 0x7FFF;
    parts.negative = (sign_exponent >> 15) != 0;
    // Exponent all ones: infinite or not a number; a clear top bit: zero, subnormal or one
    // of the encodings the processor no longer makes.
    parts.normal = biased != 0 && biased != 0x7FFF && (parts.mantissa >> 63) != 0;
    parts.zero = biased == 0 && parts.mantissa == 0;
    parts.shift = 16383 + 63 - biased;
    return parts;
  } else {
    return SplitOtherReal(value);
  }
}

// The ways SignificantDigits18 takes, for the tests that hold them equal: one 128-bit product
// for magnitudes from about 1e-10 to 1e17 (false elsewhere), exact integer arithmetic digit by
// digit where the value allows it (false elsewhere), and the general formatter.
bool SignificantDigits18Scaled(real magnitude, Digits18Int& out);
bool SignificantDigits18Exact(real magnitude, Digits18& out);
Digits18 SignificantDigits18General(real magnitude);

}  // namespace tamsel
