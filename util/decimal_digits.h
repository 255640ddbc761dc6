// The 18 significant decimal digits of an extended real, correctly rounded.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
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

// The same digits as one integer: value = digits x 10^(exponent - 17), digits from 10^17 to
// 10^18 - 1; zero gives digits 0 and exponent 0. The form FormatFixed works in.
struct Digits18Int {
  std::uint64_t digits = 0;
  int exponent = 0;
};
// For a finite value, its 18 significant digits; the sign is ignored.
Digits18Int SignificantDigits18Int(real value);

// magnitude rounded to 18 significant digits and then, halves away from zero, to `decimals`
// places (0 to 18), as a whole number of 10^-decimals: what FormatFixed writes, found with one
// product for the values a survey file holds. False when it cannot tell that way: a value
// with more than 17 digits before the cut, far out of range, or so close below a half that
// the 18-digit rounding may decide; the 18 digits must be taken then.
bool RoundedAtDecimals(real magnitude, int decimals, std::uint64_t& kept);

namespace detail {

__extension__ using u128 = unsigned __int128;
inline constexpr int kSignificant = 18;
inline constexpr std::uint64_t kLowest18 = 100'000'000'000'000'000ULL;  // 10^17

// 5^0 to 5^27: the largest power of five below 2^63, so that a 64-bit mantissa times any of
// them fits in 128 bits.
inline constexpr int kMaxScale = 27;
inline constexpr std::array<std::uint64_t, kMaxScale + 1> kPowersOfFive = [] {
  std::array<std::uint64_t, kMaxScale + 1> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 5;
  return powers;
}();

// 10^0 to 10^19.
inline constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// The number of decimal digits of value; 0 for 0.
inline int DecimalDigitCount(std::uint64_t value) {
  // bit_width x 1233 / 4096 (just above log10 2) is the count or one more.
  const int guess = (static_cast<int>(std::bit_width(value)) * 1233) >> 12;
  return guess + (value >= kPowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
}

}  // namespace detail

// The same for magnitude = mantissa / 2^shift with the mantissa's top bit set, taken from
// the value's bits by a caller that has them already. Inline: every number written goes
// through it.
inline bool RoundedAtDecimals(std::uint64_t mantissa, int shift, int decimals, std::uint64_t& kept) {
  if (decimals < 0 || decimals > 18) return false;

  // y = magnitude x 10^decimals = mantissa x 5^decimals / 2^right, its whole part and the
  // binary fraction after it.
  const int right = shift - decimals;
  if (right <= 0 || right > 126) return false;
  const detail::u128 product =
      static_cast<detail::u128>(mantissa) * detail::kPowersOfFive[static_cast<std::size_t>(decimals)];
  const detail::u128 whole = product >> right;
  if (whole >= detail::kLowest18) return false;
  const auto y = static_cast<std::uint64_t>(whole);
  // The first 64 bits of the binary fraction after y, as a fraction of 2^64.
  const auto top = right >= 64 ? static_cast<std::uint64_t>(product >> (right - 64))
                               : static_cast<std::uint64_t>(product) << (64 - right);
  if ((top >> 63) != 0) {  // at or past a half: so is its 18-digit rounding
    kept = y + 1;
    return true;
  }

  // The 18 significant digits reach `extra` places below the cut (more when y is 0). Below
  // a half by more than half a unit of the last of them, the rounding cannot reach the half;
  // the margin taken, 2^-floor(extra log2 10) >= 10^-extra, is twice that, and never less
  // than one unit of the fraction's last bit, nor than one unit of `top` (whose bits beyond
  // the 64th are not looked at). As a count of units of `top`: 2^near_bits.
  const int extra = detail::kSignificant - detail::DecimalDigitCount(y);
  const int below_cut = (extra * 850) / 256;  // 850/256 < log2 10; from 3 to 59
  const int near_bits = std::max(64 - below_cut, 64 - right);
  if ((std::uint64_t{1} << 63) - top <= (std::uint64_t{1} << near_bits)) return false;
  kept = y;
  return true;
}

// An extended real's binary parts, read from its bits without a floating-point operation.
struct ExtendedParts {
  std::uint64_t mantissa = 0;
  int shift = 0;  // |value| = mantissa / 2^shift
  bool negative = false;
  bool normal = false;  // finite, not zero, not subnormal: only then are mantissa and shift set
  bool zero = false;    // either sign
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

// The ways SignificantDigits18Int takes, for the tests that hold them equal: one 128-bit product
// for magnitudes from about 1e-10 to 1e17 (false elsewhere), exact integer arithmetic digit by
// digit where the value allows it (false elsewhere), and the general formatter.
bool SignificantDigits18Scaled(real magnitude, Digits18Int& out);
bool SignificantDigits18Exact(real magnitude, Digits18& out);
Digits18 SignificantDigits18General(real magnitude);

}  // namespace tamsel
