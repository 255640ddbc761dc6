// Tolerances of the quality checks: where a repeat, a vector or a loop is flagged.
#pragma once

#include "util/real.h"

namespace tamsel {

// Metres, except the loop's ppm, the levels and the minutes.
struct CheckOptions {
  // Ground marks whose horizontal distance is at most this are repeats of one mark.
  real repeat_search_radius = 0.10L;
  // A repeat group is flagged when its spread exceeds either of these.
  real repeat_horizontal_tolerance = 0.020L;
  real repeat_vertical_tolerance = 0.030L;
  // A recorded phase-centre vector is flagged when it differs from the phase-centre positions
  // by more than this (3-D).
  real vector_tolerance = 0.010L;
  // A loop is flagged when its 3-D misclosure exceeds loop_tolerance + loop_ppm of its length.
  real loop_tolerance = 0.030L;
  real loop_ppm = 5.0L;
  // The adjustment's: a vector is flagged when its w-test fails at this level.
  real w_test_level = 0.001L;
  // A repeat group's spread and a loop's misclosure are flagged also when the precisions their
  // marks and vectors state make them this unlikely (a chi² test), or less.
  real precision_level = 0.001L;
  // Repeats all made within this many minutes from one base set-up share their satellite
  // geometry and base, and prove little: the report says so.
  real repeat_one_setup_minutes = 15;
};

}  // namespace tamsel
