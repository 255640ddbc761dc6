// Extended-precision comparisons for the geodesy tests: gtest's EXPECT_NEAR works in double,
// which would hide exactly the digits these tests are about.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "geodesy/ellipsoid.h"
#include "util/real.h"

namespace tamsel::testing {

// Shortest text that reads back as the same extended real; independent of the C locale.
inline std::string RealText(real value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("?");
}

inline ::testing::AssertionResult Near(real actual, real expected, real tolerance) {
  const real difference = std::fabs(actual - expected);
  if (difference <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "actual " << RealText(actual) << ", expected " << RealText(expected)
                                       << ", difference " << RealText(difference) << " exceeds " << RealText(tolerance);
}

}  // namespace tamsel::testing
