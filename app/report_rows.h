// The Report page's rows: every finding, every flagged check no known cause explains (repeat
// group, vector against positions, loop) and every vector the adjustment flags, as rows of the
// same kind, with the lines each concerns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/quality/report.h"

namespace tamsel {

struct ReportRow {
  std::string kind;  // a finding's kind name, or "repeat-group", "vector-check", "loop-closure",
                     // "adjusted-vector"
  Severity severity = Severity::kNote;
  std::vector<std::int64_t> lines;  // 1-based, the first is the one a double click leads to; empty: the file's own
  std::string text;
  std::string next_step;  // what to do about it, in a sentence
};

// The findings in their order, then the flagged repeat groups, vectors and loops, each a
// warning, as the summary line counts them.
std::vector<ReportRow> ReportRows(const QualityReport& report);
// The kinds of the rows, each once, in the order they first come.
std::vector<std::string> KindsOf(const std::vector<ReportRow>& rows);

}  // namespace tamsel
