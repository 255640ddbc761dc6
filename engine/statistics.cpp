// Occupation statistics from the "--" comment lines, and the summary block of a rover.
#include "engine/statistics.h"

#include <array>

#include "engine/pass_context.h"
#include "engine/statistics_labels.h"

namespace tamsel {
namespace {

// The number after each label into the values, all or nothing.
template <std::size_t N>
bool ReadLabelled(std::string_view line, const std::array<std::string_view, N>& labels,
                  const std::array<real*, N>& values) {
  // Finds the positions of all four labels in one pass, so the order in which the labels stand in
  // the line does not matter.
  const LabelPositions found = FindLabels(line);
  std::array<std::size_t, N> positions{};
  for (std::size_t i = 0; i < N; ++i) {
    positions[i] = found.Of(labels[i]);
    // Returns before any value is written: a line with "Min: " but no "Max: " leaves both targets
    // as they were.
    if (positions[i] == std::string_view::npos) return false;
  }
  // Labels and targets are paired by index, so callers must list both in the same order. A label
  // with no readable number after it gives 0 and does not refuse the line.
  for (std::size_t i = 0; i < N; ++i) *values[i] = ValueAfter(line, positions[i], labels[i]);
  return true;
}

// Four decimals right-aligned in twelve characters, never cut. The file format's digits and
// separator are one byte each, so bytes count the characters.
void AppendColumn(LineBuilder& out, real value) {
  constexpr std::size_t kWidth = 12;
  // Taken before the number is written, so that the padding applies to this column alone and not
  // to the text already in the line.
  const std::size_t from = out.position();
  out.Fixed(value, 4);
  out.AlignRight(from, kWidth);
}

// "# N " and the four columns of one row.
void AddSummaryRow(PassContext& pass, std::string_view head, real average, real range, real deviation, real rms) {
  OutputLine row(pass.output);
  row << head;
  AppendColumn(row, average);
  row << ' ';
  AppendColumn(row, range);
  row << ' ';
  AppendColumn(row, deviation);
  AppendColumn(row, rms);
}

// Reads only what earlier records left in the pass: the rover's identifier and the figures the
// other handlers stored. Those lines therefore have to come before the satellite line that
// triggers this block.
void AddSummary(PassContext& pass) {
  const OccupationStats& s = pass.stats;
  OutputLine(pass.output) << "#";
  {
    // The inner scope ends the title's OutputLine before the next line is begun.
    OutputLine title(pass.output);
    title << "# Summary " << pass.state.Rover.PID << "; Max PDOP ";
    title.Fixed(s.pdop.max, 2);
    title << "; Min SV: ";
    title.Fixed(s.sats.min, 0);
  }
  OutputLine(pass.output) << "# _     AVG        Range       StdDev         RMS";
  // Each row joins three input lines: average and deviation from the "Avg"/"SD" line, the range
  // from the "Min"/"Max" line, and the RMS column from the average of the RMS line, or of vsig for
  // H.
  AddSummaryRow(pass, "# N ", s.nor_avg.avg, s.nor_range, s.nor_avg.sd, s.nrms.avg);
  AddSummaryRow(pass, "# E ", s.eas_avg.avg, s.eas_range, s.eas_avg.sd, s.erms.avg);
  AddSummaryRow(pass, "# H ", s.elv_avg.avg, s.elv_range, s.elv_avg.sd, s.vsig.avg);
  OutputLine(pass.output) << "#";
}

}  // namespace

std::optional<MinMax> ParseMinMax(std::string_view line) {
  MinMax v;
  // The count is spelled out because it cannot be deduced from braced lists.
  if (!ReadLabelled<2>(line, {kMin, kMax}, {&v.min, &v.max})) return std::nullopt;
  return v;
}

std::optional<AvgSD> ParseAvgSD(std::string_view line) {
  // Further labels are ignored, so a line that also holds "Min: " and "Max: " is accepted here
  // too.
  AvgSD v;
  if (!ReadLabelled<2>(line, {kAvg, kSD}, {&v.avg, &v.sd})) return std::nullopt;
  return v;
}

std::optional<AvgMinMax> ParseAvgMinMax(std::string_view line) {
  AvgMinMax v;
  if (!ReadLabelled<3>(line, {kAvg, kMin, kMax}, {&v.avg, &v.min, &v.max})) return std::nullopt;
  return v;
}

std::optional<AvgSDMinMax> ParseAvgSDMinMax(std::string_view line) {
  AvgSDMinMax v;
  if (!ReadLabelled<4>(line, {kAvg, kSD, kMin, kMax}, {&v.avg, &v.sd, &v.min, &v.max})) return std::nullopt;
  return v;
}

// The range is worked out when its line is read.
void HandleNorMinMax(PassContext& pass, std::string_view, const MinMax& values) {
  pass.stats.nor = values;
  // With Min 1.0020 and Max 1.0095 the range is 0.0075.
  pass.stats.nor_range = values.max - values.min;
}
void HandleEasMinMax(PassContext& pass, std::string_view, const MinMax& values) {
  pass.stats.eas = values;
  pass.stats.eas_range = values.max - values.min;
}
void HandleElvMinMax(PassContext& pass, std::string_view, const MinMax& values) {
  pass.stats.elv = values;
  pass.stats.elv_range = values.max - values.min;
}
void HandleNorAvg(PassContext& pass, std::string_view, const AvgSD& values) {
  pass.stats.nor_avg = values;
  pass.occupation.Saw(kSeenNorSD, pass.line_index + 1);
}
void HandleEasAvg(PassContext& pass, std::string_view, const AvgSD& values) {
  pass.stats.eas_avg = values;
  pass.occupation.Saw(kSeenEasSD, pass.line_index + 1);
}
void HandleElvAvg(PassContext& pass, std::string_view, const AvgSD& values) {
  pass.stats.elv_avg = values;
  pass.occupation.Saw(kSeenElvSD, pass.line_index + 1);
}
void HandleNrms(PassContext& pass, std::string_view, const AvgSDMinMax& values) {
  pass.stats.nrms = values;
  pass.occupation.Saw(kSeenNrms, pass.line_index + 1);
}
void HandleErms(PassContext& pass, std::string_view, const AvgSDMinMax& values) {
  pass.stats.erms = values;
  pass.occupation.Saw(kSeenErms, pass.line_index + 1);
}
void HandleVsig(PassContext& pass, std::string_view, const AvgSDMinMax& values) {
  pass.stats.vsig = values;
  pass.occupation.Saw(kSeenVsig, pass.line_index + 1);
}
void HandlePdop(PassContext& pass, std::string_view, const AvgMinMax& values) { pass.stats.pdop = values; }
void HandleSatellites(PassContext& pass, std::string_view, const AvgMinMax& values) {
  // Stored first, because the summary prints the minimum satellite count from pass.stats.
  pass.stats.sats = values;
  if (pass.options.summary) AddSummary(pass);
}

}  // namespace tamsel
