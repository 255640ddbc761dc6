// What a pass reads and writes besides its lines: the base, the rover and the height unit.
#pragma once

#include "geodesy/gps_point.h"

namespace tamsel {

struct ConversionState {
  tGPS Base;
  tGPS Rover;           // with the rover antenna heights L1, HI, HR
  char HeightUnit = 0;  // 'M', 'I', 'F' or 0 until an "MO," record names one
};

}  // namespace tamsel
