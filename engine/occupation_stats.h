// The statistics of one rover occupation, read from its "--" comment lines.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>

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
  AvgSDMinMax hrms, vrms;        // horizontal RMS, vertical RMS (read for derived vectors only)
  AvgSDMinMax vsdv;              // vertical standard deviation (read for derived vectors only)
};

// The statistics lines the running occupation has given: OccupationStats keeps a value past
// its occupation, and a derived vector must take only its own occupation's.
enum OccupationSeen : unsigned {
  kSeenNorSD = 1u << 0,
  kSeenEasSD = 1u << 1,
  kSeenElvSD = 1u << 2,
  kSeenNrms = 1u << 3,
  kSeenErms = 1u << 4,
  kSeenVsig = 1u << 5,
  kSeenHrms = 1u << 6,
  kSeenVrms = 1u << 7,
  kSeenEpochRms = 1u << 8,
  kSeenVsdv = 1u << 9,
  kSeenEpochSdv = 1u << 10,
};
inline constexpr int kSeenKinds = 11;

// "--HSDV:h, VSDV:v, ..., NSDV:n, ESDV:e", one epoch's standard deviations; north and east are
// 0 where the line does not give them (collectors cut the line short before them).
struct EpochSdv {
  real hsdv = 0, vsdv = 0, nsdv = 0, esdv = 0;
};

// One rover occupation: from its rover record to the next rover or base record, or the end of
// the input.
struct Occupation {
  bool open = false;                    // a rover record after a base record, its derived vector not yet written
  bool joined = false;                  // a recorded "G1," joined its base and rover
  unsigned seen = 0;                    // OccupationSeen bits
  real epoch_hrms = 0, epoch_vrms = 0;  // "--HRMS:h, VRMS:v", the one-line form
  EpochSdv epoch_sdv;                   // "--HSDV:h, VSDV:v, ...", the other one-line form
  std::string date, time;               // the first "--DT" and "--TM" texts
  // 1-based line of the last line of each kind, by the bit's position: where a precision came
  // from, for the derived vector's comment and the quality report.
  std::array<std::int64_t, kSeenKinds> lines{};

  void Saw(OccupationSeen kind, std::int64_t line) {
    seen |= kind;
    lines[static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(kind)))] = line;
  }
  std::int64_t LineOf(OccupationSeen kind) const {
    return lines[static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(kind)))];
  }
};

}  // namespace tamsel
