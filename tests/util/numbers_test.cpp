// Number reading and writing, with the file format's and with regional separators.
#include "util/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/decimal_digits.h"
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
    ::testing::Values(
        FixedCase{2.5L, 3, "2.500"}, FixedCase{-1.23456L, 4, "-1.2346"}, FixedCase{0.125L, 2, "0.13"},
        FixedCase{2.5L, 0, "3"}, FixedCase{-2.5L, 0, "-3"}, FixedCase{9, 0, "9"}, FixedCase{-0.0004L, 3, "0.000"},
        FixedCase{-0.0L, 2, "0.00"}, FixedCase{0, 0, "0"}, FixedCase{0.5L, 3, "0.500"}, FixedCase{9.9996L, 3, "10.000"},
        FixedCase{-9.5L, 0, "-10"}, FixedCase{999.9999999L, 5, "1000.00000"},
        // 18 significant digits first: 2.675 is stored a hair below, yet rounds up.
        FixedCase{2.675L, 2, "2.68"}, FixedCase{1.0005L, 3, "1.001"}, FixedCase{3.5L, 5, "3.50000"},
        FixedCase{-1760715.181693L, 6, "-1760715.181693"}, FixedCase{6378137.0L + 8.5L, 5, "6378145.50000"},
        // Places beyond the 18th significant digit are written as zeros.
        FixedCase{123456789012.123456789L, 9, "123456789012.123457000"},
        FixedCase{1234567890123456.789L, 5, "1234567890123456.79000"}, FixedCase{12345678.9L, 4, "12345678.9000"},
        FixedCase{1e-20L, 18, "0.000000000000000000"}, FixedCase{0.1L, 18, "0.100000000000000000"}));

TEST(FormatFixed, NeverFailsOnValuesLeftOpen) {
  for (const int decimals : {0, 3, 18}) {
    EXPECT_EQ(FormatFixed(std::numeric_limits<real>::infinity(), decimals), "INF");
    EXPECT_EQ(FormatFixed(-std::numeric_limits<real>::infinity(), decimals), "-INF");
    EXPECT_EQ(FormatFixed(std::numeric_limits<real>::quiet_NaN(), decimals), "NAN");
    EXPECT_EQ(FormatFixed(-std::numeric_limits<real>::quiet_NaN(), decimals, kGerman), "NAN");
  }
  EXPECT_EQ(FormatFixed(1e18L, 0), "1000000000000000000");
  EXPECT_EQ(FormatFixed(std::numeric_limits<real>::max(), 18).size(), 4933u + 19u);
  EXPECT_EQ(FormatFixed(1.5L, 40), FormatFixed(1.5L, 18));
}

// Texts of the characters number reading cares about, in every order.
std::vector<std::string> NumberLikeTexts() {
  static const std::string kAlphabet = "0123456789+-.,, \t5e0m9";
  std::mt19937_64 random(20261218);
  std::vector<std::string> texts;
  for (int i = 0; i < 40000; ++i) {
    std::string text;
    const std::size_t length = random() % 24;
    for (std::size_t j = 0; j < length; ++j) text += kAlphabet[random() % kAlphabet.size()];
    texts.push_back(text);
  }
  for (const char* text : {"00000000000000000000000000001.5",
                           "12345678901234567890.5",
                           "0.0000000000000000000000000000001",
                           ",-5",
                           "-,-5",
                           "1.,5",
                           "-.",
                           "+.",
                           " ,5",
                           "5 ,3",
                           "4112302.4165  Max: 1",
                           "-0",
                           // Runs of digits read eight at a time, stopped by bytes on either side
                           // of the digits' range and by bytes of multi-byte characters.
                           "12345678901234567",
                           "1234567\xB9",
                           "123\xBA"
                           "45678901",
                           "12345678\xF0",
                           "7376327/1264",
                           "1234567:89",
                           "12,345,678.90123456",
                           "0000000000000000000000000000001234",
                           "99999999"}) {
    texts.emplace_back(text);
  }
  return texts;
}

// The same text with a two-byte thousands separator, which the one-walk reading leaves to
// the full one.
std::string WithWideThousands(const std::string& text) {
  std::string wide;
  for (const char ch : text) wide += ch == ',' ? std::string("\xC2\xA0") : std::string(1, ch);
  return wide;
}

bool SameReal(real a, real b) { return a == b && std::signbit(a) == std::signbit(b); }

