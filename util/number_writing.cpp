// Fixed-point writing and grouped integers. Never through the C locale: digits are written
// here and with to_chars.
#include "util/number_writing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "util/decimal_digits.h"
#include "util/errors.h"
#include "util/text.h"

namespace tamsel {
namespace {

using detail::kPowersOfTen;

// "00" to "99", for writing two digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the `count` lowest decimal digits of n backwards, ending at p, and takes them off
// n; returns where they begin.
char* WriteLowDigits(char* p, std::uint64_t& n, int count) {
  // Four digits per 64-bit division, split in two with 32-bit arithmetic, which is cheaper.
  for (; count >= 4; count -= 4) {
    const auto four = static_cast<std::uint32_t>(n % 10000);
    n /= 10000;
    p -= 4;
    std::memcpy(p, &kDigitPairs[2 * std::size_t{four / 100}], 2);
    std::memcpy(p + 2, &kDigitPairs[2 * std::size_t{four % 100}], 2);
  }
  for (; count >= 2; count -= 2) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[2 * (n % 100)], 2);
    n /= 100;
  }
  if (count == 1) {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  return p;
}

// Writes all decimal digits of n (at least one) backwards, ending at p.
char* WriteAllDigits(char* p, std::uint64_t n) {
  while (n >= 10000) p = WriteLowDigits(p, n, 4);
  while (n >= 100) p = WriteLowDigits(p, n, 2);
  if (n >= 10) return WriteLowDigits(p, n, 2);
  *--p = static_cast<char>('0' + n);
  return p;
}

// The eight decimal digits of v < 10^8, leading zeros included, as eight characters in the
// order they are written (the first in the lowest byte): all eight worked out side by side in
// the lanes of one 64-bit word, without a division.
std::uint64_t EightDigits(std::uint32_t v) {
  // Lanes of 32 bits: the first four digits and the last four.
  const std::uint64_t fours = (v / 10000) | (static_cast<std::uint64_t>(v % 10000) << 32);
  // x / 100 as (x * 10486) >> 20, exact below 10^4; then lanes of 16 bits with two digits each.
  const std::uint64_t high_pairs = ((fours * 10486) >> 20) & 0x0000007F0000007FULL;
  const std::uint64_t pairs = ((fours - 100 * high_pairs) << 16) + high_pairs;
  // x / 10 as (x * 103) >> 10, exact below 100; then one digit in each byte.
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;
  const std::uint64_t digits = ((pairs - 10 * tens) << 8) + tens;
  return digits + 0x3030303030303030ULL;
}

// The count of decimal digits of n, at least one.
int DigitCount(std::uint64_t n) { return std::max(detail::DecimalDigitCount(n), 1); }

// Stores the `count` (1 to 16) lowest decimal digits of n < 10^count at p, leading zeros
// included, eight bytes at a time and forwards only; returns their end. Writes up to seven
// bytes beyond it.
char* StoreDigits(char* p, std::uint64_t n, int count) {
  if (count <= 2) {  // a whole part of one or two digits: most heights, angles and ranges
    if (count == 2) {
      std::memcpy(p, &kDigitPairs[2 * n], 2);
    } else {
      *p = static_cast<char>('0' + n);
    }
    return p + count;
  }
  if (count > 8) {
    const std::uint64_t high = EightDigits(static_cast<std::uint32_t>(n / 100'000'000)) >> (8 * (16 - count));
    std::memcpy(p, &high, 8);
    p += count - 8;
    const std::uint64_t low = EightDigits(static_cast<std::uint32_t>(n % 100'000'000));
    std::memcpy(p, &low, 8);
    return p + 8;
  }
  const std::uint64_t digits = EightDigits(static_cast<std::uint32_t>(n)) >> (8 * (8 - count));
  std::memcpy(p, &digits, 8);
  return p + count;
}

// n / 10^d for n below 2^57 and d from 0 to 16 as a product and a shift: a division by a
// value read from a table takes the processor several times as long. With l the bits of
// 10^d, m = ceil(2^(57 + l) / 10^d) gives floor(n m / 2^(57 + l)) = floor(n / 10^d) for
// every n below 2^57.
constexpr int kQuotientBits = 57;
__extension__ using u128 = unsigned __int128;
struct Reciprocal {
  std::uint64_t multiplier;
  int shift;
};
constexpr std::array<Reciprocal, 17> kReciprocalsOfTen = [] {
  std::array<Reciprocal, 17> table{};
  for (std::size_t d = 0; d < table.size(); ++d) {
    const u128 divisor = kPowersOfTen[d];
    int bits = 0;
    while ((static_cast<u128>(1) << bits) < divisor) ++bits;
    const u128 power = static_cast<u128>(1) << (kQuotientBits + bits);
    table[d] = {static_cast<std::uint64_t>((power + divisor - 1) / divisor), kQuotientBits + bits};
  }
  return table;
}();

std::uint64_t DivideByPowerOfTenBelow2To57(std::uint64_t n, int d) {
  const Reciprocal& r = kReciprocalsOfTen[static_cast<std::size_t>(d)];
  return static_cast<std::uint64_t>((static_cast<u128>(n) * r.multiplier) >> r.shift);
}

// Writes kept x 10^-decimals at p when at most 16 digits stand either side of a one-byte
// separator; nullptr otherwise. Needs kWriteFixedRoom bytes at p.
char* WriteKept(char* p, bool negative, std::uint64_t kept, int decimals, char separator) {
  if (decimals > 16 || (kept >> kQuotientBits) != 0) return nullptr;
  const std::uint64_t scale = kPowersOfTen[static_cast<std::size_t>(decimals)];
  const std::uint64_t whole = DivideByPowerOfTenBelow2To57(kept, decimals);
  if (whole >= 10'000'000'000'000'000ULL) return nullptr;  // 10^16
  if (negative && kept != 0) *p++ = '-';                   // no "-" for a value that rounds to zero
  p = StoreDigits(p, whole, DigitCount(whole));
  if (decimals > 0) {
    *p++ = separator;
    p = StoreDigits(p, kept - whole * scale, decimals);
  }
  return p;
}

// Writes the rounded value kept x 10^-decimals: as WriteKept writes it where it can; else
// (a separator of several bytes, or more digits) sign, digits and separator are written
// backwards into a small buffer, two digits at a time, and appended at once.
void AppendKept(std::string& out, bool negative, std::uint64_t kept, int decimals, std::string_view separator) {
  if (separator.size() == 1) {
    char text[kWriteFixedRoom];
    if (const char* end = WriteKept(text, negative, kept, decimals, separator.front())) {
      out.append(text, static_cast<std::size_t>(end - text));
      return;
    }
  }
  char buffer[64];
  char* const end = buffer + sizeof buffer;
  std::uint64_t rest = kept;
  char* const fraction = WriteLowDigits(end, rest, decimals);  // with its leading zeros
  // Any separator a locale gives fits in the gap; a longer one is appended on its own.
  const bool separator_inside = decimals > 0 && separator.size() <= 8;
  char* start = fraction;
  if (separator_inside) {
    start -= separator.size();
    if (separator.size() == 1) {
      *start = separator.front();  // the usual case, without a call to copy one byte
    } else {
      std::memcpy(start, separator.data(), separator.size());
    }
  }
  start = WriteAllDigits(start, rest);
  if (negative && kept != 0) *--start = '-';  // no "-" for a value that rounds to zero
  if (separator_inside || decimals == 0) {
    out.append(start, static_cast<std::size_t>(end - start));
    return;
  }
  out.append(start, static_cast<std::size_t>(fraction - start));
  out.append(separator);
  out.append(fraction, static_cast<std::size_t>(end - fraction));
}

// q / 10^n for n from 0 to 18, each by a constant: a 64-bit division by a value read from a
// table takes several times as long as the multiplication a constant allows.
std::uint64_t DivideByPowerOfTen(std::uint64_t q, long long n) {
  switch (n) {
    case 0:
      return q;
    case 1:
      return q / 10ULL;
    case 2:
      return q / 100ULL;
    case 3:
      return q / 1000ULL;
    case 4:
      return q / 10000ULL;
    case 5:
      return q / 100000ULL;
    case 6:
      return q / 1000000ULL;
    case 7:
      return q / 10000000ULL;
    case 8:
      return q / 100000000ULL;
    case 9:
      return q / 1000000000ULL;
    case 10:
      return q / 10000000000ULL;
    case 11:
      return q / 100000000000ULL;
    case 12:
      return q / 1000000000000ULL;
    case 13:
      return q / 10000000000000ULL;
    case 14:
      return q / 100000000000000ULL;
    case 15:
      return q / 1000000000000000ULL;
    case 16:
      return q / 10000000000000000ULL;
    case 17:
      return q / 100000000000000000ULL;
    default:
      return q / kPowersOfTen[static_cast<std::size_t>(n)];
  }
}

// The digits of a decimal integer text with the separator in front of every complete group
// of three that has a digit to its left; a leading "-" stays in front.
std::string GroupDigits(std::string_view digits, std::string_view separator) {
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  std::string result;
  result.reserve(digits.size() + digits.size() / 3 * separator.size() + 1);
  if (negative) result += '-';
  // The first group holds one to three digits, every later one three.
  std::size_t group = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  for (std::size_t start = 0; start < digits.size(); start += group, group = 3) {
    if (start > 0) result += separator;
    result.append(digits.substr(start, group));
  }
  return result;
}

}  // namespace

void AppendFixed(std::string& out, real value, int decimals, const NumberFormat& format) {
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  // The usual value, from its bits alone: a floating-point comparison of the value the
  // caller has just stored costs more than all the integer work.
  const ExtendedParts parts = SplitExtended(value);
  std::uint64_t kept = 0;
  if (parts.normal && RoundedAtDecimals(parts.mantissa, parts.shift, decimals, kept)) {
    AppendKept(out, parts.negative, kept, decimals, format.decimal);
    return;
  }

  if (std::isnan(value)) {
    out += "NAN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-INF" : "INF";
    return;
  }

  // The 18-digit value is q x 10^(exponent - 17); `dropped` of q's digits lie beyond the
  // last decimal written.
  const Digits18Int significant = SignificantDigits18Int(value);
  const std::uint64_t q = significant.digits;
  const long long dropped = 17LL - significant.exponent - decimals;
  if (dropped > 0) {
    // Cut after `decimals` places, halves away from zero on the first dropped digit.
    kept = 0;
    if (dropped <= 18) {
      const std::uint64_t with_first_dropped = DivideByPowerOfTen(q, dropped - 1);
      kept = with_first_dropped / 10 + (with_first_dropped % 10 >= 5 ? 1 : 0);
    }
    AppendKept(out, value < 0, kept, decimals, format.decimal);
    return;
  }

  // Every digit is kept: the digits written are q's followed by `zeros` zeros, since places
  // beyond the 18th significant digit are zeros, and the last `decimals` of them stand after
  // the separator.
  char core[24];
  const char* const core_end = std::to_chars(core, core + sizeof core, q).ptr;
  const long long zeros = -dropped;
  const bool is_zero = q == 0;
  const long long core_size = core_end - core;
  const long long total = core_size + zeros;
  const long long padding = total < decimals + 1 ? decimals + 1 - total : 0;  // "0.0012"
  const long long whole = padding + total - decimals;

  if (value < 0 && !is_zero) out += '-';
  // The digit at position i of padding, core and zeros.
  const auto append_digits = [&](long long from, long long to) {
    const long long pad_end = std::min(to, padding);
    if (from < pad_end) out.append(static_cast<std::size_t>(pad_end - from), '0');
    from = std::max(from, padding);
    const long long core_to = std::min(to, padding + core_size);
    if (from < core_to) out.append(core + (from - padding), static_cast<std::size_t>(core_to - from));
    from = std::max(from, padding + core_size);
    if (from < to) out.append(static_cast<std::size_t>(to - from), '0');
  };
  append_digits(0, whole);
  if (decimals > 0) {
    out += format.decimal;
    append_digits(whole, whole + decimals);
  }
}

char* WriteFixed(char* p, real value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  const ExtendedParts parts = SplitExtended(value);
  std::uint64_t kept = 0;
  if (parts.normal) {
    if (!RoundedAtDecimals(parts.mantissa, parts.shift, decimals, kept)) return nullptr;
  } else if (!parts.zero) {
    return nullptr;
  }
  return WriteKept(p, parts.negative, kept, decimals, '.');
}

std::string FormatFixed(real value, int decimals, const NumberFormat& format) {
  std::string text;
  AppendFixed(text, value, decimals, format);
  return text;
}

std::string IntToGrouped(std::int64_t value, const NumberFormat& format) {
  char digits[24];
  const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return GroupDigits(std::string_view(digits, static_cast<std::size_t>(end - digits)), format.thousands);
}

std::string IntToGrouped(std::int64_t value) { return IntToGrouped(value, RegionalFormat()); }

std::string IntToGroupedPadded(std::int64_t value, int width, const NumberFormat& format) {
  return PadLeft(IntToGrouped(value, format), width);
}

std::string IntToGroupedPadded(std::int64_t value, int width) {
  return IntToGroupedPadded(value, width, RegionalFormat());
}

}  // namespace tamsel
