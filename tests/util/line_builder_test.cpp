// Lines put together through a pointer: the same text as the string's own appends, and a
// string holding nothing more once the builder ends.
#include "util/line_builder.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "util/numbers.h"

namespace tamsel {
namespace {

TEST(WriteFixed, WritesWhatFormatFixedWritesOrLeavesItToIt) {
  // Values over the whole range FormatFixed takes, and the special ones: each either written
  // exactly as FormatFixed writes it, or refused.
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<int> exponents(-45, 70);
  int written = 0;
  for (int i = 0; i < 200000; ++i) {
    real value = std::ldexp(static_cast<real>(random() | (1ULL << 63)), exponents(random) - 63);
    if (random() % 2) value = -value;
    const int decimals = static_cast<int>(random() % 21) - 1;  // -1 and 19 are clamped
    char text[kWriteFixedRoom + 1];
    if (const char* end = WriteFixed(text, value, decimals)) {
      ++written;
      ASSERT_EQ(std::string(static_cast<const char*>(text), end), FormatFixed(value, decimals))
          << static_cast<double>(value) << " " << decimals;
    }
  }
  EXPECT_GT(written, 100000);  // the usual values are not all left to FormatFixed
  for (const real value : {0.0L,
                           -0.0L,
                           1e-30L,
                           -1e-30L,
                           0.5L,
                           -0.5L,
                           99999999.999999L,
                           9999999999999999.4L,
                           std::numeric_limits<real>::infinity(),
                           std::numeric_limits<real>::quiet_NaN(),
                           std::numeric_limits<real>::denorm_min()}) {
    for (int decimals = 0; decimals <= 18; ++decimals) {
      char text[kWriteFixedRoom + 1];
      if (const char* end = WriteFixed(text, value, decimals)) {
        EXPECT_EQ(std::string(static_cast<const char*>(text), end), FormatFixed(value, decimals))
            << static_cast<double>(value);
      }
    }
  }
}

TEST(LineBuilder, BuildsTheTextPieceByPieceAndLeavesNothingElse) {
  std::string out = "before|";
  {
    LineBuilder line(out);
    line << "# N " << std::string_view() << 'x';  // an empty view with no pointer: a field not found
    const std::size_t column = line.position();
    line.Fixed(-1.23456L, 4);
    line.AlignRight(column, 12);
    line << "|";
    const std::size_t wide = line.position();
    line.Fixed(123456789012.5L, 4);  // wider than the column: left as it is
    line.AlignRight(wide, 12);
    line.CopyWritten(column, 12);
    line.Fixed(1e300L, 2);                        // left to FormatFixed
    EXPECT_EQ(line.size(), line.position() - 7);  // from after "before|"
  }
  EXPECT_EQ(out, "before|# N x     -1.2346|123456789012.5000     -1.2346" + FormatFixed(1e300L, 2));

  // Far more than the room made at first, so that it is made again and again.
  std::string long_line;
  std::string expected;
  {
    LineBuilder line(long_line);
    for (int i = 0; i < 500; ++i) {
      line << "  L1 ";
      line.Fixed(i * 0.01L, 5);
      expected += "  L1 " + FormatFixed(i * 0.01L, 5);
    }
  }
  EXPECT_EQ(long_line, expected);
}

}  // namespace
}  // namespace tamsel
