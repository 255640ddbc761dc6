// Test main for the window: a QApplication on the platform the environment names
// (offscreen under CTest), and the locale the environment names.
#include <clocale>

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Listing the tests at build time happens without CTest's environment and without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);  // also calls setlocale(LC_ALL, "")
  QApplication::setApplicationName("Tamsel");
  std::setlocale(LC_ALL, "");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
