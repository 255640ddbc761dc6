// Tolerant and strict number reading. Never through the C locale: digits are assembled here
// and converted with from_chars.
#include "util/number_reading.h"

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

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

std::string RemoveThousands(std::string_view text, const NumberFormat& format) {
  if (format.thousands.empty() || text.find(format.thousands) == std::string_view::npos) return std::string(text);
  return ReplaceAll(std::string(text), format.thousands, "");
}

[[noreturn]] void ThrowNotAFloat(std::string_view text) {
  throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
}

// 10^0 to 10^27, each exact in an extended real (5^27 < 2^64).
constexpr std::array<real, 28> kExactPowersOfTen = [] {
  std::array<real, 28> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();
constexpr int kExactPowers = static_cast<int>(kExactPowersOfTen.size()) - 1;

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
  magnitude = scale >= 0 ? m / kExactPowersOfTen[static_cast<std::size_t>(scale)]
                         : m * kExactPowersOfTen[static_cast<std::size_t>(-scale)];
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
      const long long place =
          first < point ? static_cast<long long>(point - first) : -static_cast<long long>(first - point - 1);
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

// The file format's separators, and most regional ones, are one byte each and neither a
// digit nor a sign: then the numeric prefix can be read in one walk.
bool HasOneByteSeparators(const NumberFormat& format) {
  if (format.thousands.size() != 1 || format.decimal.size() != 1) return false;
  const char thousands = format.thousands[0];
  const char decimal = format.decimal[0];
  const auto special = [](char ch) { return IsDigit(ch) || ch == '+' || ch == '-'; };
  return thousands != decimal && !special(thousands) && !special(decimal);
}

// [sign] digits [decimal digits], as far as it goes, thousands separators passed over
// wherever they stand (removing them first leaves the same run).
struct PlainDecimal {
  bool negative = false;
  bool point = false;
  int digits = 0;              // all of them, leading zeros included
  int decimals = 0;            // those after the decimal separator
  std::uint64_t mantissa = 0;  // exact while there are at most 19 digits

  // The value as the strict reading forms it: at most 19 digits over an exact power of ten,
  // one correctly rounded division. Only for digits <= 19.
  real Value() const {
    const real magnitude = static_cast<real>(mantissa) / kExactPowersOfTen[static_cast<std::size_t>(decimals)];
    return negative ? -magnitude : magnitude;
  }
};

const char* TakeDigits(const char* p, const char* end, char thousands, PlainDecimal& number) {
  // In locals: the text's characters could alias `number`, which would cost a store per digit.
  std::uint64_t mantissa = number.mantissa;
  int digits = number.digits;
  for (; p < end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
    if (digit <= 9) {
      mantissa = mantissa * 10 + digit;
      ++digits;
    } else if (*p != thousands) {
      break;
    }
  }
  number.mantissa = mantissa;
  number.digits = digits;
  return p;
}

const char* ReadPlainDecimal(const char* p, const char* end, char thousands, char decimal, PlainDecimal& number) {
  if (p < end && (*p == '+' || *p == '-')) number.negative = *p++ == '-';
  p = TakeDigits(p, end, thousands, number);
  if (p < end && *p == decimal) {
    number.point = true;
    const int whole = number.digits;
    p = TakeDigits(p + 1, end, thousands, number);
    number.decimals = number.digits - whole;
  }
  return p;
}

enum class PrefixRead {
  kValue,  // a well-formed prefix of at most 19 digits
  kNone,   // no prefix, or a malformed one: the caller's default
  kLong,   // a well-formed prefix with more digits: the full reading decides
};

// ParseFloatDef's steps in one walk: blanks and control characters trimmed from the front,
// thousands separators passed over, then the run of digits, signs and decimal separators,
// checked as the strict reading checks it: a sign only in front, one separator at most.
PrefixRead ReadPrefixInOneWalk(std::string_view text, char thousands, char decimal, real& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && static_cast<unsigned char>(*p) <= 0x20) ++p;
  while (p < end && *p == thousands) ++p;
  PlainDecimal number;
  p = ReadPlainDecimal(p, end, thousands, decimal, number);
  // A further sign or separator would belong to the run and make it malformed.
  if (p < end && (*p == '+' || *p == '-' || *p == decimal)) return PrefixRead::kNone;
  if (number.digits == 0 && !number.point) return PrefixRead::kNone;
  if (number.digits > 19) return PrefixRead::kLong;
  value = number.Value();
  return PrefixRead::kValue;
}

// ParseFloat's usual text in one walk: blanks, sign, digits, separator, digits, blanks, with
// thousands separators passed over. False for anything else, which the full reading takes.
bool ReadStrictPlain(std::string_view text, char thousands, char decimal, real& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end && (*p == ' ' || *p == thousands)) ++p;
  PlainDecimal number;
  p = ReadPlainDecimal(p, end, thousands, decimal, number);
  while (p < end && (*p == ' ' || *p == thousands)) ++p;
  if (p != end || (number.digits == 0 && !number.point) || number.digits > 19) return false;
  value = number.Value();
  return true;
}

}  // namespace

bool ReadFloat(std::string_view text, real& value, const NumberFormat& format) {
  if (HasOneByteSeparators(format)) {
    switch (ReadPrefixInOneWalk(text, format.thousands[0], format.decimal[0], value)) {
      case PrefixRead::kValue:
        return true;
      case PrefixRead::kNone:
        return false;
      case PrefixRead::kLong:
        break;
    }
  }
  std::string storage;
  const std::string_view prefix = NumericPrefix(text, format, storage);
  return !prefix.empty() && ReadStrict(prefix, format.decimal, value);
}

real ParseFloatDef(std::string_view text, real default_value, const NumberFormat& format) {
  real value = default_value;
  ReadFloat(text, value, format);
  return value;
}

real ParseFloatDefInSteps(std::string_view text, real default_value, const NumberFormat& format) {
  std::string storage;
  const std::string_view prefix = NumericPrefix(text, format, storage);
  if (prefix.empty()) return default_value;
  real value = 0;
  return ReadStrict(prefix, format.decimal, value) ? value : default_value;
}

real ParseFloat(std::string_view text, const NumberFormat& format) {
  real value = 0;
  if (HasOneByteSeparators(format) && ReadStrictPlain(text, format.thousands[0], format.decimal[0], value)) {
    return value;
  }
  return ParseFloatInSteps(text, format);
}

real ParseFloatInSteps(std::string_view text, const NumberFormat& format) {
  real value = 0;
  if (format.thousands.empty() || text.find(format.thousands) == std::string_view::npos) {
    if (!ReadStrict(text, format.decimal, value)) ThrowNotAFloat(text);
    return value;
  }
  const std::string cleaned = RemoveThousands(text, format);
  if (!ReadStrict(cleaned, format.decimal, value)) ThrowNotAFloat(cleaned);
  return value;
}

}  // namespace tamsel
