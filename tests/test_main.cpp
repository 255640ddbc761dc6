// Test main: runs under the locale the environment names, so that any code that leans on
// the C locale (strtod, printf, streams) shows itself under a comma-decimal locale.
#include <clocale>

#include <gtest/gtest.h>

#include "test_environment.h"

int main(int argc, char** argv) {
  tamsel::testing::SetTestEnvironmentDefaults();
  std::setlocale(LC_ALL, "");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
