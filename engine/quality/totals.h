// The one set of counts a report shows everywhere: the summary line, the text and JSON reports
// and the window's headline all say these, in these words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tamsel {

struct QualityReport;

struct ReportTotals {
  std::int64_t warnings = 0, notes = 0;  // findings by severity
  // Flagged checks that no known cause explains (those are counted under their cause's finding).
  std::int64_t repeat_groups = 0, vector_checks = 0, loops = 0;

  std::int64_t Flagged() const { return repeat_groups + vector_checks + loops; }
};

ReportTotals TotalsOf(const QualityReport& report);

// "33 warnings, 1 note; flagged: 2 repeat groups, 1 loop", the notes only when there are some
// and the flagged part only when some check is; named (a finding kind) follows the warnings:
// "1 warning: no-gnss-records".
std::string TotalsText(const ReportTotals& totals, std::string_view named = {});

}  // namespace tamsel
