// The statistics of one rover occupation, read from its "--" comment lines.
#pragma once

#include "util/real.h"

namespace tamsel {

// The values of the statistics lines, by the labels each kind carries.
struct MinMax {
  real min = 0, max = 0;
};
struct AvgSD {
  real avg = 0, sd = 0;
};
struct AvgMinMax {
  real avg = 0, min = 0, max = 0;
};
struct AvgSDMinMax {
  real avg = 0, sd = 0, min = 0, max = 0;
};

// All 0 at the start of a pass; each line overwrites what it carries, so a value an
// occupation does not report keeps the last occupation's.
struct OccupationStats {
  MinMax nor, eas, elv;  // spreads of the positions
  real nor_range = 0, eas_range = 0, elv_range = 0;
  AvgSD nor_avg, eas_avg, elv_avg;
  AvgSDMinMax nrms, erms, vsig;  // north and east RMS, vertical sigma
  AvgMinMax pdop, sats;          // PDOP, number of satellites
};

}  // namespace tamsel
