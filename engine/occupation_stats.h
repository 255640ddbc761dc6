// The statistics of one rover occupation, read from its "--" comment lines.
#pragma once

#include <string_view>

#include "util/real.h"

namespace tamsel {

struct PassContext;
struct LabelledValues;

// Min/max with the range; average with standard deviation; RMS and sigma blocks with all
// four values. All 0 at the start of a pass; each line overwrites what it carries.
struct OccupationStats {
  real nor_min = 0, nor_max = 0, nor_range = 0;
  real eas_min = 0, eas_max = 0, eas_range = 0;
  real elv_min = 0, elv_max = 0, elv_range = 0;
  real nor_avg = 0, nor_sd = 0;
  real eas_avg = 0, eas_sd = 0;
  real elv_avg = 0, elv_sd = 0;
  real nrms_avg = 0, nrms_sd = 0, nrms_min = 0, nrms_max = 0;
  real erms_avg = 0, erms_sd = 0, erms_min = 0, erms_max = 0;
  real vsig_avg = 0, vsig_sd = 0, vsig_min = 0, vsig_max = 0;
  real pdop_avg = 0, pdop_min = 0, pdop_max = 0;
  real sats_avg = 0, sats_min = 0, sats_max = 0;
};

// Readers: true when the line begins with prefix and holds every label ("Min: ", "Max: ",
// "Avg: ", "SD: "); the number after each label up to the next blank. On false the
// outputs are left unchanged. read_ahead: the line's labelled values, when read before.
bool ParseMinMax(std::string_view prefix, std::string_view line, real& min, real& max,
                 const LabelledValues* read_ahead = nullptr);
bool ParseAvgSD(std::string_view prefix, std::string_view line, real& avg, real& sd,
                const LabelledValues* read_ahead = nullptr);
bool ParseAvgMinMax(std::string_view prefix, std::string_view line, real& avg, real& min, real& max,
                    const LabelledValues* read_ahead = nullptr);
bool ParseAvgSDMinMax(std::string_view prefix, std::string_view line, real& avg, real& sd, real& min, real& max,
                      const LabelledValues* read_ahead = nullptr);

// The statistics lines' handlers, tried in the dispatch order; false when the line lacks a
// label. The satellite line writes the summary when it is asked for.
bool HandleNorMinMax(PassContext& pass, std::string_view line);
bool HandleEasMinMax(PassContext& pass, std::string_view line);
bool HandleElvMinMax(PassContext& pass, std::string_view line);
bool HandleNorAvg(PassContext& pass, std::string_view line);
bool HandleEasAvg(PassContext& pass, std::string_view line);
bool HandleElvAvg(PassContext& pass, std::string_view line);
bool HandleNrms(PassContext& pass, std::string_view line);
bool HandleErms(PassContext& pass, std::string_view line);
bool HandleVsig(PassContext& pass, std::string_view line);
bool HandlePdop(PassContext& pass, std::string_view line);
bool HandleSatellites(PassContext& pass, std::string_view line);

}  // namespace tamsel
