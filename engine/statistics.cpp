// Occupation statistics from the "--" comment lines, and the summary block of a rover.
#include <array>
#include <string>

#include "engine/occupation_stats.h"
#include "engine/pass_context.h"
#include "engine/record_fields.h"
#include "engine/statistics_labels.h"
#include "util/line_builder.h"
#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {
namespace {

// Reads every label's number into values, all or nothing; from what was read ahead for the
// line when that is given.
template <std::size_t N>
bool ReadLabelled(std::string_view prefix, std::string_view line, const std::array<std::string_view, N>& labels,
                  const std::array<real*, N>& values, const LabelledValues* read_ahead) {
  if (!StartsWith(prefix, line)) return false;
  const LabelPositions found = read_ahead != nullptr ? read_ahead->found : FindLabels(line);
  std::array<std::size_t, N> positions{};
  for (std::size_t i = 0; i < N; ++i) {
    positions[i] = found.Of(labels[i]);
    if (positions[i] == std::string_view::npos) return false;
  }
  for (std::size_t i = 0; i < N; ++i) {
    *values[i] = read_ahead != nullptr ? read_ahead->Of(labels[i]) : ValueAfter(line, positions[i], labels[i]);
  }
  return true;
}

bool MinMaxWithRange(std::string_view prefix, std::string_view line, real& min, real& max, real& range,
                     const LabelledValues* read_ahead) {
  if (!ParseMinMax(prefix, line, min, max, read_ahead)) return false;
  range = max - min;
  return true;
}

// Four decimals right-aligned in twelve characters, never cut. The file format's digits and
// separator are one byte each, so bytes count the characters.
void AppendColumn(LineBuilder& out, real value) {
  constexpr std::size_t kWidth = 12;
  const std::size_t from = out.position();
  out.Fixed(value, 4);
  out.AlignRight(from, kWidth);
}

// "# N " and the four columns of one row.
void AddSummaryRow(PassContext& pass, std::string_view head, real average, real range, real deviation, real rms) {
  {
    LineBuilder row(pass.StartLine());
    row << head;
    AppendColumn(row, average);
    row << ' ';
    AppendColumn(row, range);
    row << ' ';
    AppendColumn(row, deviation);
    AppendColumn(row, rms);
  }
  pass.EndLine();
}

void AddSummary(PassContext& pass) {
  const OccupationStats& s = pass.stats;
  pass.AddLine("#");
  {
    LineBuilder title(pass.StartLine());
    title << "# Summary " << std::string_view(pass.state.Rover.PID) << "; Max PDOP ";
    title.Fixed(s.pdop_max, 2);
    title << "; Min SV: ";
    title.Fixed(s.sats_min, 0);
  }
  pass.EndLine();
  pass.AddLine("# _     AVG        Range       StdDev         RMS");
  AddSummaryRow(pass, "# N ", s.nor_avg, s.nor_range, s.nor_sd, s.nrms_avg);
  AddSummaryRow(pass, "# E ", s.eas_avg, s.eas_range, s.eas_sd, s.erms_avg);
  AddSummaryRow(pass, "# H ", s.elv_avg, s.elv_range, s.elv_sd, s.vsig_avg);
  pass.AddLine("#");
}

}  // namespace

bool ParseMinMax(std::string_view prefix, std::string_view line, real& min, real& max,
                 const LabelledValues* read_ahead) {
  real values[2];
  if (!ReadLabelled<2>(prefix, line, {kMin, kMax}, {&values[0], &values[1]}, read_ahead)) return false;
  min = values[0];
  max = values[1];
  return true;
}

bool ParseAvgSD(std::string_view prefix, std::string_view line, real& avg, real& sd, const LabelledValues* read_ahead) {
  real values[2];
  if (!ReadLabelled<2>(prefix, line, {kAvg, kSD}, {&values[0], &values[1]}, read_ahead)) return false;
  avg = values[0];
  sd = values[1];
  return true;
}

bool ParseAvgMinMax(std::string_view prefix, std::string_view line, real& avg, real& min, real& max,
                    const LabelledValues* read_ahead) {
  real values[3];
  if (!ReadLabelled<3>(prefix, line, {kAvg, kMin, kMax}, {&values[0], &values[1], &values[2]}, read_ahead)) {
    return false;
  }
  avg = values[0];
  min = values[1];
  max = values[2];
  return true;
}

bool ParseAvgSDMinMax(std::string_view prefix, std::string_view line, real& avg, real& sd, real& min, real& max,
                      const LabelledValues* read_ahead) {
  real values[4];
  if (!ReadLabelled<4>(
          prefix, line, {kAvg, kSD, kMin, kMax}, {&values[0], &values[1], &values[2], &values[3]}, read_ahead)) {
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
  return MinMaxWithRange("--Nor Min:", line, s.nor_min, s.nor_max, s.nor_range, pass.LabelledValuesHere());
}
bool HandleEasMinMax(PassContext& pass, std::string_view line) {
  auto& s = pass.stats;
  return MinMaxWithRange("--Eas Min:", line, s.eas_min, s.eas_max, s.eas_range, pass.LabelledValuesHere());
}
bool HandleElvMinMax(PassContext& pass, std::string_view line) {
  auto& s = pass.stats;
  return MinMaxWithRange("--Elv Min:", line, s.elv_min, s.elv_max, s.elv_range, pass.LabelledValuesHere());
}
bool HandleNorAvg(PassContext& pass, std::string_view line) {
  return ParseAvgSD("--Nor Avg:", line, pass.stats.nor_avg, pass.stats.nor_sd, pass.LabelledValuesHere());
}
bool HandleEasAvg(PassContext& pass, std::string_view line) {
  return ParseAvgSD("--Eas Avg:", line, pass.stats.eas_avg, pass.stats.eas_sd, pass.LabelledValuesHere());
}
bool HandleElvAvg(PassContext& pass, std::string_view line) {
  return ParseAvgSD("--Elv Avg:", line, pass.stats.elv_avg, pass.stats.elv_sd, pass.LabelledValuesHere());
}
bool HandleNrms(PassContext& pass, std::string_view line) {
  auto& s = pass.stats;
  return ParseAvgSDMinMax(
      "--NRMS Avg:", line, s.nrms_avg, s.nrms_sd, s.nrms_min, s.nrms_max, pass.LabelledValuesHere());
}
bool HandleErms(PassContext& pass, std::string_view line) {
  auto& s = pass.stats;
  return ParseAvgSDMinMax(
      "--ERMS Avg:", line, s.erms_avg, s.erms_sd, s.erms_min, s.erms_max, pass.LabelledValuesHere());
}
bool HandleVsig(PassContext& pass, std::string_view line) {
  auto& s = pass.stats;
  return ParseAvgSDMinMax(
      "--VSIG Avg:", line, s.vsig_avg, s.vsig_sd, s.vsig_min, s.vsig_max, pass.LabelledValuesHere());
}
bool HandlePdop(PassContext& pass, std::string_view line) {
  auto& s = pass.stats;
  return ParseAvgMinMax("--PDOP Avg:", line, s.pdop_avg, s.pdop_min, s.pdop_max, pass.LabelledValuesHere());
}
bool HandleSatellites(PassContext& pass, std::string_view line) {
  auto& s = pass.stats;
  if (!ParseAvgMinMax(
          "--Number of Satellites Avg:", line, s.sats_avg, s.sats_min, s.sats_max, pass.LabelledValuesHere())) {
    return false;
  }
  if (pass.options.summary) AddSummary(pass);
  return true;
}

}  // namespace tamsel
