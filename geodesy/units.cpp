// Unit-code length conversions, RW5 packed angles, labelled lengths and degrees-minutes-seconds text.
#include "geodesy/units.h"

#include <charconv>
#include <cmath>
#include <cstdint>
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
std::string WholeNumberText(real value) {
  if (!(std::isfinite(value) && std::fabs(value) < 9.0e18L)) {
    return FormatFixed(value, 0, FileFormat());
  }
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
  return std::string(buffer, result.ptr);
}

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

  // The seconds carry no decimal point of their own: the first two digits are whole seconds.
  std::string seconds;
  if (rest.size() < 2) {
    seconds = std::string(rest) + ".";
  } else {
    seconds = std::string(rest.substr(0, 2)) + "." + std::string(rest.substr(2));
  }

  real sign = 1;
  if (!degrees.empty() && degrees.front() == '-') {
    sign = -1;
    degrees.remove_prefix(1);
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

std::string FormatDMS(real degrees, int decimals) {
  std::string sign;
  real value = degrees;
  if (value < 0) {
    sign = "-";
    value = -value;
  }
  real d = std::trunc(value);
  const real mr = std::fabs(value - d) * 60.0L;
  real m = std::trunc(mr);
  const real sr = (mr - m) * 60.0L;

  std::string seconds = FormatFixed(sr, decimals, FileFormat());
  if (seconds.starts_with("60")) {
    seconds = FormatFixed(sr - 60.0L, decimals, FileFormat());
    m += 1;
  }
  if (m >= 60) {
    m -= 60;
    d += 1;
  }
  return sign + WholeNumberText(d) + " " + WholeNumberText(m) + " " + seconds;
}

}  // namespace tamsel
