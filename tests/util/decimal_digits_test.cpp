// The fast exact digits agree with the general formatter wherever they are taken.
#include "util/decimal_digits.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace tamsel {
namespace {

std::string Text(const Digits18& digits) { return std::string(digits.d, 18) + "e" + std::to_string(digits.exponent); }

TEST(SignificantDigits18, ExactPathMatchesTheGeneralFormatter) {
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<int> exponents(-70, 63);
  std::uniform_real_distribution<double> unit(1.0, 2.0);
  int taken = 0;
  for (int i = 0; i < 200000; ++i) {
    // Random 64-bit mantissas over the range of magnitudes the program meets and beyond.
    const real value =
        std::ldexp(static_cast<real>(unit(random)) + static_cast<real>(random()) * 0x1p-64L / 2, exponents(random));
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
  for (real value : {1.0L,
                     0.5L,
                     0.1L,
                     2.675L,
                     9.9999999999999999999L,
                     999999999999999999.5L,
                     1e-18L,
                     6378137.0L,
                     0.30480060960121920245L,
                     18446744073709551615.0L,
                     0x1p-60L,
                     0x1p63L}) {
    Digits18 exact;
    if (SignificantDigits18Exact(value, exact)) {
      EXPECT_EQ(Text(exact), Text(SignificantDigits18General(value))) << static_cast<double>(value);
    }
  }
  EXPECT_EQ(Text(SignificantDigits18Int(0.0L)), "000000000000000000e0");
  EXPECT_EQ(Text(SignificantDigits18Int(-2.5L)), "250000000000000000e0");
}

// FormatFixed's rounding worked out from the general formatter's 18 digits: cut after
// `decimals` places, halves away from zero on the first digit dropped. False when every one
// of the 18 digits is kept.
bool ReferenceRounding(real value, int decimals, std::uint64_t& kept) {
  const Digits18 digits = SignificantDigits18General(value);
  std::uint64_t q = 0;
  for (char d : digits.d) q = q * 10 + static_cast<std::uint64_t>(d - '0');
  const int dropped = 17 - digits.exponent - decimals;
  if (dropped <= 0) return false;
  if (dropped > 18) {
    kept = 0;
    return true;
  }
  std::uint64_t with_first_dropped = q;
  for (int i = 1; i < dropped; ++i) with_first_dropped /= 10;
  kept = with_first_dropped / 10 + (with_first_dropped % 10 >= 5 ? 1 : 0);
  return true;
}

TEST(RoundedAtDecimals, AgreesWithTheEighteenDigitsOverSurveyValues) {
  std::mt19937_64 random(20261218);
  std::uniform_int_distribution<int> exponents(-40, 62);
  std::uniform_int_distribution<int> places(0, 18);
  int taken = 0;
  for (int i = 0; i < 300000; ++i) {
    const real value = std::ldexp(static_cast<real>(random() | (1ULL << 63)), exponents(random) - 63);
    const int decimals = places(random);
    std::uint64_t fast = 0;
    if (!RoundedAtDecimals(value, decimals, fast)) continue;
    ++taken;
    std::uint64_t reference = 0;
    ASSERT_TRUE(ReferenceRounding(value, decimals, reference)) << static_cast<double>(value) << " " << decimals;
    ASSERT_EQ(fast, reference) << static_cast<double>(value) << " " << decimals;
  }
  EXPECT_GT(taken, 150000);
}

TEST(RoundedAtDecimals, LeavesHalvesThatTheEighteenDigitsDecide) {
  // Just below a half at the cut, by less than the 18 digits can hold: they round up to
  // the half, which then rounds away from zero. The product alone would round down.
  const struct {
    real value;
    int decimals;
    std::uint64_t kept;
  } cases[] = {{2.675L, 2, 268},
               {0.49999999999999999999L, 0, 1},
               {1234.56785L, 4, 12345679},
               {4112302.41925L, 4, 41123024193},
               {0.000000000000000005L, 17, 1}};
  for (const auto& c : cases) {
    std::uint64_t reference = 0;
    ASSERT_TRUE(ReferenceRounding(c.value, c.decimals, reference));
    EXPECT_EQ(reference, c.kept) << static_cast<double>(c.value);
    std::uint64_t fast = 0;
    if (RoundedAtDecimals(c.value, c.decimals, fast)) {
      EXPECT_EQ(fast, c.kept) << static_cast<double>(c.value);
    }
  }
  // Values whose decimals are all kept, and values out of its range, are left alone.
  std::uint64_t none = 0;
  EXPECT_FALSE(RoundedAtDecimals(123456789012345678.0L, 2, none));
  EXPECT_FALSE(RoundedAtDecimals(0.0L, 4, none));
  EXPECT_FALSE(RoundedAtDecimals(1e30L, 0, none));
}

TEST(RoundedAtDecimals, AgreesNextToEveryHalf) {
  // The values one to a few units in the last binary place either side of x.5 at the cut,
  // where the two roundings differ if the margin is wrong.
  std::mt19937_64 random(20261219);
  std::uniform_int_distribution<int> places(0, 9);
  std::uniform_int_distribution<std::int64_t> wholes(0, 99999999);
  int taken = 0;
  for (int i = 0; i < 100000; ++i) {
    const int decimals = places(random);
    const real half = (static_cast<real>(wholes(random)) + 0.5L) / std::pow(10.0L, decimals);
    real value = half;
    for (int step = static_cast<int>(random() % 2000) - 1000; step != 0; step += step > 0 ? -1 : 1) {
      value = std::nextafter(value, step > 0 ? 1e30L : -1e30L);
    }
    std::uint64_t fast = 0;
    if (!RoundedAtDecimals(value, decimals, fast)) continue;
    ++taken;
    std::uint64_t reference = 0;
    ASSERT_TRUE(ReferenceRounding(value, decimals, reference));
    ASSERT_EQ(fast, reference) << static_cast<double>(value) << " " << decimals;
  }
  EXPECT_GT(taken, 10000);
}

}  // namespace
}  // namespace tamsel
