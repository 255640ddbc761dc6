// Vectors from rover positions: an RTK rover's position is the base's plus the measured
// vector, so an occupation that no recorded "G1," joins still yields its vector, ground mark
// to ground mark, with a covariance from the occupation's own statistics.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/occupation_stats.h"
#include "engine/precision_model.h"
#include "geodesy/local_frame.h"
#include "util/real.h"

namespace tamsel {

struct PassContext;
struct PassOptions;

// Where a derived vector's precision came from, in the order it is looked for: the most
// specific figures the occupation gives first.
enum class PrecisionSource {
  kNrmsErmsVsig,  // "--NRMS Avg:", "--ERMS Avg:", "--VSIG Avg:"
  kNrmsErmsVsdv,  // "--NRMS Avg:", "--ERMS Avg:", "--VSDV Avg:" (no VSIG)
  kEpochSdv,      // "--HSDV:h, VSDV:v, ..., NSDV:n, ESDV:e", one epoch's
  kEpochHsdv,     // the same line cut short before its "NSDV:" and "ESDV:"
  kEpochRms,      // "--HRMS:h, VRMS:v", one epoch's
  kHrmsVrms,      // "--HRMS Avg:", "--VRMS Avg:"
  kAverageSD,     // the SD of "--Nor Avg:", "--Eas Avg:", "--Elv Avg:", with a floor only
  kDefault,       // PassOptions' default precision
};

// Standard deviations of the rover's position in its local frame, metres, and the 1-based
// lines they came from (0 past the last).
struct RoverPrecision {
  real north = 0, east = 0, up = 0;
  PrecisionSource source = PrecisionSource::kDefault;
  std::array<std::int64_t, 3> lines{};
  // The default, though the occupation gave the standard deviations of its averages: no floor
  // was set to take them with.
  bool scatter_without_floor = false;
};

// The first complete set of positive figures the occupation gave, else the default; a
// horizontal RMS or SD splits evenly into north and east (each / sqrt 2). The standard
// deviations of the averages are the scatter of the averaged epochs, which understates the
// precision: they are taken only when the precision model sets a floor under it.
RoverPrecision PrecisionOf(const OccupationStats& stats, const Occupation& occupation, const PassOptions& options);

// What a derived vector's comment and the quality report say of the source: "precision from
// the NRMS, ERMS and VSDV averages".
std::string_view PrecisionSourceText(PrecisionSource source);
// The lines it came from: "lines 36, 37 and 39", "line 103"; empty for the default.
std::string PrecisionLinesText(const RoverPrecision& precision);

// The rover's north, east, up precision turned into X, Y, Z at the rover's latitude and
// longitude (decimal degrees); the base is taken as fixed.
EcefCovariance RotateToEcef(const RoverPrecision& precision, real Lat, real Lon);

// The occupation's bounds. A rover record starts one (ending the last); a base record and the
// end of the input end it. Ending writes the derived vector of an occupation that a rover
// after a base began and no recorded "G1," joined. Nothing happens unless vectors are derived.
void StartOccupation(PassContext& pass);
void EndOccupation(PassContext& pass);

// The lines only derived vectors read: the occupation's date and time, its horizontal and
// vertical RMS averages, its vertical SD average, and the one-line figures of a single epoch.
std::string_view ReadOccupationDate(std::string_view line);  // "--DT": the text after it
void HandleOccupationDate(PassContext& pass, std::string_view line, const std::string_view& date);
std::string_view ReadOccupationTime(std::string_view line);  // "--TM"
void HandleOccupationTime(PassContext& pass, std::string_view line, const std::string_view& time);
void HandleHrms(PassContext& pass, std::string_view line, const AvgSDMinMax& values);
void HandleVrms(PassContext& pass, std::string_view line, const AvgSDMinMax& values);

void HandleVsdv(PassContext& pass, std::string_view line, const AvgSDMinMax& values);

// "--HRMS:0.006, VRMS:0.011, STATUS:FIXED, ...": empty when it has no "VRMS:".
struct EpochRms {
  real hrms = 0, vrms = 0;
};
std::optional<EpochRms> ReadEpochRms(std::string_view line);
void HandleEpochRms(PassContext& pass, std::string_view line, const EpochRms& rms);

// "--HSDV:0.0144, VSDV:0.0168, STATUS:FIJO, ..., NSDV:0.0102, ESDV:0.0102": each figure as
// given, north and east 0 where the line is cut short before them; empty when it has no
// "VSDV:".
std::optional<EpochSdv> ReadEpochSdv(std::string_view line);
void HandleEpochSdv(PassContext& pass, std::string_view line, const EpochSdv& sdv);

}  // namespace tamsel
