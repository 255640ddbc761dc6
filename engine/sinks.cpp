// The default progress report: " @ N" with the index grouped and padded to four.
#include "engine/sinks.h"

#include <string>

#include "util/numbers.h"

namespace tamsel {

void Sinks::Progress(std::int64_t line_index) { ShowStatus(" @ " + IntToGroupedPadded(line_index, 4)); }

}  // namespace tamsel
