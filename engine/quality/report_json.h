// The quality report as JSON for NAME.report.json, for scripts and other programs:
// {"file", "counts": {kind: n}, "vectors_written": {"ground_mark", "copied", "derived"},
//  "findings": [{"kind", "severity", "line", "text"}],
//  "repeats": [{"points", "lines", "horizontal", "vertical", "flagged"}],
//  "vector_checks": [{"from", "to", "line", "residual", "east", "north", "up", "flagged"}],
//  "loops": [{"points", "lines", "length", "misclosure", "east", "north", "up", "ppm", "flagged"}],
//  "tolerances": {...}}. Lengths in metres to the micrometre, ppm to 0.001.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/quality/report.h"

namespace tamsel {

// Indented by two blanks, LF line ends, UTF-8 (a byte that is not UTF-8 becomes U+FFFD).
// Written as it is made, an entry of a list at a time, to write: a job of a million lines has
// as many findings, and their JSON would be many times the input.
void WriteReportJson(const QualityReport& report, const std::function<void(std::string_view)>& write);
// The same bytes as one text.
std::string ReportJson(const QualityReport& report);

}  // namespace tamsel
