// The 18 significant decimal digits of an extended real, correctly rounded (ties to even).
// Most values are read off their binary fraction with 128-bit integers; the rest go through
// the standard library's formatter, which is exact but far slower.
#include "util/decimal_digits.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace tamsel {
namespace {

constexpr int kSignificant = 18;
__extension__ typedef unsigned __int128 u128;

}  // namespace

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

  const bool round_up =
      following > 5 || (following == 5 && (sticky || ((digits[kSignificant - 1] - '0') % 2) == 1));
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

Digits18 SignificantDigits18(real value) {
  Digits18 out;
  if (SignificantDigits18Exact(value, out)) return out;
  return SignificantDigits18General(value);
}

}  // namespace tamsel
