// The quality report as JSON for NAME.report.json, for scripts and other programs:
// {"file", "counts": {kind: n}, "vectors_written": {"ground_mark", "copied", "derived"},
//  "findings": [{"kind", "severity", "line", "text"}],
//  "repeats": [{"points", "lines", "horizontal", "vertical", "flagged"}],
//  "vector_checks": [{"from", "to", "line", "residual", "east", "north", "up", "flagged"}],
//  "loops": [{"points", "lines", "length", "misclosure", "east", "north", "up", "ppm", "flagged"}],
//  "tolerances": {...}}. Lengths in metres to the micrometre, ppm to 0.001.
#pragma once

#include <string>

#include "engine/quality/report.h"

namespace tamsel {

// Indented by two blanks, LF line ends, UTF-8 (a byte that is not UTF-8 becomes U+FFFD).
std::string ReportJson(const QualityReport& report);

}  // namespace tamsel
