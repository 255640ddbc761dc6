// Occupation statistics from the "--" comment lines, and the summary block of a rover.
#include <array>
#include <string>

#include "engine/occupation_stats.h"
#include "engine/pass_context.h"
#include "engine/record_fields.h"
#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {
namespace {

// Reads every label's number into values, all or nothing: "LABEL  value" with the value
// running to the next blank after any blanks.
template <std::size_t N>
bool ReadLabelled(std::string_view prefix, std::string_view line, const std::array<std::string_view, N>& labels,
                  const std::array<real*, N>& values) {
  if (!StartsWith(prefix, line)) return false;
  std::array<std::size_t, N> positions{};
  for (std::size_t i = 0; i < N; ++i) {
    positions[i] = line.find(labels[i]);
    if (positions[i] == std::string_view::npos) return false;
  }
  for (std::size_t i = 0; i < N; ++i) {
    std::string_view rest = line.substr(positions[i]);
    NextRawToken(rest, " ");  // the label word itself
    *values[i] = ParseFloatDef(NextRawToken(rest, " ").str(), 0);
  }
  return true;
}

constexpr std::string_view kMin = "Min: ";
constexpr std::string_view kMax = "Max: ";
constexpr std::string_view kAvg = "Avg: ";
constexpr std::string_view kSD = "SD: ";

bool MinMaxWithRange(std::string_view prefix, std::string_view line, real& min, real& max, real& range) {
  if (!ParseMinMax(prefix, line, min, max)) return false;
  range = max - min;
  return true;
}

// Four decimals right-aligned in twelve characters, never cut.
std::string Column(real value) { return PadLeft(FormatFixed(value, 4), 12); }

void AddSummary(PassContext& pass) {
  const OccupationStats& s = pass.stats;
  pass.AddOut("#");
  pass.AddOut("# Summary " + pass.state.Rover.PID + "; Max PDOP " + FormatFixed(s.pdop_max, 2) + "; Min SV: " +
              FormatFixed(s.sats_min, 0));
  pass.AddOut("# _     AVG        Range       StdDev         RMS");
  pass.AddOut("# N " + Column(s.nor_avg) + " " + Column(s.nor_range) + " " + Column(s.nor_sd) + Column(s.nrms_avg));
  pass.AddOut("# E " + Column(s.eas_avg) + " " + Column(s.eas_range) + " " + Column(s.eas_sd) + Column(s.erms_avg));
  pass.AddOut("# H " + Column(s.elv_avg) + " " + Column(s.elv_range) + " " + Column(s.elv_sd) + Column(s.vsig_avg));
  pass.AddOut("#");
}

}  // namespace

bool ParseMinMax(std::string_view prefix, std::string_view line, real& min, real& max) {
  real values[2];
  if (!ReadLabelled<2>(prefix, line, {kMin, kMax}, {&values[0], &values[1]})) return false;
  min = values[0];
  max = values[1];
  return true;
}

bool ParseAvgSD(std::string_view prefix, std::string_view line, real& avg, real& sd) {
  real values[2];
  if (!ReadLabelled<2>(prefix, line, {kAvg, kSD}, {&values[0], &values[1]})) return false;
  avg = values[0];
  sd = values[1];
  return true;
}

bool ParseAvgMinMax(std::string_view prefix, std::string_view line, real& avg, real& min, real& max) {
  real values[3];
  if (!ReadLabelled<3>(prefix, line, {kAvg, kMin, kMax}, {&values[0], &values[1], &values[2]})) return false;
  avg = values[0];
  min = values[1];
  max = values[2];
  return true;
}

bool ParseAvgSDMinMax(std::string_view prefix, std::string_view line, real& avg, real& sd, real& min, real& max) {
  real values[4];
  if (!ReadLabelled<4>(prefix, line, {kAvg, kSD, kMin, kMax}, {&values[0], &values[1], &values[2], &values[3]})) {
    return false;
  }
  avg = values[0];
  sd = values[1];
  min = values[2];
  max = values[3];
  return true;
}

bool HandleNorMinMax(PassContext& pass, std::string_view line) {
  auto& s = pass.stats;
  return MinMaxWithRange("--Nor Min:", line, s.nor_min, s.nor_max, s.nor_range);
}
bool HandleEasMinMax(PassContext& pass, std::string_view line) {
  auto& s = pass.stats;
  return MinMaxWithRange("--Eas Min:", line, s.eas_min, s.eas_max, s.eas_range);
}
bool HandleElvMinMax(PassContext& pass, std::string_view line) {
  auto& s = pass.stats;
  return MinMaxWithRange("--Elv Min:", line, s.elv_min, s.elv_max, s.elv_range);
}
bool HandleNorAvg(PassContext& pass, std::string_view line) {
  return ParseAvgSD("--Nor Avg:", line, pass.stats.nor_avg, pass.stats.nor_sd);
}
bool HandleEasAvg(PassContext& pass, std::string_view line) {
  return ParseAvgSD("--Eas Avg:", line, pass.stats.eas_avg, pass.stats.eas_sd);
}
bool HandleElvAvg(PassContext& pass, std::string_view line) {
  return ParseAvgSD("--Elv Avg:", line, pass.stats.elv_avg, pass.stats.elv_sd);
}
bool HandleNrms(PassContext& pass, std::string_view line) {
  auto& s = pass.stats;
  return ParseAvgSDMinMax("--NRMS Avg:", line, s.nrms_avg, s.nrms_sd, s.nrms_min, s.nrms_max);
}
bool HandleErms(PassContext& pass, std::string_view line) {
  auto& s = pass.stats;
  return ParseAvgSDMinMax("--ERMS Avg:", line, s.erms_avg, s.erms_sd, s.erms_min, s.erms_max);
}
bool HandleVsig(PassContext& pass, std::string_view line) {
  auto& s = pass.stats;
  return ParseAvgSDMinMax("--VSIG Avg:", line, s.vsig_avg, s.vsig_sd, s.vsig_min, s.vsig_max);
}
bool HandlePdop(PassContext& pass, std::string_view line) {
  auto& s = pass.stats;
  return ParseAvgMinMax("--PDOP Avg:", line, s.pdop_avg, s.pdop_min, s.pdop_max);
}
bool HandleSatellites(PassContext& pass, std::string_view line) {
  auto& s = pass.stats;
  if (!ParseAvgMinMax("--Number of Satellites Avg:", line, s.sats_avg, s.sats_min, s.sats_max)) return false;
  if (pass.options.summary) AddSummary(pass);
  return true;
}

}  // namespace tamsel
