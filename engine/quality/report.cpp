// The end of a report: the network's own findings and checks, and its one-line summary.
#include "engine/quality/report.h"

#include <algorithm>
#include <string_view>

#include "engine/quality/checks.h"
#include "engine/quality/next_steps.h"
#include "engine/quality/totals.h"

namespace tamsel {
namespace {

// Singular for exactly 1, so zero takes the plural too: "1 base", "0 vectors".
std::string Count(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// A kind that never occurred has no entry in the map and reads as 0. find leaves the map as it is,
// where operator[] would insert the kind and could not be used on a const report.
std::int64_t CountOf(const QualityReport& report, const std::string& kind) {
  const auto found = report.counts.find(kind);
  return found == report.counts.end() ? 0 : found->second;
}

}  // namespace

void CompleteReport(const Network& network, const CheckOptions& options, QualityReport& report,
                    const CauseEvidence& evidence) {
  report.options = options;
  // Counting starts from zero, whatever the report held when it was handed in.
  report.vectors_written = {};
  for (const NetworkVector& v : network.vectors) {
    switch (v.kind) {
      case VectorKind::kGroundMark:
        ++report.vectors_written.ground_mark;
        break;
      case VectorKind::kCopied:
        ++report.vectors_written.copied;
        break;
      case VectorKind::kDerived:
        ++report.vectors_written.derived;
        break;
    }
  }
  // The order matters: causes are joined to what the checks have flagged, so the checks run first,
  // and the next steps follow once the checks' findings are in the list. Sorting earlier would
  // leave findings appended afterwards out of line order.
  for (const QualityCheck& check : QualityChecks()) check.run(network, options, report);
  JoinCauses(network, options, evidence, report);
  AddNextSteps(network, report);
  // Stable: the pass's findings, then each check's, where they share a line.
  std::stable_sort(report.findings.begin(), report.findings.end(), [](const Finding& a, const Finding& b) {
    return a.line < b.line;
  });
}

std::int64_t CountFindings(const QualityReport& report, Severity severity) {
  return std::count_if(
      report.findings.begin(), report.findings.end(), [&](const Finding& f) { return f.severity == severity; });
}

std::int64_t CountFlagged(const QualityReport& report) { return TotalsOf(report).Flagged(); }

// Both record counts come from the map filled during the pass, but the vector count comes from
// vectors_written, so the line is complete only after CompleteReport has run.
std::string SummaryLine(const QualityReport& report, std::string_view hint) {
  std::string line = report.file + ": " + Count(CountOf(report, "BP"), "base", "bases") + ", " +
                     Count(CountOf(report, "GPS"), "rover", "rovers") + ", " +
                     Count(report.vectors_written.Total(), "vector", "vectors") + "; ";
  const ReportTotals totals = TotalsOf(report);
  // The one finding that means the output holds nothing at all is named on the line itself.
  const bool nothing = std::any_of(report.findings.begin(), report.findings.end(), [](const Finding& f) {
    return f.kind == FindingKind::kNoGnssRecords;
  });
  line += TotalsText(totals, nothing ? FindingKindName(FindingKind::kNoGnssRecords) : std::string_view());
  // Notes alone are enough to bring the hint: 0 warnings, 2 notes and nothing flagged sum to 2.
  // With a sum of 0, or with no hint given, the line ends after the totals.
  if (totals.warnings + totals.notes + totals.Flagged() > 0 && !hint.empty()) line += " (" + std::string(hint) + ")";
  return line;
}

}  // namespace tamsel
