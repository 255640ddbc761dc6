// Tolerant and strict number reading, fixed-point writing and grouped integers. Never
// through the C locale: digits are assembled here and converted with from_chars/to_chars.
#include "util/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "util/decimal_digits.h"
#include "util/errors.h"
#include "util/text.h"

namespace tamsel {
namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

std::string RemoveThousands(std::string_view text, const NumberFormat& format) {
  if (format.thousands.empty() || text.find(format.thousands) == std::string_view::npos) return std::string(text);
  return ReplaceAll(std::string(text), format.thousands, "");
}

[[noreturn]] void ThrowNotAFloat(std::string_view text) {
  throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
}

// Powers of ten that a long double holds exactly (5^27 < 2^64).
constexpr int kExactPowers = 27;
const real* ExactPowersOfTen() {
  static const auto table = [] {
    std::array<real, kExactPowers + 1> powers{};
    powers[0] = 1;
    for (int i = 1; i <= kExactPowers; ++i) powers[static_cast<std::size_t>(i)] = powers[static_cast<std::size_t>(i) - 1] * 10;
    return powers;
  }();
  return table.data();
}

// Up to 19 significant digits and a small power of ten: the quotient or product of two
// exact values, so one correctly rounded operation gives the same value as a full parse.
bool FastDecimal(std::string_view int_digits, std::string_view frac_digits, long long exponent, real& magnitude) {
  std::uint64_t mantissa = 0;
  int significant = 0;
  for (std::string_view part : {int_digits, frac_digits}) {
    for (char ch : part) {
      if (significant == 0 && ch == '0') continue;
      if (++significant > 19) return false;
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(ch - '0');
    }
  }
  const long long scale = static_cast<long long>(frac_digits.size()) - exponent;
  if (scale > kExactPowers || scale < -kExactPowers) return mantissa == 0 && (magnitude = 0, true);
  const real m = static_cast<real>(mantissa);
  magnitude = scale >= 0 ? m / ExactPowersOfTen()[scale] : m * ExactPowersOfTen()[-scale];
  return true;
}

// Strict reading of text that has lost its thousands separators; false when the text is
// not of the accepted form or its value is out of range.
bool ReadStrict(std::string_view text, std::string_view decimal, real& value) {
  std::size_t pos = 0;
  const auto skip_blanks = [&] {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  };
  const auto take_digits = [&] {
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    return text.substr(start, pos - start);
  };

  skip_blanks();
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';

  const std::string_view int_digits = take_digits();
  bool has_point = false;
  std::string_view frac_digits;
  if (!decimal.empty() && text.substr(pos, decimal.size()) == decimal) {
    has_point = true;
    pos += decimal.size();
    frac_digits = take_digits();
  }
  if (int_digits.empty() && !has_point) return false;

  long long exponent = 0;
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    ++pos;
    bool exp_negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) exp_negative = text[pos++] == '-';
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
      if (exponent < 1'000'000'000LL) exponent = exponent * 10 + (text[pos] - '0');
    }
    if (exp_negative) exponent = -exponent;
  }
  skip_blanks();
  if (pos != text.size()) return false;

  real magnitude = 0;
  if (!FastDecimal(int_digits, frac_digits, exponent, magnitude)) {
    std::string digits;  // "123.45e-6" for from_chars
    digits.reserve(int_digits.size() + frac_digits.size() + 16);
    digits += int_digits;
    digits += '.';
    digits += frac_digits;
    if (exponent != 0) digits += 'e' + std::to_string(exponent);
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
      // Tell underflow (reads as zero) from overflow (an error) by the decimal exponent of
      // the first significant digit.
      const std::size_t first = digits.find_first_of("123456789");
      const std::size_t point = int_digits.size();
      const long long place = first < point ? static_cast<long long>(point - first)
                                            : -static_cast<long long>(first - point - 1);
      if (place + exponent > 0) return false;
      magnitude = 0;
    } else if (error != std::errc() || end != digits.data() + digits.size()) {
      return false;
    }
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

