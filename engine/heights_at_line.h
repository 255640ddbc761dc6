// The rover antenna heights and the height unit in force at a place in an RW5 text: what the
// height records above it leave, as a pass from the start would have them there.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "engine/conversion_state.h"

namespace tamsel {

struct HeightsInForce {
  ConversionState state;  // the rover's HR, HI and L1 and the height unit; nothing else is set
  // The 1-based number of the line that last set each value; 0 where no line above did.
  std::size_t hr_line = 0;
  std::size_t hi_line = 0;
  std::size_t l1_line = 0;
  std::size_t unit_line = 0;
};

// Runs the height records ("LS,", "--Entered Rover HR", "MO,", "--Antenna Type:") of lines,
// the text's lines from its first, through their own handlers, starting from a fresh state.
HeightsInForce HeightsAfterLines(std::span<const std::string_view> lines);

}  // namespace tamsel
