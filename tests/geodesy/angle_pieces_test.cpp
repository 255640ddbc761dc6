// RW5 angle texts read to the very bit the strict reading of their three pieces gives.
#include <cmath>
#include <cstdint>
#include <exception>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "geodesy/units.h"
#include "util/numbers.h"

namespace tamsel {
namespace {

// The angle as degrees, minutes and seconds texts, each read by ParseFloat, put together.
real FromStrictPieces(std::string_view text) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return 0;
  std::string degrees(text.substr(0, point));
  const std::string minutes(text.substr(point + 1, 2));
  const std::string rest(text.substr(point + 1 + minutes.size()));
  const std::string seconds = rest.size() < 2 ? rest + "." : rest.substr(0, 2) + "." + rest.substr(2);
  real sign = 1;
  if (!degrees.empty() && degrees.front() == '-') {
    sign = -1;
    degrees.erase(0, 1);
  }
  try {
    return sign * ((ParseFloat(degrees) + ParseFloat(minutes) / 60.0L) + ParseFloat(seconds) / 3600.0L);
  } catch (const std::exception&) {
    return 0;
  }
}

std::string Digits(std::mt19937_64& random, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
  return text;
}

TEST(AnglePiecesTest, PlainDigitTextsMatchTheStrictReadingBitForBit) {
  std::mt19937_64 random(20261216);
  for (int i = 0; i < 200000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    text += Digits(random, 1 + static_cast<int>(random() % 4));
    text += '.';
    // Minutes of one or two digits, seconds from none to more digits than 64 bits hold.
    text += Digits(random, static_cast<int>(random() % 22));
    const real expected = FromStrictPieces(text);
    const real actual = ParseRW5Angle(text);
    ASSERT_EQ(actual, expected) << text;
    ASSERT_EQ(std::signbit(actual), std::signbit(expected)) << text;
  }
}

TEST(AnglePiecesTest, TextsBeyondPlainDigitsMatchTheStrictReading) {
  const char* const texts[] = {
      "+40.3015",
      "4,0.3015",
      "40.3,015",
      "40. 3015",
      "40.30 15",
      "-0.000000",
      "-0",
      "00000000000000000000040.3015",
      "40.30150000000000000000001",
      "40.3015e2",
      "1e1.3015",
      " 40.3015",
      "40.3015 ",
      "--40.3015",
      "-+40.3015",
      "40.-3015",
      "40.30-15",
      "9999999999999999999.59599999999999999",
      "18446744073709551616.00",
  };
  for (const char* text : texts) {
    const real expected = FromStrictPieces(text);
    EXPECT_EQ(ParseRW5Angle(text), expected) << text;
  }
}

}  // namespace
}  // namespace tamsel
