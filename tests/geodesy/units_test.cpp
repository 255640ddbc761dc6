// Length units, RW5 angle texts, labelled lengths and degrees-minutes-seconds text.
#include "geodesy/units.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "real_near.h"
#include "util/numbers.h"

namespace tamsel {
namespace {

using testing::Near;

struct LengthCase {
  char unit;
  real value;
  real expected;
};

TEST(UnitsTest, ToMeters) {
  // To 15 decimals.
  const LengthCase cases[] = {
      {'F', 100.0L, 30.480060960121920L},
      {'f', 100.0L, 30.480060960121920L},
      {'I', 100.0L, 30.48L},
      {'i', 100.0L, 30.48L},
      {'M', 100.0L, 100.0L},
      {' ', 100.0L, 100.0L},
      {'\0', 100.0L, 100.0L},
      {'X', -2.5L, -2.5L},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(std::string("unit '") + c.unit + "'");
    EXPECT_TRUE(Near(ToMeters(c.unit, c.value), c.expected, 1e-15L));
  }
}

TEST(UnitsTest, FromMeters) {
  // To 12 decimals.
  const LengthCase cases[] = {
      {'F', 1.0L, 3.280833333333L},
      {'f', 1.0L, 3.280833333333L},
      {'I', 1.0L, 3.280839895013L},
      {'i', 1.0L, 3.280839895013L},
      {'M', 1.0L, 1.0L},
      {' ', 7.25L, 7.25L},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(std::string("unit '") + c.unit + "'");
    EXPECT_TRUE(Near(FromMeters(c.unit, c.value), c.expected, 1e-12L));
  }
  EXPECT_TRUE(Near(FromMeters('F', ToMeters('F', 100.0L)), 100.0L, 1e-12L));
}

struct TextCase {
  const char* text;
  real expected;
};

TEST(UnitsTest, ParseRW5Angle) {
  // To 12 decimals.
  const TextCase cases[] = {
      {"40.3015", 40.504166666667L},
      {"40.301512345", 40.504200958333L},
      {"-111.4530123", -111.7583675L},
      {"-0.3000", -0.5L},
      {"12.30", 12.5L},  // empty seconds read as zero
      {"12.3015", 12.504166666667L},
      {"1.2", 1.033333333333L},  // a single minutes digit is whole minutes
      {"10.7590", 11.275L},      // minutes and seconds of 60 or more are taken as they come
      {"12", 0.0L},              // no "." leaves the degrees empty
      {"", 0.0L},
      {"ab.cdef", 0.0L},
      {".3015", 0.0L},
      {"-.3015", 0.0L},
      {"40.30x5", 0.0L},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_TRUE(Near(ParseRW5Angle(c.text), c.expected, 1e-12L));
  }
}

TEST(UnitsTest, ParseLabelledLength) {
  // To 12 decimals.
  const TextCase cases[] = {
      {"--Entered Rover HR: 6.5 ft", 1.981203962408L},  // US survey feet
      {"HR: 6.5 feet", 1.981203962408L},
      {"HR: 6.5 ift", 1.9812L},
      {"HR: 2.000 m", 2.0L},
      {"HR: 2.000", 2.0L},
      {"HR:2.5ft", 2.5L},    // no blank before the unit, so metres
      {"HR 2.000 m", 0.0L},  // no colon
      {"HR: ft", 0.0L},
      {"HR: 0.0620m", 0.062L},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_TRUE(Near(ParseLabelledLength(c.text), c.expected, 1e-12L));
  }
}

struct DmsCase {
  real degrees;
  int decimals;
  const char* expected;
};

TEST(UnitsTest, FormatDMS) {
  const DmsCase cases[] = {
      {40.504166666667L, 5, "40 30 15.00000"},
      {-111.7583675L, 5, "-111 45 30.12300"},
      {0.0L, 5, "0 0 0.00000"},
      {12.5L, 0, "12 30 0"},
      {40.5L, 5, "40 30 0.00000"},
      // Seconds that round up to 60 carry into the minutes, and minutes into the degrees.
      {10.9999999999L, 5, "11 0 0.00000"},
      {1.99999L, 0, "2 0 0"},
      {359.99999999999L, 5, "360 0 0.00000"},
      {-10.9999999999L, 5, "-11 0 0.00000"},
      // The sign is decided before rounding.
      {-0.0000000001L, 5, "-0 0 0.00000"},
  };
  for (const DmsCase& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatDMS(c.degrees, c.decimals), c.expected);
  }
}

// Files keep "." whatever the user's separators; a comma-decimal setting must change nothing.
TEST(UnitsTest, FileNumbersIgnoreRegionalSeparators) {
  const NumberFormat comma{".", ","};
  SetRegionalFormatForTesting(&comma);
  EXPECT_TRUE(Near(ParseRW5Angle("40.301512345"), 40.504200958333L, 1e-12L));
  EXPECT_TRUE(Near(ParseLabelledLength("HR: 6.5 ift"), 1.9812L, 1e-12L));
  EXPECT_EQ(FormatDMS(-111.7583675L, 5), "-111 45 30.12300");
  SetRegionalFormatForTesting(nullptr);
}

// Text of the form [-]D M S with three non-empty pieces: plain text, whatever the numbers.
::testing::AssertionResult IsDmsShaped(const std::string& text) {
  std::string rest = text;
  if (!rest.empty() && rest.front() == '-') {
    rest.erase(0, 1);
  }
  const std::size_t first = rest.find(' ');
  const std::size_t second = first == std::string::npos ? first : rest.find(' ', first + 1);
  if (first == std::string::npos || second == std::string::npos || first == 0 || second == first + 1 ||
      second + 1 == rest.size() || rest.find(' ', second + 1) != std::string::npos) {
    return ::testing::AssertionFailure() << "\"" << text << "\" is not D M S";
  }
  return ::testing::AssertionSuccess();
}

TEST(UnitsTest, AbsurdAnglesNeitherCrashNorMisbehave) {
  constexpr real inf = std::numeric_limits<real>::infinity();
  const real values[] = {1e300L,
                         -1e30L,
                         1e19L,
                         -9.3e18L,
                         inf,
                         -inf,
                         std::numeric_limits<real>::quiet_NaN(),
                         std::numeric_limits<real>::max(),
                         std::numeric_limits<real>::denorm_min()};
  for (real value : values) {
    for (int decimals : {0, 5, 18}) {
      SCOPED_TRACE(testing::RealText(value) + " with " + std::to_string(decimals));
      const std::string text = FormatDMS(value, decimals);
      EXPECT_TRUE(IsDmsShaped(text));
      EXPECT_EQ(text.front() == '-', value < 0) << text;
    }
  }
  // Degrees a 64-bit integer holds are still written in full.
  EXPECT_EQ(FormatDMS(8e18L, 0), "8000000000000000000 0 0");

  // Pieces out of range or not numbers at all read as unreadable: 0. Long digit runs that
  // are in range still read.
  const std::string huge(5000, '9');
  struct OwnedTextCase {
    std::string text;
    real expected;
  };
  const OwnedTextCase texts[] = {
      {huge + ".3015", 0.0L},
      // Seconds of 99.999... round to 100.
      {"1." + huge, 2.677777777778L},
      {"1.30" + huge, 1.527777777778L},
      {"1e9999.00", 0.0L},
      {"1.3012e9999", 0.0L},
      {"nan.00", 0.0L},
      {"inf.00", 0.0L},
      {"-", 0.0L},
      {".", 0.0L},
      {"..", 0.0L},
      {"-.-", 0.0L},
      {"1.2.3.4", 0.0L},
  };
  for (const OwnedTextCase& c : texts) {
    SCOPED_TRACE(c.text.substr(0, 20));
    EXPECT_TRUE(Near(ParseRW5Angle(c.text), c.expected, 1e-12L));
  }
}

}  // namespace
}  // namespace tamsel
