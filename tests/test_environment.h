// The environment every test program runs in: away from the user's settings, on the
// offscreen platform, with the paths of the fixtures and the converter.
// Values already set (by a person running one test by hand) are kept.
#pragma once

#include <cstdlib>

namespace tamsel::testing {

inline void SetTestEnvironmentDefaults() {
  setenv("XDG_CONFIG_HOME", TAMSEL_TEST_CONFIG_HOME, 1);  // never the user's own settings
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TAMSEL_TEST_DATA", TAMSEL_TEST_DATA_DIR, 0);
  setenv("TAMSEL_CONVERT", TAMSEL_TEST_CONVERTER, 0);
}

}  // namespace tamsel::testing
