// Number reading and writing, with the file format's and with regional separators.
#include "util/numbers.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "util/errors.h"

namespace tamsel {
namespace {

const NumberFormat kEnglish{",", "."};
const NumberFormat kGerman{".", ","};

class RegionalFormatOverride {
 public:
  explicit RegionalFormatOverride(const NumberFormat& format) { SetRegionalFormatForTesting(&format); }
  ~RegionalFormatOverride() { SetRegionalFormatForTesting(nullptr); }
};

TEST(ParseFloatDef, ReadsTheNumericPrefix) {
  EXPECT_EQ(ParseFloatDef("  1,234.5 m", 0), 1234.5L);
  EXPECT_EQ(ParseFloatDef("+5", 0), 5.0L);
  EXPECT_EQ(ParseFloatDef("1.5E3", 0), 1.5L);
  EXPECT_EQ(ParseFloatDef("0.0620m", 0), 0.062L);
  EXPECT_EQ(ParseFloatDef(".", 7), 0.0L);
  EXPECT_EQ(ParseFloatDef("-121.1234567", 0), -121.1234567L);
}

TEST(ParseFloatDef, GivesTheDefaultForMalformedText) {
  for (const char* text : {"", "abc", "-", "1-2", "1.2.3", "+-1", "   "}) {
    EXPECT_EQ(ParseFloatDef(text, 7), 7.0L) << text;
  }
}

TEST(ParseFloat, AcceptsTheStrictForm) {
  EXPECT_EQ(ParseFloat("1,234.5"), 1234.5L);
  EXPECT_EQ(ParseFloat(" 12 "), 12.0L);
  EXPECT_EQ(ParseFloat("12."), 12.0L);
  EXPECT_EQ(ParseFloat(".5"), 0.5L);
  EXPECT_EQ(ParseFloat("."), 0.0L);
  EXPECT_EQ(ParseFloat("1.5E3"), 1500.0L);
  EXPECT_EQ(ParseFloat("-2e-2"), -0.02L);
  EXPECT_EQ(ParseFloat("1E"), 1.0L);
  EXPECT_EQ(ParseFloat("1e-99999"), 0.0L);
}

TEST(ParseFloat, ReadsToExtendedPrecision) {
  // A double would lose the last digits of this value.
  EXPECT_EQ(ParseFloat("0.30480060960121920245"), 0.30480060960121920245L);
}

TEST(ParseFloat, FailsWithTheConversionMessage) {
  for (const char* text : {"12m", "+", "", "1.2.3", "\t1", "1e99999", "--1"}) {
    EXPECT_THROW(ParseFloat(text), ConversionError) << text;
  }
  try {
    ParseFloat("1,2x");
    FAIL();
  } catch (const ConversionError& error) {
    EXPECT_STREQ(error.what(), "'12x' is not a valid floating point value");
  }
}

struct FixedCase {
  real value;
  int decimals;
  const char* text;
};

class FormatFixedCases : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixedCases, WritesFixedPoint) {
  EXPECT_EQ(FormatFixed(GetParam().value, GetParam().decimals), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFixedCases,
    ::testing::Values(FixedCase{2.5L, 3, "2.500"}, FixedCase{-1.23456L, 4, "-1.2346"},
                      FixedCase{0.125L, 2, "0.13"}, FixedCase{2.5L, 0, "3"}, FixedCase{-2.5L, 0, "-3"},
                      FixedCase{9, 0, "9"}, FixedCase{-0.0004L, 3, "0.000"}, FixedCase{-0.0L, 2, "0.00"},
                      FixedCase{0, 0, "0"}, FixedCase{0.5L, 3, "0.500"}, FixedCase{9.9996L, 3, "10.000"},
                      FixedCase{-9.5L, 0, "-10"}, FixedCase{999.9999999L, 5, "1000.00000"},
                      // 18 significant digits first: 2.675 is stored a hair below, yet rounds up.
                      FixedCase{2.675L, 2, "2.68"}, FixedCase{1.0005L, 3, "1.001"},
                      FixedCase{3.5L, 5, "3.50000"}, FixedCase{-1760715.181693L, 6, "-1760715.181693"},
                      FixedCase{6378137.0L + 8.5L, 5, "6378145.50000"},
                      // Places beyond the 18th significant digit are written as zeros.
                      FixedCase{123456789012.123456789L, 9, "123456789012.123457000"},
                      FixedCase{1234567890123456.789L, 5, "1234567890123456.79000"},
                      FixedCase{12345678.9L, 4, "12345678.9000"}, FixedCase{1e-20L, 18, "0.000000000000000000"},
                      FixedCase{0.1L, 18, "0.100000000000000000"}));

TEST(FormatFixed, NeverFailsOnValuesLeftOpen) {
  EXPECT_FALSE(FormatFixed(std::numeric_limits<real>::infinity(), 3).empty());
  EXPECT_FALSE(FormatFixed(std::numeric_limits<real>::quiet_NaN(), 3).empty());
  EXPECT_EQ(FormatFixed(1e18L, 0), "1000000000000000000");
  EXPECT_EQ(FormatFixed(std::numeric_limits<real>::max(), 18).size(), 4933u + 19u);
  EXPECT_EQ(FormatFixed(1.5L, 40), FormatFixed(1.5L, 18));
}

TEST(IntToGrouped, InsertsTheThousandsSeparator) {
  EXPECT_EQ(IntToGrouped(-1234567, kEnglish), "-1,234,567");
  EXPECT_EQ(IntToGrouped(1000, kEnglish), "1,000");
  EXPECT_EQ(IntToGrouped(999, kEnglish), "999");
  EXPECT_EQ(IntToGrouped(-100, kEnglish), "-100");
  EXPECT_EQ(IntToGrouped(0, kEnglish), "0");
  EXPECT_EQ(IntToGrouped(std::numeric_limits<std::int64_t>::min(), kEnglish), "-9,223,372,036,854,775,808");
  EXPECT_EQ(IntToGroupedPadded(7, 4, kEnglish), "   7");
  EXPECT_EQ(IntToGroupedPadded(12345, 4, kEnglish), "12,345");
}

TEST(RegionalSeparators, CommaDecimalSettings) {
  EXPECT_EQ(ParseFloatDef("38.5", 0, kGerman), 385.0L);
  EXPECT_EQ(FormatFixed(2.5L, 3, kGerman), "2,500");
  EXPECT_EQ(IntToGrouped(1234567, kGerman), "1.234.567");
  EXPECT_EQ(ParseFloat("1.234,5", kGerman), 1234.5L);
}

TEST(RegionalSeparators, TheSeamSetsWhatTheLocaleWouldGive) {
  {
    RegionalFormatOverride german(kGerman);
    EXPECT_EQ(DecimalSep(), ",");
    EXPECT_EQ(ThousandsSep(), ".");
    EXPECT_EQ(IntToGrouped(1234567), "1.234.567");
    EXPECT_EQ(IntToGroupedPadded(7, 4), "   7");
  }
  // File numbers never follow the regional settings.
  RegionalFormatOverride german(kGerman);
  EXPECT_EQ(FormatFixed(2.5L, 3), "2.500");
  EXPECT_EQ(ParseFloatDef("38.5", 0), 38.5L);
}

TEST(RegionalSeparators, FollowTheEnvironmentsLocale) {
  // CTest runs this program under C.UTF-8 and again under de_DE.UTF-8.
  const char* all = std::getenv("LC_ALL");
  if (all == nullptr) GTEST_SKIP() << "LC_ALL not set";
  if (std::string(all).rfind("de_DE", 0) == 0) {
    EXPECT_EQ(RegionalFormat(), kGerman);
  } else if (std::string(all).rfind("C", 0) == 0) {
    EXPECT_EQ(RegionalFormat(), kEnglish);
  }
}

}  // namespace
}  // namespace tamsel
