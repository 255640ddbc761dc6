// Fixed point written with decimal separators of any length, written where the "." would be.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "util/numbers.h"

namespace tamsel {
namespace {

TEST(FixedSeparators, StandWhereTheFileFormatsPointStands) {
  const std::string separators[] = {",", "", "\xD9\xAB", "<decimal>"};  // "٫" is two bytes
  std::mt19937_64 random(77);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  for (int i = 0; i < 20000; ++i) {
    const real value = static_cast<real>(mantissa(random)) * 1e6L;
    const int decimals = static_cast<int>(random() % 19);
    const std::string with_point = FormatFixed(value, decimals);
    for (const std::string& separator : separators) {
      std::string expected = with_point;
      if (const std::size_t point = expected.find('.'); point != std::string::npos) {
        expected.replace(point, 1, separator);
      }
      ASSERT_EQ(FormatFixed(value, decimals, NumberFormat{"'", separator}), expected)
          << with_point << " with '" << separator << "'";
    }
  }
}

}  // namespace
}  // namespace tamsel
