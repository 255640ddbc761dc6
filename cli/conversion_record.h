// What the reports record of a conversion: the program and its version, the datum and the
// options in force, as a command line gives them.
#pragma once

#include "cli/convert_file.h"

namespace tamsel {

ConversionRecord ConversionRecordOf(const ConvertOptions& options);

}  // namespace tamsel
