// The quality report as plain text for NAME.report.txt: a header with the file and its counts,
// the findings grouped by kind, then the three checks as aligned tables with flagged rows
// marked. Numbers use "." whatever the locale; metres to 4 decimals, ppm to 1.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/quality/report.h"

namespace tamsel {

// Lines end in LF. Written as it is made, a few pages at a time, to write: a job with a row
// for every vector has a report of tens of megabytes.
void WriteReportText(const QualityReport& report, const std::function<void(std::string_view)>& write);
// The same text whole.
std::string ReportText(const QualityReport& report);
// The three checks' tables alone, as ReportText ends: for a page that shows the findings
// in a table of its own.
std::string ChecksText(const QualityReport& report);

}  // namespace tamsel