// The run of digits, signs and decimal separators at the front of the trimmed text,
// thousands separators removed first; storage holds the text when they had to be removed.
std::string_view NumericPrefix(std::string_view text, const NumberFormat& format, std::string& storage) {
  std::string_view cleaned = Trim(text);
  if (!format.thousands.empty() && cleaned.find(format.thousands) != std::string_view::npos) {
    storage = ReplaceAll(std::string(cleaned), format.thousands, "");
    cleaned = storage;
  }
  const std::string_view decimal = format.decimal;
  std::size_t pos = 0;
  while (pos < cleaned.size()) {
    const char ch = cleaned[pos];
    if (IsDigit(ch) || ch == '+' || ch == '-') {
      ++pos;
    } else if (!decimal.empty() && cleaned.substr(pos, decimal.size()) == decimal) {
      pos += decimal.size();
    } else {
      break;
    }
  }
  return cleaned.substr(0, pos);
}

std::string GroupDigits(std::string digits, std::string_view separator) {
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.erase(0, 1);
  std::string result;
  result.reserve(digits.size() + digits.size() / 3 * separator.size() + 1);
  if (negative) result += '-';
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) result += separator;
    result += digits[i];
  }
  return result;
}

}  // namespace

const NumberFormat& FileFormat() {
  static const NumberFormat format{",", "."};
  return format;
}

std::string ThousandsSep() { return RegionalFormat().thousands; }
std::string DecimalSep() { return RegionalFormat().decimal; }

real ParseFloatDef(std::string_view text, real default_value, const NumberFormat& format) {
  std::string storage;
  const std::string_view prefix = NumericPrefix(text, format, storage);
  if (prefix.empty()) return default_value;
  real value = 0;
  return ReadStrict(prefix, format.decimal, value) ? value : default_value;
}

real ParseFloat(std::string_view text, const NumberFormat& format) {
  const std::string cleaned = RemoveThousands(text, format);
  real value = 0;
  if (!ReadStrict(cleaned, format.decimal, value)) ThrowNotAFloat(cleaned);
  return value;
}

std::string FormatFixed(real value, int decimals, const NumberFormat& format) {
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";

  constexpr int kSignificant = 18;
  const Digits18 significant = SignificantDigits18(value);
  const char* digits = significant.d;  // value = d1.d2d3... * 10^exponent
  const int exponent = significant.exponent;

  // Digit at decimal place p (p = 0 units, 1 tenths, -1 tens...) of the 18-digit value.
  const auto digit_at = [&](long long place) -> int {
    const long long index = exponent + place;  // index into digits
    return (index >= 0 && index < kSignificant) ? digits[index] - '0' : 0;
  };

  // Whole and fraction digits as the 18-digit value has them, then cut after `decimals`
  // places with halves rounded away from zero.
  const long long int_places = exponent >= 0 ? static_cast<long long>(exponent) + 1 : 1;
  std::string fixed;  // digits only, int_places + decimals of them
  fixed.reserve(static_cast<std::size_t>(int_places + decimals) + 1);
  for (long long place = -(int_places - 1); place <= decimals; ++place) {
    fixed += static_cast<char>('0' + digit_at(place));
  }
  if (digit_at(decimals + 1) >= 5) {
    std::size_t i = fixed.size();
    while (i > 0) {
      --i;
      if (fixed[i] == '9') {
        fixed[i] = '0';
      } else {
        ++fixed[i];
        break;
      }
      if (i == 0) fixed.insert(fixed.begin(), '1');
    }
  }
  // fixed holds int_places whole digits (one more after a carry out of the front).
  const std::size_t whole = fixed.size() - static_cast<std::size_t>(decimals);
  std::string_view whole_digits = std::string_view(fixed).substr(0, whole);
  while (whole_digits.size() > 1 && whole_digits.front() == '0') whole_digits.remove_prefix(1);

  const bool is_zero = fixed.find_first_not_of('0') == std::string::npos;
  std::string text;
  if (value < 0 && !is_zero) text += '-';
  text += whole_digits;
  if (decimals > 0) {
    text += format.decimal;
    text += std::string_view(fixed).substr(whole, static_cast<std::size_t>(decimals));
  }
  return text;
}

std::string IntToGrouped(std::int64_t value, const NumberFormat& format) {
  return GroupDigits(std::to_string(value), format.thousands);
}

std::string IntToGrouped(std::int64_t value) { return IntToGrouped(value, RegionalFormat()); }

std::string IntToGroupedPadded(std::int64_t value, int width, const NumberFormat& format) {
  return PadLeft(IntToGrouped(value, format), width);
}

std::string IntToGroupedPadded(std::int64_t value, int width) {
  return IntToGroupedPadded(value, width, RegionalFormat());
}

}  // namespace tamsel
