// Fuzzes the number and token routines on arbitrary text, and FormatFixed against an
// independent reading of its own output.
//
// Input: byte 0 picks the separators and the delimiter set, byte 1 the decimals, bytes 2
// to 11 build a value (64-bit mantissa, 16-bit exponent, sign in byte 0); the whole input is
// the text that the readers and ExtractToken take apart.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "geodesy/units.h"
#include "util/errors.h"
#include "util/numbers.h"
#include "util/text.h"
#include "util/text_encoding.h"

namespace {

using tamsel::NumberFormat;
using tamsel::real;

[[noreturn]] void Fail(const char* what, std::string_view text, real value = 0, int decimals = 0) {
  std::fprintf(stderr,
               "invariant broken: %s\n  text: '%.*s'\n  value: %.21Lg  decimals: %d\n",
               what,
               static_cast<int>(text.size() > 300 ? 300 : text.size()),
               text.data(),
               value,
               decimals);
  std::abort();
}

const NumberFormat kFormats[] = {
    {",", "."},             // the files' own
    {".", ","},             // comma decimal
    {"\xE2\x80\xAF", ","},  // narrow no-break space, a three-byte thousands separator
    {"'", "."},             // apostrophe thousands
};

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Reads FormatFixed's output by its own rules: an optional "-", whole digits without
// leading zeros, then the decimal separator and exactly `decimals` digits. Fails the run on
// any other shape. Whole digits are read only up to 19, the range where the check needs them.
real ReadFixed(std::string_view text, int decimals, const NumberFormat& format, real value) {
  std::string_view rest = text;
  const bool negative = rest.starts_with('-');
  if (negative) rest.remove_prefix(1);
  std::size_t whole = 0;
  while (whole < rest.size() && IsDigit(rest[whole])) ++whole;
  if (whole == 0) Fail("FormatFixed wrote no whole digits", text, value, decimals);
  if (whole > 1 && rest[0] == '0') Fail("FormatFixed wrote a leading zero", text, value, decimals);
  real magnitude = 0;
  for (std::size_t i = 0; i < whole && i < 19; ++i) magnitude = magnitude * 10 + (rest[i] - '0');
  bool all_zero = rest.substr(0, whole).find_first_not_of('0') == std::string_view::npos;
  rest.remove_prefix(whole);
  if (decimals > 0) {
    if (!rest.starts_with(format.decimal)) Fail("FormatFixed wrote no decimal separator", text, value, decimals);
    rest.remove_prefix(format.decimal.size());
    if (rest.size() != static_cast<std::size_t>(decimals))
      Fail("FormatFixed wrote the wrong decimals", text, value, decimals);
    std::uint64_t fraction = 0;
    real scale = 1;
    for (char ch : rest) {
      if (!IsDigit(ch)) Fail("FormatFixed wrote a non-digit", text, value, decimals);
      if (scale < 1e18L) {
        fraction = fraction * 10 + static_cast<std::uint64_t>(ch - '0');
        scale *= 10;
      }
      all_zero = all_zero && ch == '0';
    }
    magnitude += static_cast<real>(fraction) / scale;
  } else if (!rest.empty()) {
    Fail("FormatFixed wrote text after the whole digits", text, value, decimals);
  }
  if (negative && all_zero) Fail("FormatFixed wrote a minus sign for zero", text, value, decimals);
  if (!negative && !all_zero && value < 0) Fail("FormatFixed lost the minus sign", text, value, decimals);
  if (negative && value > 0) Fail("FormatFixed wrote a minus sign for a positive value", text, value, decimals);
  return negative ? -magnitude : magnitude;
}

// FormatFixed first rounds to 18 significant digits (error at most half a unit of the 18th
// digit, 0.5 * 10^(E-17) <= 0.5e-17 * |v| where 10^E <= |v|), then rounds that to `decimals`
// places (at most half a unit of the last place, 0.5 * 10^-decimals). The reading back above
// is exact but for two roundings of at most 2^-64 relative each, and the bound itself and the
// difference are computed with a relative error of a few 2^-64; 2^-60 covers all of those.
void CheckFormatFixed(real value, int decimals, const NumberFormat& format) {
  const std::string text = tamsel::FormatFixed(value, decimals, format);
  if (std::isnan(value) || std::isinf(value)) return;  // any plain text is acceptable
  const real magnitude = std::fabs(value);
  if (magnitude >= 1e18L) return;  // the program never formats these
  const int clamped = decimals < 0 ? 0 : (decimals > 18 ? 18 : decimals);
  const real read = ReadFixed(text, clamped, format, value);
  if (magnitude >= 1e15L || clamped > 9) return;
  real unit = 1;
  for (int i = 0; i < clamped; ++i) unit /= 10;
  constexpr real kSlack = 1.0L / (1ULL << 60);
  const real bound = (0.5L * unit + 0.5e-17L * magnitude + 4 * kSlack * (magnitude + 1)) * (1 + kSlack);
  if (std::fabs(read - value) > bound)
    Fail("FormatFixed is further from the value than the rounding allows", text, value, clamped);
}

real ValueFrom(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[11] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  std::uint64_t mantissa;
  std::memcpy(&mantissa, bytes + 2, sizeof mantissa);
  const int exponent = static_cast<int>(bytes[10]) | (static_cast<int>(bytes[1] & 0xC0) << 2);  // 0 to 1023
  if ((bytes[0] & 0xF0) == 0xF0) return std::numeric_limits<real>::quiet_NaN();
  // Mostly everyday magnitudes, sometimes the extremes up to overflow and denormals.
  const int shift = (bytes[0] & 0x40) ? (exponent * 33) % 33000 - 16500 : exponent % 160 - 110;
  const real value = std::ldexp(static_cast<real>(mantissa), shift);
  return (bytes[0] & 0x80) ? -value : value;
}

void CheckParsers(std::string_view text, const NumberFormat& format) {
  bool strict_ok = false;
  real strict = 0;
  try {
    strict = tamsel::ParseFloat(text, format);
    strict_ok = true;
  } catch (const tamsel::ConversionError& error) {
    const std::string_view message = error.what();  // what() ends at a NUL byte of the text
    const bool whole = text.find('\0') == std::string_view::npos;
    if (!message.starts_with('\'') || (whole && !message.ends_with("' is not a valid floating point value"))) {
      Fail("ParseFloat's refusal has the wrong message", message);
    }
  }
  if (strict_ok && !std::isfinite(strict)) Fail("ParseFloat returned a value that is not finite", text, strict);

  const real tolerant = tamsel::ParseFloatDef(text, 7, format);
  if (!std::isfinite(tolerant)) Fail("ParseFloatDef returned a value that is not finite", text, tolerant);
  // Text made only of the characters the tolerant reading keeps, with no thousands
  // separators, is read the same way by both.
  const bool plain = !text.empty() && text.find(format.thousands) == std::string_view::npos &&
                     text.find_first_not_of("0123456789+-" + format.decimal) == std::string_view::npos;
  if (plain && tolerant != (strict_ok ? strict : 7)) Fail("ParseFloatDef and ParseFloat disagree", text, tolerant);
  if (strict_ok) CheckFormatFixed(strict, static_cast<int>(text.size() % 12), format);
}

void CheckTokens(std::string_view text, std::string_view delimiters) {
  // Characters are taken whole: UTF-8 text gives UTF-8 tokens and leaves UTF-8 behind.
  const bool utf8 = tamsel::IsValidUtf8(text);
  std::string source(text);
  std::string_view view = text;
  for (std::size_t round = 0; !source.empty() || !view.empty(); ++round) {
    if (round > text.size() + 1) Fail("ExtractToken does not advance", text);
    const std::size_t before = source.size();
    const std::string from_string = tamsel::ExtractToken(source, delimiters);
    const std::string from_view = tamsel::ExtractToken(view, delimiters);
    if (from_string != from_view || source != view) Fail("ExtractToken's two forms disagree", text);
    if (from_string.size() > before + 2) Fail("ExtractToken's token is longer than its source", text);
    if (!source.empty() && source.size() >= before) Fail("ExtractToken left its source as long as before", text);
    if (utf8 && !tamsel::IsValidUtf8(from_string)) Fail("ExtractToken cut a character in its token", text);
    if (utf8 && !tamsel::IsValidUtf8(source)) Fail("ExtractToken cut a character in what it left", text);
    if (!view.empty() && (view.data() < text.data() || view.data() + view.size() > text.data() + text.size())) {
      Fail("ExtractToken's view left its text", text);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const NumberFormat& format = kFormats[data[0] & 0x03];
  const int decimals = size > 1 ? data[1] % 21 - 1 : 2;  // -1 to 19: beyond both ends too

  CheckParsers(text, format);
  CheckFormatFixed(ValueFrom(data, size), decimals, format);

  const real angle = tamsel::ParseRW5Angle(text);
  if (!std::isfinite(angle)) Fail("ParseRW5Angle returned a value that is not finite", text, angle);

  static const std::string_view kDelimiterSets[] = {"", ",", " ", ":;"};
  CheckTokens(text, kDelimiterSets[(data[0] >> 2) & 0x03]);

  std::int64_t whole = 0;  // any 64-bit integer, the most negative one included
  std::memcpy(
      &whole, data + size - (size < sizeof whole ? size : sizeof whole), size < sizeof whole ? size : sizeof whole);
  std::string grouped = tamsel::IntToGrouped(whole, format);
  grouped = tamsel::ReplaceAll(grouped, format.thousands, "");
  if (grouped != std::to_string(whole)) Fail("IntToGrouped does not give back the number's digits", grouped);
  return 0;
}
