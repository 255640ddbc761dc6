// The 18 significant decimal digits of an extended real, correctly rounded (ties to even).
// The magnitudes a survey file holds take one 128-bit product; others are read off their
// binary fraction digit by digit with 128-bit integers; the rest go through the standard
// library's formatter, which is exact but far slower.
#include "util/decimal_digits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace tamsel {
namespace {

using detail::kLowest18;
using detail::kSignificant;
using detail::u128;
constexpr std::uint64_t kAbove18 = 1'000'000'000'000'000'000ULL;  // 10^18

constexpr int kMaxScale = detail::kMaxScale;
using detail::kPowersOfFive;
using detail::kPowersOfTen;

constexpr bool kX87Extended =
    std::numeric_limits<real>::digits == 64 && std::numeric_limits<real>::max_exponent == 16384 && sizeof(real) >= 10;

// magnitude = mantissa / 2^shift with the mantissa's top bit set; false for zero, subnormal
// and non-finite values.
bool SplitBinary(real magnitude, std::uint64_t& mantissa, int& shift) {
  if (!(magnitude > 0) || std::isinf(magnitude)) return false;
  if constexpr (kX87Extended) {
    const ExtendedParts parts = SplitExtended(magnitude);
    mantissa = parts.mantissa;
    shift = parts.shift;
    return parts.normal;
  } else {
    int e2 = 0;
    const real fraction = std::frexp(magnitude, &e2);
    mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    shift = 64 - e2;
    return (mantissa >> 63) != 0;
  }
}

Digits18Int FromChars(const Digits18& chars) {
  Digits18Int out;
  for (char ch : chars.d) out.digits = out.digits * 10 + static_cast<std::uint64_t>(ch - '0');
  out.exponent = out.digits == 0 ? 0 : chars.exponent;
  return out;
}

}  // namespace

bool SignificantDigits18Scaled(real magnitude, Digits18Int& out) {
  std::uint64_t mantissa = 0;
  int shift = 0;  // magnitude = mantissa / 2^shift
  if (!SplitBinary(std::fabs(magnitude), mantissa, shift)) return false;

  // magnitude lies in [2^b, 2^(b+1)); floor(b log10 2) is its decimal exponent or one below.
  const int b = 63 - shift;
  if (b < -64 || b > 64) return false;
  int exponent = (b * 78913) >> 18;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // magnitude x 10^scale = mantissa x 5^scale / 2^(shift - scale), to hold 18 digits.
    const int scale = kSignificant - 1 - exponent;
    if (scale < 0 || scale > kMaxScale) return false;
    const u128 product = static_cast<u128>(mantissa) * kPowersOfFive[static_cast<std::size_t>(scale)];
    const int right = shift - scale;
    u128 whole;
    bool round_up = false;
    if (right <= 0) {
      if (-right > 63 || (product >> (127 + right)) != 0) return false;
      whole = product << -right;
    } else {
      if (right > 127) return false;
      whole = product >> right;
      const u128 rest = product & ((static_cast<u128>(1) << right) - 1);
      const u128 half = static_cast<u128>(1) << (right - 1);
      round_up = rest > half || (rest == half && (whole & 1) != 0);
    }
    if (whole >= kAbove18) {
      ++exponent;
      continue;
    }
    if (whole < kLowest18) {
      --exponent;
      continue;
    }
    auto digits = static_cast<std::uint64_t>(whole) + (round_up ? 1 : 0);
    if (digits == kAbove18) {  // 999... rounded up out of the front
      digits = kLowest18;
      ++exponent;
    }
    out.digits = digits;
    out.exponent = exponent;
    return true;
  }
  return false;
}

ExtendedParts SplitOtherReal(real value) {
  ExtendedParts parts;
  parts.negative = std::signbit(value);
  parts.normal = SplitBinary(std::fabs(value), parts.mantissa, parts.shift);
  parts.zero = value == 0;
  return parts;
}

bool RoundedAtDecimals(real magnitude, int decimals, std::uint64_t& kept) {
  std::uint64_t mantissa = 0;
  int shift = 0;  // magnitude = mantissa / 2^shift
  if (!SplitBinary(std::fabs(magnitude), mantissa, shift)) return false;
  return RoundedAtDecimals(mantissa, shift, decimals, kept);
}

bool SignificantDigits18Exact(real magnitude, Digits18& out) {
  magnitude = std::fabs(magnitude);
  if (!(magnitude > 0) || std::isinf(magnitude)) return false;
  int e2 = 0;
  const real fraction = std::frexp(magnitude, &e2);  // magnitude = fraction * 2^e2
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  const int k = 64 - e2;  // bits after the binary point: magnitude = mantissa / 2^k
  if (k < 0 || k > 124) return false;

  const std::uint64_t whole = k >= 64 ? 0 : mantissa >> k;
  const u128 mask = (static_cast<u128>(1) << k) - 1;
  u128 rest = k >= 64 ? static_cast<u128>(mantissa) : (static_cast<u128>(mantissa) & mask);

  // Digits in order: the whole part's, then the fraction's, one at a time.
  char whole_digits[20];
  int whole_count = 0;
  for (std::uint64_t w = whole; w != 0; w /= 10) whole_digits[whole_count++] = static_cast<char>('0' + w % 10);
  int whole_next = whole_count;  // read from the top down
  const auto next_digit = [&]() -> int {
    if (whole_next > 0) return whole_digits[--whole_next] - '0';
    rest *= 10;
    const int digit = static_cast<int>(rest >> k);
    rest &= mask;
    return digit;
  };

  int exponent = whole_count - 1;
  int digit = next_digit();
  if (whole_count == 0) {
    while (digit == 0) {  // leading zeros of a value below one
      --exponent;
      digit = next_digit();
    }
  }
  char digits[kSignificant];
  digits[0] = static_cast<char>('0' + digit);
  for (int i = 1; i < kSignificant; ++i) digits[i] = static_cast<char>('0' + next_digit());
  const int following = next_digit();
  bool sticky = rest != 0;
  for (int i = whole_next; i > 0; --i) sticky = sticky || whole_digits[i - 1] != '0';

  const bool round_up = following > 5 || (following == 5 && (sticky || ((digits[kSignificant - 1] - '0') % 2) == 1));
  if (round_up) {
    int i = kSignificant - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {  // 999... carried out of the front
      digits[0] = '1';
      ++exponent;
    }
  }
  for (int i = 0; i < kSignificant; ++i) out.d[i] = digits[i];
  out.exponent = exponent;
  return true;
}

Digits18 SignificantDigits18General(real magnitude) {
  Digits18 out;
  magnitude = std::fabs(magnitude);
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, kSignificant - 1);
  const std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e_at = sci.find('e');
  out.d[0] = sci[0];
  for (int i = 1; i < kSignificant; ++i) out.d[i] = sci[static_cast<std::size_t>(i) + 1];
  std::from_chars(sci.data() + e_at + 1 + (sci[e_at + 1] == '+' ? 1 : 0), sci.data() + sci.size(), out.exponent);
  if (magnitude == 0) out.exponent = 0;
  return out;
}

Digits18Int SignificantDigits18Int(real value) {
  if (value == 0) return {};  // common in the summary and the debug lines
  Digits18Int fast;
  if (SignificantDigits18Scaled(value, fast)) return fast;
  Digits18 out;
  if (SignificantDigits18Exact(value, out)) return FromChars(out);
  return FromChars(SignificantDigits18General(value));
}

}  // namespace tamsel