// Each shorter walk against the steps taken in full: the file format's own walk (taken only
// for the file format itself), the one walk for one-byte separators (the same separators in
// another object), and the full reading that a two-byte separator leads to.
TEST(ParseFloatDef, EveryWayOfReadingAgreesWithTheStepsTakenInFull) {
  const NumberFormat wide{"\xC2\xA0", "."};
  for (const std::string& text : NumberLikeTexts()) {
    const real reference = ParseFloatDefInSteps(text, 7, FileFormat());
    ASSERT_PRED2(SameReal, ParseFloatDef(text, 7), reference) << text;
    ASSERT_PRED2(SameReal, ParseFloatDef(text, 7, kEnglish), reference) << text;
    ASSERT_PRED2(SameReal, ParseFloatDef(WithWideThousands(text), 7, wide), reference) << text;
    ASSERT_PRED2(SameReal, ParseFloatDefInSteps(WithWideThousands(text), 7, wide), reference) << text;
  }
}

// ReadFloat reads a number exactly where the full steps find one (a default of NaN stays
// NaN), and leaves the value alone elsewhere.
TEST(ReadFloat, ReadsWhatTheStepsReadAndNothingElse) {
  std::vector<std::string> texts = NumberLikeTexts();
  for (const char* text : {"nan", "-", "", "1e5", " -0.5", "12.5.3"}) texts.emplace_back(text);
  for (const std::string& text : texts) {
    const real reference = ParseFloatDefInSteps(text, std::numeric_limits<real>::quiet_NaN(), FileFormat());
    for (const NumberFormat* format : {&FileFormat(), &kEnglish}) {
      real value = 7;
      const bool read = ReadFloat(text, value, *format);
      ASSERT_EQ(read, reference == reference) << text;
      ASSERT_PRED2(SameReal, value, read ? reference : real{7}) << text;
    }
  }
}

// Plain numbers and their near misses, and runs of digits of every length on either side of the
// point (the one walk stops at 19 and leaves the rest to the full steps), read as the steps
// read them; and the same texts followed by a byte that ends them wrongly.
TEST(ReadFloat, AgreesWithTheStepsOnPlainNumbersAndRunsOfEveryLength) {
  std::vector<std::string> texts;
  for (const char* text : {"-1713.67609",
                           "112.15964",
                           "-0.000",
                           "1.",
                           ".5",
                           "-.5",
                           "1234567890123456789",
                           "12345678901234567890",
                           "+1",
                           " 1",
                           "1 ",
                           "1e5",
                           "1,5",
                           "-",
                           ".",
                           "",
                           "--1",
                           "1.2.3",
                           "-1-",
                           "12a"}) {
    texts.emplace_back(text);
  }
  std::mt19937 random(5);
  std::uniform_int_distribution<int> digit(0, 9);
  for (int whole = 0; whole <= 21; ++whole) {
    for (int fraction = -1; fraction <= 21; ++fraction) {
      for (const bool negative : {false, true}) {
        std::string text = negative ? "-" : "";
        for (int i = 0; i < whole; ++i) text += static_cast<char>('0' + digit(random));
        if (fraction >= 0) text += '.';
        for (int i = 0; i < fraction; ++i) text += static_cast<char>('0' + digit(random));
        for (const char* wrong : {"", "x", " ", "-", ".", "\xC3"}) texts.push_back(text + wrong);
      }
    }
  }
  int read_count = 0;
  for (const std::string& text : texts) {
    const real reference = ParseFloatDefInSteps(text, std::numeric_limits<real>::quiet_NaN(), FileFormat());
    real value = 7;
    const bool read = ReadFloat(text, value);
    ASSERT_EQ(read, reference == reference) << text;
    ASSERT_PRED2(SameReal, value, read ? reference : real{7}) << text;
    read_count += read ? 1 : 0;
  }
  EXPECT_GT(read_count, 1000);
  real value = 7;
  EXPECT_TRUE(ReadFloat("-1713.67609", value));
  EXPECT_PRED2(SameReal, value, -1713.67609L);
}

