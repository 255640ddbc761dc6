// The text report's last section: how the file was converted (program, datum, options,
// tolerances, in the form a tolerances file takes them) and the names written in a safe form.
#pragma once

#include <string>

#include "engine/quality/report.h"

namespace tamsel {

std::string ConversionText(const QualityReport& report);

}  // namespace tamsel
