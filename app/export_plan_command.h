// "tamsel --export-plan OUT FILE": FILE converted as the window converts a file named at its
// start (with the window's settings, the output written beside it), its plan written to OUT
// as SVG or PNG, and no window shown, so that it runs without a display.
#pragma once

#include <optional>

namespace tamsel {

// The program's exit status when the command line asks for the export; nothing otherwise, and
// the window starts. Messages go to standard error as the converter words them: 0 when both
// files were written, 1 when the file could not be converted or the plan not written, 2 for
// a command line it cannot read.
std::optional<int> RunExportPlan(int argc, char** argv);

}  // namespace tamsel
