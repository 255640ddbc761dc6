// The Report page's rows from a pass's report.
#include "app/report_rows.h"

#include <algorithm>

#include "engine/adjustment/adjustment_result.h"
#include "util/numbers.h"

namespace tamsel {
namespace {

// Flattens a quality report into table rows, each with a kind, a severity, the input lines
// concerned, a sentence and a next step. Rows are appended source by source: findings first, then
// flagged repeat groups, vector checks and loops, and last the flagged vectors of an adjustment if
// the report holds one. The checks arrive already judged, so the code here only reads their flags
// and quotes the report's own tolerances beside the measured values. The list of kinds is then
// drawn from finished rows, so it follows the same order.
std::string Metres(real value) { return FormatFixed(value, 4) + " m"; }

// An empty name becomes "(no name)", which also keeps the separator test right: after the first
// name the text is never empty. The names A, an empty one and B, joined with ", ", give "A, (no
// name), B".
std::string Joined(const std::vector<std::string>& names, const char* between) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += between;
    out += name.empty() ? std::string("(no name)") : name;
  }
  return out;
}

}  // namespace

// Reads the report without changing it. An adjustment has to be in the report before this call, or
// its vectors get no rows.
std::vector<ReportRow> ReportRows(const QualityReport& report) {
  std::vector<ReportRow> rows;
  rows.reserve(report.findings.size());
  for (const Finding& f : report.findings) {
    ReportRow row{std::string(FindingKindName(f.kind)), f.severity, {}, f.text, f.next_step};
    // A line of 0 or below means no line: the row's list stays empty, which marks it as being
    // about the whole file.
    if (f.line > 0) row.lines.push_back(f.line);
    rows.push_back(std::move(row));
  }
  // The limits quoted in the sentences come from the options stored in the report, so they belong
  // to the same report as the flags.
  const CheckOptions& o = report.options;
  // A flagged check that a known cause explains is counted in that cause's finding, as the
  // headline counts it: it is no row of its own.
  for (const RepeatGroup& group : report.repeats) {
    if (!group.flagged || !group.cause.empty()) continue;
    rows.push_back({"repeat-group",
                    Severity::kWarning,
                    group.Lines(),
                    "The marks " + Joined(group.Names(), ", ") + " lie within " + Metres(o.repeat_search_radius) +
                        " of each other but spread " + Metres(group.horizontal) + " horizontally and " +
                        Metres(group.vertical) + " vertically, more than the " + Metres(o.repeat_horizontal_tolerance) +
                        " and " + Metres(o.repeat_vertical_tolerance) +
                        " allowed: one of them is not the mark the others are.",
                    "Check the rod heights and the set-ups of these occupations, and occupy the mark again if "
                    "they do not explain it."});
  }
  for (const VectorCheck& check : report.vector_checks) {
    if (!check.flagged || !check.cause.empty()) continue;
    rows.push_back({"vector-check",
                    Severity::kWarning,
                    {check.line},
                    "The vector " + check.from + "-" + check.to + " differs from its two recorded positions by " +
                        Metres(check.residual) + " (east " + Metres(check.difference.e) + ", north " +
                        Metres(check.difference.n) + ", up " + Metres(check.difference.u) + "), more than the " +
                        Metres(o.vector_tolerance) + " allowed: a height or a set-up may be wrong.",
                    "Check the base's and the rover's antenna heights, and whether the base was moved."});
  }
  for (const Loop& loop : report.loops) {
    if (!loop.flagged || !loop.cause.empty()) continue;
    std::vector<std::string> around = loop.points;
    // The first point is repeated at the end to show the loop closed: A, B, C reads "A - B - C -
    // A". The check for an empty list is needed because front() on an empty vector is undefined.
    if (!around.empty()) around.push_back(around.front());
    rows.push_back({"loop-closure",
                    Severity::kWarning,
                    loop.lines,
                    "The loop " + Joined(around, " - ") + " misses closing by " + Metres(loop.misclosure) + " (" +
                        FormatFixed(loop.ppm, 1) + " ppm) over " + Metres(loop.length) + ", more than the " +
                        Metres(o.loop_tolerance) + " + " + FormatFixed(o.loop_ppm, 1) +
                        " ppm allowed: one of its vectors is not what the others say.",
                    "Find the vector the loops that close do not share, check its heights, or leave it out of "
                    "the adjustment."});
  }
  // Without an adjustment, whether none was asked for or it failed, this block adds nothing.
  if (report.adjustment) {
    // The adjustment's flagged vectors, the worst first, as the snooping would take them.
    std::vector<const AdjustedVector*> flagged;
    for (const AdjustedVector& vector : report.adjustment->vectors) {
      if (vector.flagged) flagged.push_back(&vector);
    }
    // Sorting pointers leaves the report's vectors in place and uncopied. Vectors with an equal
    // largest |w| keep their order in the adjustment, and the comparison must stay strict for the
    // sort to be valid.
    std::stable_sort(flagged.begin(), flagged.end(), [](const AdjustedVector* a, const AdjustedVector* b) {
      return a->LargestW() > b->LargestW();
    });
    for (const AdjustedVector* v : flagged) {
      rows.push_back({"adjusted-vector",
                      Severity::kWarning,
                      {v->line},
                      "The adjustment flags the vector " + v->from + "-" + v->to + ": its largest |w| is " +
                          FormatFixed(v->LargestW(), 2) + " (east " + FormatFixed(v->w_enu.x(), 2) + ", north " +
                          FormatFixed(v->w_enu.y(), 2) + ", up " + FormatFixed(v->w_enu.z(), 2) +
                          ") and its vector test " + FormatFixed(v->test, 2) + ".",
                      "Check its antenna heights and set-ups, or leave it out of the adjustment (--snoop)."});
    }
  }
  return rows;
}

std::vector<std::string> KindsOf(const std::vector<ReportRow>& rows) {
  // A handful of kinds among many rows: a row is compared with the last kind seen first.
  std::vector<std::string> kinds;
  for (const ReportRow& row : rows) {
    // Rows of one kind mostly come in runs, so this test spares the search below. The search is
    // still needed when a kind returns later: a, a, b, a gives a, b.
    if (!kinds.empty() && kinds.back() == row.kind) continue;
    if (std::find(kinds.begin(), kinds.end(), row.kind) == kinds.end()) kinds.push_back(row.kind);
  }
  return kinds;
}

}  // namespace tamsel
