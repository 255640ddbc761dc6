// --fail-on read, and judged by the report's totals: the counts the summary line shows.
#include "cli/fail_on.h"

#include "engine/quality/report.h"
#include "engine/quality/totals.h"

namespace tamsel {

std::optional<FailOn> ReadFailOn(std::string_view text) {
  if (text == "warning") return FailOn::kWarning;
  if (text == "flag") return FailOn::kFlag;
  if (text == "either") return FailOn::kEither;
  return std::nullopt;
}

bool FailsOn(FailOn fail_on, const QualityReport& report) {
  const ReportTotals totals = TotalsOf(report);
  const bool warning = totals.warnings > 0, flag = totals.Flagged() > 0;
  switch (fail_on) {
    case FailOn::kNever:
      return false;
    case FailOn::kWarning:
      return warning;
    case FailOn::kFlag:
      return flag;
    case FailOn::kEither:
      return warning || flag;
  }
  return false;
}

}  // namespace tamsel
