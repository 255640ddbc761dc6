// Unit-code length conversions, RW5 packed angles, labelled lengths and degrees-minutes-seconds text.
#include "geodesy/units.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {

namespace {

// The extended real nearest to 1200/3937: the US survey foot in metres.
constexpr real kUSSurveyFoot = 0.30480060960121920245L;
constexpr real kInternationalFoot = 0.3048L;

// A whole number as plain decimal digits. Values no 64-bit integer holds, and NaN or infinity
// from absurd input, never reach an integer conversion: they are written as every other
// number of a point's description is.
void AppendWholeNumber(std::string& out, real value) {
  if (!(std::isfinite(value) && std::fabs(value) < 9.0e18L)) {
    AppendFixed(out, value, 0, FileFormat());
    return;
  }
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
  out.append(buffer, result.ptr);
}

// The digits of text, at most 19 of them, as one integer; false for any other character
// and for longer runs, which the general reading takes.
bool ReadDigits(std::string_view text, std::uint64_t& value) {
  if (text.size() > 19) return false;
  std::uint64_t digits = 0;
  for (const char ch : text) {
    const unsigned digit = static_cast<unsigned char>(ch) - static_cast<unsigned>('0');
    if (digit > 9) return false;
    digits = digits * 10 + digit;
  }
  value = digits;
  return true;
}

// Powers of ten a long double holds exactly, for the seconds' decimals.
constexpr real kTensUpTo17[] = {
    1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L, 1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L};

}  // namespace

real ToMeters(char unit, real value) {
  switch (AsciiUpper(unit)) {
    case 'F':
      return value * 1200.0L / 3937.0L;
    case 'I':
      return value * kInternationalFoot;
    default:
      return value;
  }
}

real FromMeters(char unit, real metres) {
  switch (AsciiUpper(unit)) {
    case 'F':
      return metres / kUSSurveyFoot;
    case 'I':
      return metres / kInternationalFoot;
    default:
      return metres;
  }
}

real ParseRW5Angle(std::string_view text) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) {
    // The degrees piece is empty, which no strict reading accepts.
    return 0;
  }
  std::string_view degrees = text.substr(0, point);
  const std::string_view minutes = text.substr(point + 1, 2);
  const std::string_view rest = text.substr(point + 1 + minutes.size());

  real sign = 1;
  if (!degrees.empty() && degrees.front() == '-') {
    sign = -1;
    degrees.remove_prefix(1);
  }

  // The usual text is plain digits in every piece: read in place, with the same exact
  // conversions and the one division the strict reading would make, without building the
  // seconds' text. Anything else goes the general way below.
  std::uint64_t d_digits = 0;
  std::uint64_t m_digits = 0;
  std::uint64_t s_digits = 0;
  if (!degrees.empty() && !minutes.empty() && ReadDigits(degrees, d_digits) && ReadDigits(minutes, m_digits) &&
      ReadDigits(rest, s_digits)) {
    const std::size_t decimals = rest.size() > 2 ? rest.size() - 2 : 0;
    const real d = static_cast<real>(d_digits);
    const real m = static_cast<real>(m_digits);
    const real s = static_cast<real>(s_digits) / kTensUpTo17[decimals];
    return sign * ((d + m / 60.0L) + s / 3600.0L);
  }

  // The seconds carry no decimal point of their own: the first two digits are whole seconds.
  std::string seconds;
  if (rest.size() < 2) {
    seconds = std::string(rest) + ".";
  } else {
    seconds = std::string(rest.substr(0, 2)) + "." + std::string(rest.substr(2));
  }

  try {
    const real d = ParseFloat(degrees, FileFormat());
    const real m = ParseFloat(minutes, FileFormat());
    const real s = ParseFloat(seconds, FileFormat());
    return sign * ((d + m / 60.0L) + s / 3600.0L);
  } catch (const std::exception&) {
    // An unreadable angle reads as zero, silently; the caller cannot tell the difference.
    return 0;
  }
}

real ParseLabelledLength(std::string_view text) {
  std::string rest(text);
  ExtractToken(rest, ":");  // the label
  TrimInPlace(rest);
  const std::string value = ExtractToken(rest, " ");
  TrimInPlace(rest);
  // Only the first letter of the unit word counts: "ft" and "feet" are US survey feet.
  const char unit = FirstChar(rest).front();
  return ToMeters(unit, ParseFloatDef(value, 0, FileFormat()));
}

void AppendDMS(std::string& out, real degrees, int decimals) {
  real value = degrees;
  const bool negative = value < 0;
  if (negative) value = -value;
  real d = std::trunc(value);
  const real mr = std::fabs(value - d) * 60.0L;
  real m = std::trunc(mr);
  const real sr = (mr - m) * 60.0L;

  // The seconds written where they can be, by FormatFixed otherwise (kept in `long_text`).
  char seconds[kWriteFixedRoom];
  std::string long_text;
  const auto write_seconds = [&](real s) -> std::string_view {
    if (const char* end = WriteFixed(seconds, s, decimals)) return {seconds, static_cast<std::size_t>(end - seconds)};
    long_text = FormatFixed(s, decimals);
    return long_text;
  };
  std::string_view second_text = write_seconds(sr);
  if (second_text.starts_with("60")) {
    second_text = write_seconds(sr - 60.0L);
    m += 1;
  }
  if (m >= 60) {
    m -= 60;
    d += 1;
  }
  // The usual angle in one piece: sign, degrees and minutes as integers, the seconds.
  if (std::isfinite(d) && d < 1.0e15L && second_text.size() < 48) {
    char text[96];
    char* p = text;
    if (negative) *p++ = '-';
    p = std::to_chars(p, text + 24, static_cast<std::int64_t>(d)).ptr;
    *p++ = ' ';
    p = std::to_chars(p, text + 48, static_cast<std::int64_t>(m)).ptr;
    *p++ = ' ';
    std::memcpy(p, second_text.data(), second_text.size());
    p += second_text.size();
    out.append(text, static_cast<std::size_t>(p - text));
    return;
  }
  if (negative) out += '-';
  AppendWholeNumber(out, d);
  out += ' ';
  AppendWholeNumber(out, m);
  out += ' ';
  out += second_text;
}

std::string FormatDMS(real degrees, int decimals) {
  std::string text;
  AppendDMS(text, degrees, decimals);
  return text;
}

}  // namespace tamsel
