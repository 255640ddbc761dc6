// The Report page's rows from a pass's report.
#include "app/report_rows.h"

#include <algorithm>

#include "util/numbers.h"

namespace tamsel {
namespace {

std::string Metres(real value) { return FormatFixed(value, 4) + " m"; }

std::string Joined(const std::vector<std::string>& names, const char* between) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += between;
    out += name.empty() ? std::string("(no name)") : name;
  }
  return out;
}

}  // namespace

std::vector<ReportRow> ReportRows(const QualityReport& report) {
  std::vector<ReportRow> rows;
  rows.reserve(report.findings.size());
  for (const Finding& f : report.findings) {
    ReportRow row{std::string(FindingKindName(f.kind)), f.severity, {}, f.text};
    if (f.line > 0) row.lines.push_back(f.line);
    rows.push_back(std::move(row));
  }
  const CheckOptions& o = report.options;
  for (const RepeatGroup& group : report.repeats) {
    if (!group.flagged) continue;
    rows.push_back({"repeat-group",
                    Severity::kWarning,
                    group.Lines(),
                    "The marks " + Joined(group.Names(), ", ") + " lie within " + Metres(o.repeat_search_radius) +
                        " of each other but spread " + Metres(group.horizontal) + " horizontally and " +
                        Metres(group.vertical) + " vertically, more than the " + Metres(o.repeat_horizontal_tolerance) +
                        " and " + Metres(o.repeat_vertical_tolerance) +
                        " allowed: one of them is not the mark the others are."});
  }
  for (const VectorCheck& check : report.vector_checks) {
    if (!check.flagged) continue;
    rows.push_back({"vector-check",
                    Severity::kWarning,
                    {check.line},
                    "The vector " + check.from + "-" + check.to + " differs from its two recorded positions by " +
                        Metres(check.residual) + " (east " + Metres(check.difference.e) + ", north " +
                        Metres(check.difference.n) + ", up " + Metres(check.difference.u) + "), more than the " +
                        Metres(o.vector_tolerance) + " allowed: a height or a set-up may be wrong."});
  }
  for (const Loop& loop : report.loops) {
    if (!loop.flagged) continue;
    std::vector<std::string> around = loop.points;
    if (!around.empty()) around.push_back(around.front());
    rows.push_back({"loop-closure",
                    Severity::kWarning,
                    loop.lines,
                    "The loop " + Joined(around, " - ") + " misses closing by " + Metres(loop.misclosure) + " (" +
                        FormatFixed(loop.ppm, 1) + " ppm) over " + Metres(loop.length) + ", more than the " +
                        Metres(o.loop_tolerance) + " + " + FormatFixed(o.loop_ppm, 1) +
                        " ppm allowed: one of its vectors is not what the others say."});
  }
  return rows;
}

std::vector<std::string> KindsOf(const std::vector<ReportRow>& rows) {
  // A handful of kinds among many rows: a row is compared with the last kind seen first.
  std::vector<std::string> kinds;
  for (const ReportRow& row : rows) {
    if (!kinds.empty() && kinds.back() == row.kind) continue;
    if (std::find(kinds.begin(), kinds.end(), row.kind) == kinds.end()) kinds.push_back(row.kind);
  }
  return kinds;
}

}  // namespace tamsel
