// Vectors from rover positions: an RTK rover's position is the base's plus the measured
// vector, so an occupation that no recorded "G1," joins still yields its vector, ground mark
// to ground mark, with a covariance from the occupation's own statistics.
#pragma once

#include <optional>
#include <string_view>

#include "engine/occupation_stats.h"
#include "geodesy/local_frame.h"
#include "util/real.h"

namespace tamsel {

struct PassContext;
struct PassOptions;

// Where a derived vector's precision came from, in the order it is looked for.
enum class PrecisionSource {
  kNrmsErmsVsig,  // "--NRMS Avg:", "--ERMS Avg:", "--VSIG Avg:"
  kHrmsVrms,      // "--HRMS Avg:", "--VRMS Avg:"
  kEpochRms,      // "--HRMS:h, VRMS:v", one epoch's
  kAverageSD,     // the SD of "--Nor Avg:", "--Eas Avg:", "--Elv Avg:"
  kDefault,       // PassOptions' default precision
};

// Standard deviations of the rover's position in its local frame, metres.
struct RoverPrecision {
  real north = 0, east = 0, up = 0;
  PrecisionSource source = PrecisionSource::kDefault;
};

// The first complete set of positive figures the occupation gave, else the default; a
// horizontal RMS splits evenly into north and east (each RMS / sqrt 2).
RoverPrecision PrecisionOf(const OccupationStats& stats, const Occupation& occupation, const PassOptions& options);

// Variances and covariances of an earth-centred vector, m².
struct EcefCovariance {
  real xx = 0, yy = 0, zz = 0;
  real xy = 0, xz = 0, yz = 0;
};

// The rover's north, east, up precision turned into X, Y, Z at the rover's latitude and
// longitude (decimal degrees); the base is taken as fixed.
EcefCovariance RotateToEcef(const RoverPrecision& precision, real Lat, real Lon);

// The occupation's bounds. A rover record starts one (ending the last); a base record and the
// end of the input end it. Ending writes the derived vector of an occupation that a rover
// after a base began and no recorded "G1," joined. Nothing happens unless vectors are derived.
void StartOccupation(PassContext& pass);
void EndOccupation(PassContext& pass);

// The lines only derived vectors read: the occupation's date and time, its horizontal and
// vertical RMS averages, and the one-line RMS of a single epoch.
std::string_view ReadOccupationDate(std::string_view line);  // "--DT": the text after it
void HandleOccupationDate(PassContext& pass, std::string_view line, const std::string_view& date);
std::string_view ReadOccupationTime(std::string_view line);  // "--TM"
void HandleOccupationTime(PassContext& pass, std::string_view line, const std::string_view& time);
void HandleHrms(PassContext& pass, std::string_view line, const AvgSDMinMax& values);
void HandleVrms(PassContext& pass, std::string_view line, const AvgSDMinMax& values);

// "--HRMS:0.006, VRMS:0.011, STATUS:FIXED, ...": empty when it has no "VRMS:".
struct EpochRms {
  real hrms = 0, vrms = 0;
};
std::optional<EpochRms> ReadEpochRms(std::string_view line);
void HandleEpochRms(PassContext& pass, std::string_view line, const EpochRms& rms);

}  // namespace tamsel
