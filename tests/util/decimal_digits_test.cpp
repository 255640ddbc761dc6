// The fast exact digits agree with the general formatter wherever they are taken.
#include "util/decimal_digits.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace tamsel {
namespace {

std::string Text(const Digits18& digits) {
  return std::string(digits.d, 18) + "e" + std::to_string(digits.exponent);
}

TEST(SignificantDigits18, ExactPathMatchesTheGeneralFormatter) {
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<int> exponents(-70, 63);
  std::uniform_real_distribution<double> unit(1.0, 2.0);
  int taken = 0;
  for (int i = 0; i < 200000; ++i) {
    // Random 64-bit mantissas over the range of magnitudes the program meets and beyond.
    const real value = std::ldexp(static_cast<real>(unit(random)) + static_cast<real>(random()) * 0x1p-64L / 2,
                                  exponents(random));
    Digits18 exact;
    if (!SignificantDigits18Exact(value, exact)) continue;
    ++taken;
    ASSERT_EQ(Text(exact), Text(SignificantDigits18General(value))) << static_cast<double>(value);
  }
  EXPECT_GT(taken, 150000);
}

std::string Text(const Digits18Int& digits) {
  std::string text = std::to_string(digits.digits);
  text.insert(0, 18 - std::min<std::size_t>(text.size(), 18), '0');
  return text + "e" + std::to_string(digits.exponent);
}

TEST(SignificantDigits18, ScaledPathMatchesTheGeneralFormatter) {
  std::mt19937_64 random(20261217);
  std::uniform_int_distribution<int> exponents(-40, 62);
  int taken = 0;
  for (int i = 0; i < 200000; ++i) {
    // Every 64-bit mantissa, over the magnitudes of coordinates, heights and statistics.
    const real value = std::ldexp(static_cast<real>(random() | (1ULL << 63)), exponents(random) - 63);
    Digits18Int scaled;
    if (!SignificantDigits18Scaled(value, scaled)) continue;
    ++taken;
    ASSERT_EQ(Text(scaled), Text(SignificantDigits18General(value))) << static_cast<double>(value);
    ASSERT_EQ(Text(SignificantDigits18Int(-value)), Text(scaled));
  }
  EXPECT_GT(taken, 150000);
}

TEST(SignificantDigits18, ScaledPathRoundsHalvesToEven) {
  // Exactly 19 significant digits ending in 5: the 18th digit decides.
  const struct {
    real value;
    const char* digits;
  } cases[] = {{123456789012345678.5L, "123456789012345678e17"},
               {123456789012345677.5L, "123456789012345678e17"},
               {12345678901234567.25L, "123456789012345672e16"},
               {999999999999999999.5L, "100000000000000000e18"},
               {0.5L, "500000000000000000e-1"},
               {6378137.0L, "637813700000000000e6"}};
  for (const auto& c : cases) {
    Digits18Int scaled;
    ASSERT_TRUE(SignificantDigits18Scaled(c.value, scaled)) << static_cast<double>(c.value);
    EXPECT_EQ(Text(scaled), c.digits);
    EXPECT_EQ(Text(scaled), Text(SignificantDigits18General(c.value)));
  }
  Digits18Int none;
  EXPECT_FALSE(SignificantDigits18Scaled(0.0L, none));
  EXPECT_FALSE(SignificantDigits18Scaled(1e30L, none));
  EXPECT_EQ(Text(SignificantDigits18Int(1e30L)), Text(SignificantDigits18General(1e30L)));
  EXPECT_EQ(Text(SignificantDigits18Int(0.0L)), "000000000000000000e0");
}

TEST(SignificantDigits18, EdgeValues) {
  for (real value : {1.0L, 0.5L, 0.1L, 2.675L, 9.9999999999999999999L, 999999999999999999.5L, 1e-18L, 6378137.0L,
                     0.30480060960121920245L, 18446744073709551615.0L, 0x1p-60L, 0x1p63L}) {
    Digits18 exact;
    if (SignificantDigits18Exact(value, exact)) {
      EXPECT_EQ(Text(exact), Text(SignificantDigits18General(value))) << static_cast<double>(value);
    }
  }
  EXPECT_EQ(Text(SignificantDigits18(0.0L)), "000000000000000000e0");
  EXPECT_EQ(Text(SignificantDigits18(-2.5L)), "250000000000000000e0");
}

}  // namespace
}  // namespace tamsel
