// The one report of a network of several files: each file's quality report, then the joint
// adjustment; as text, and as JSON {"network", "files": [each file's report], "adjustment"}.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/adjustment/adjustment_result.h"
#include "engine/quality/report.h"

namespace tamsel {

// Lines end in LF.
std::string NetworkReportText(std::string_view name, const std::vector<QualityReport>& files,
                              const AdjustmentResult& adjustment);
std::string NetworkReportJson(std::string_view name, const std::vector<QualityReport>& files,
                              const AdjustmentResult& adjustment);

}  // namespace tamsel
