// tamsel-convert's command line: the files, the options and the help and version texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/convert_file.h"
#include "cli/fail_on.h"
#include "cli/network_adjustment.h"

namespace tamsel {

struct CommandLine {
  std::vector<std::string> files;  // "-" stands for standard input
  ConvertOptions options;
  bool to_stdout = false;
  AdjustRequest adjust;
  bool quiet = false;  // only failures on standard error
  FailOn fail_on = FailOn::kNever;
};

// Reads the arguments into command_line. Gives the exit status when the program is done
// already: 0 after --help or --version (printed on standard output), 2 after a usage error
// (printed on standard error).
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& command_line);

// Every name the command line accepts for an option ("--datum", "-h", "--help", ...), in the
// order the help gives them: the one list that the help, the manual page and the README
// describe.
std::vector<std::string> OptionNames();

}  // namespace tamsel
