// The window program's --help and --version, answered before any window or display is
// needed.
#pragma once

#include <optional>
#include <string>

namespace tamsel {

// The text to print when an argument is -h, --help or --version; nothing otherwise, and the
// window starts.
std::optional<std::string> HelpOrVersionText(int argc, const char* const* argv);

}  // namespace tamsel