// ParseFloat's value, or nothing when it refuses the text.
template <typename Read>
std::optional<real> Strict(Read read) {
  try {
    return read();
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

TEST(ParseFloat, EveryWayOfReadingAgreesWithTheStepsTakenInFull) {
  const NumberFormat wide{"\xC2\xA0", "."};
  for (const std::string& text : NumberLikeTexts()) {
    const std::optional<real> reference = Strict([&] { return ParseFloatInSteps(text, FileFormat()); });
    const std::string wide_text = WithWideThousands(text);
    for (const std::optional<real>& value : {Strict([&] { return ParseFloat(text); }),
                                             Strict([&] { return ParseFloat(wide_text, wide); }),
                                             Strict([&] { return ParseFloatInSteps(wide_text, wide); })}) {
      ASSERT_EQ(value.has_value(), reference.has_value()) << text;
      if (reference) {
        ASSERT_PRED2(SameReal, *value, *reference) << text;
      }
    }
  }
}

// FormatFixed as the steps describe it, on the general formatter's digits: the 18-digit
// value written out in full, cut after `decimals` places, rounded half away from zero.
std::string SlowFixed(real value, int decimals) {
  const Digits18 digits = SignificantDigits18General(value);
  std::string whole, fraction;  // digits of the 18-digit value around the decimal point
  for (long long place = std::max(digits.exponent, 0); place >= -(decimals + 1); --place) {
    const long long index = digits.exponent - place;
    const char digit = (index >= 0 && index < 18 && value != 0) ? digits.d[index] : '0';
    (place >= 0 ? whole : fraction) += digit;
  }
  const bool up = fraction.back() >= '5';
  fraction.pop_back();
  std::string all = whole + fraction;
  for (std::size_t i = all.size(); up && i-- > 0;) {
    if (all[i] == '9') {
      all[i] = '0';
      if (i == 0) all.insert(0, "1");
    } else {
      ++all[i];
      break;
    }
  }
  std::string text = all.substr(0, all.size() - static_cast<std::size_t>(decimals));
  text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
  if (decimals > 0) text += "." + all.substr(all.size() - static_cast<std::size_t>(decimals));
  if (value < 0 && all.find_first_not_of('0') != std::string::npos) text.insert(0, "-");
  return text;
}

TEST(FormatFixed, AgreesWithTheStepsWrittenOutInFull) {
  std::mt19937_64 random(20261219);
  std::uniform_int_distribution<int> exponents(-45, 70);
  for (int i = 0; i < 100000; ++i) {
    real value = std::ldexp(static_cast<real>(random() | (1ULL << 63)), exponents(random) - 63);
    if (random() % 2) value = -value;
    const int decimals = static_cast<int>(random() % 19);
    ASSERT_EQ(FormatFixed(value, decimals), SlowFixed(value, decimals))
        << static_cast<double>(value) << " " << decimals;
  }
  // Values a few units in the last place around a half at the rounding place, where the
  // rounding to 18 digits first decides.
  for (int i = 0; i < 20000; ++i) {
    const int decimals = static_cast<int>(random() % 10);
    // `decimals` places kept, then the half: "123.4445" for three.
    const std::string fraction = std::string(static_cast<std::size_t>(decimals), '4') + "5";
    const std::string tie = std::to_string(random() % 100000000) + "." + fraction;
    real value = ParseFloat(tie);
    for (int step = 0; step < 3; ++step) value = std::nextafter(value, real{0});
    for (int step = 0; step < 6; ++step, value = std::nextafter(value, real{1e30L})) {
      ASSERT_EQ(FormatFixed(value, decimals), SlowFixed(value, decimals)) << tie << " " << step;
      ASSERT_EQ(FormatFixed(-value, decimals), SlowFixed(-value, decimals)) << tie << " " << step;
    }
  }
  // Values whose digits end right at the rounding place, as the survey file's own do.
  for (const real value : {0.0625L, 2.12500L, -1760715.1816935L, 0.00005L, 999999.999995L, 1e-5L, 0.0L}) {
    for (int decimals = 0; decimals <= 18; ++decimals) {
      ASSERT_EQ(FormatFixed(value, decimals), SlowFixed(value, decimals)) << static_cast<double>(value);
    }
  }
}

TEST(AppendFixed, AppendsWhatFormatFixedWrites) {
  std::string line = "dX ";
  AppendFixed(line, -1.23456L, 4);
  AppendFixed(line, 2.5L, 3, kGerman);
  EXPECT_EQ(line, "dX -1.23462,500");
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
    EXPECT_EQ(RegionalFormat(), kGerman);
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
