// The window program's --help and --version.
#include "app/help_and_version.h"

#include <string_view>

#include "util/version.h"

namespace tamsel {
namespace {

// Looks through the command line for a request for help or the version and hands the text back
// instead of printing it. It needs nothing but the arguments, so it can run before any window or
// Qt application exists.
constexpr const char* kHelp =
    "Usage: tamsel [FILE]\n"
    "  or:  tamsel --export-plan OUT FILE\n"
    "Open the Tamsel window, which converts RW5 raw data files to GPS-vector files for network\n"
    "adjustment. With FILE, read that RW5 file, convert it and write the output file beside it,\n"
    "as Read File does.\n"
    "\n"
    "Options:\n"
    "  --export-plan OUT  convert FILE as above, write its network in plan to OUT (.svg or\n"
    "                     .png) and exit without showing the window; needs no display\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Qt's own options, such as -platform offscreen, are taken as well. The settings are kept in\n"
    "Tamsel.ini in $XDG_CONFIG_HOME (or ~/.config). To convert without a window: tamsel-convert.\n";

}  // namespace

std::optional<std::string> HelpOrVersionText(int argc, const char* const* argv) {
  // Starts at 1 to pass over the program's name. The first match decides, so "--version -h" gives
  // the version, and arguments that match neither are passed over without complaint.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "--help") return kHelp;
    if (argument == "--version") return VersionText("tamsel");
  }
  return std::nullopt;
}

}  // namespace tamsel
