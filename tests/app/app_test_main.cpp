// Test main for the window: a QApplication on the platform the environment names
// (offscreen under CTest), and the locale the environment names.
#include <clocale>

#include <QApplication>
#include <gtest/gtest.h>

#include "test_environment.h"

int main(int argc, char** argv) {
  // Also when the tests are listed at build time, without a display.
  tamsel::testing::SetTestEnvironmentDefaults();
  QApplication app(argc, argv);  // also calls setlocale(LC_ALL, "")
  QApplication::setApplicationName("Tamsel");
  std::setlocale(LC_ALL, "");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
