// The counts of a report, and their words.
#include "engine/quality/totals.h"

#include <algorithm>
#include <vector>

#include "engine/quality/report.h"

namespace tamsel {
namespace {

// Zero takes the plural, as in "0 warnings".
std::string Count(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Works on any check type with a flagged mark and a cause, so repeats, vector checks and loops are
// counted by one rule.
template <typename Checks>
std::int64_t Unexplained(const Checks& checks) {
  return std::count_if(checks.begin(), checks.end(), [](const auto& c) { return c.flagged && c.cause.empty(); });
}

}  // namespace

ReportTotals TotalsOf(const QualityReport& report) {
  ReportTotals totals;
  // Any severity other than kWarning lands among the notes.
  for (const Finding& f : report.findings) ++(f.severity == Severity::kWarning ? totals.warnings : totals.notes);
  totals.repeat_groups = Unexplained(report.repeats);
  totals.vector_checks = Unexplained(report.vector_checks);
  totals.loops = Unexplained(report.loops);
  return totals;
}

std::string TotalsText(const ReportTotals& totals, std::string_view named) {
  // Written even at zero, so the text is never empty.
  std::string text = Count(totals.warnings, "warning", "warnings");
  if (!named.empty()) text += ": " + std::string(named);
  if (totals.notes > 0) text += ", " + Count(totals.notes, "note", "notes");
  // Gathered before joining, so that "; flagged: " leads whichever count comes first: no repeat
  // groups, 2 vector checks and 1 loop give "; flagged: 2 vector checks, 1 loop".
  std::vector<std::string> flagged;
  if (totals.repeat_groups > 0) flagged.push_back(Count(totals.repeat_groups, "repeat group", "repeat groups"));
  if (totals.vector_checks > 0) flagged.push_back(Count(totals.vector_checks, "vector check", "vector checks"));
  if (totals.loops > 0) flagged.push_back(Count(totals.loops, "loop", "loops"));
  for (std::size_t i = 0; i < flagged.size(); ++i) text += (i == 0 ? "; flagged: " : ", ") + flagged[i];
  return text;
}

}  // namespace tamsel
