// The converter's options are described three times, in --help, the manual page and the
// README's table; each must name every option the command line accepts, and no other.
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "run_process.h"
#include "test_data.h"

namespace tamsel {
namespace {

using Names = std::set<std::string>;

// The option names in a piece of text: "-h", "--no-weight-line", not "--" alone.
Names NamesIn(const std::string& text) {
  static const std::regex name(R"((^|[^A-Za-z0-9-])(--?[A-Za-z][A-Za-z0-9-]*))");
  Names names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
    names.insert((*it)[2].str());
  }
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The help's option column: the lines that begin "  -", up to the gap before the words.
Names NamesInHelp(const std::string& help) {
  Names names;
  for (const std::string& line : Lines(help)) {
    if (line.rfind("  -", 0) != 0) continue;
    names.merge(NamesIn(line.substr(0, line.find("  ", 2))));
  }
  return names;
}

// The manual page's OPTIONS section: the line after each .TP, its "\-" read as "-".
Names NamesInManual(const std::string& manual) {
  Names names;
  bool in_options = false, tagged = false;
  for (const std::string& line : Lines(manual)) {
    if (line.rfind(".SH", 0) == 0) in_options = line == ".SH OPTIONS";
    if (!in_options) continue;
    if (tagged) names.merge(NamesIn(std::regex_replace(line, std::regex(R"(\\-)"), "-")));
    tagged = line == ".TP";
  }
  return names;
}

// The README's option table under "## Converting on the command line": the first cell of
// each row that names an option.
Names NamesInReadme(const std::string& readme) {
  Names names;
  bool in_section = false;
  for (const std::string& line : Lines(readme)) {
    if (line.rfind("## ", 0) == 0) in_section = line == "## Converting on the command line";
    if (!in_section || line.rfind("| `-", 0) != 0) continue;
    // A "|" inside a cell is written "\|", with no blanks about it.
    names.merge(NamesIn(line.substr(1, line.find(" | ", 1))));
  }
  return names;
}

std::string Missing(const Names& from, const Names& in) {
  std::string missing;
  for (const std::string& name : from) {
    if (!in.contains(name)) missing += " " + name;
  }
  return missing.empty() ? "(none)" : missing;
}

TEST(OptionSources, ReadTheNamesEachSourceGives) {
  EXPECT_EQ(NamesInHelp("Usage: x [OPTION]... FILE...\n"
                        "Options:\n"
                        "  --datum NAME        ellipsoid: grs80 or wgs84, as --ext\n"
                        "                      (default wgs84) --not-an-option\n"
                        "  --vectors-from-positions\n"
                        "  -h, --help          show this help\n"),
            (Names{"--datum", "--vectors-from-positions", "-h", "--help"}));
  EXPECT_EQ(NamesInManual(".SH DESCRIPTION\n.TP\n.B \\-\\-elsewhere\n.SH OPTIONS\n.TP\n"
                          ".BI \\-\\-datum \" NAME\"\nThe ellipsoid, see\n.B \\-\\-ext\n.TP\n"
                          ".BR \\-h \", \" \\-\\-help\nShow help.\n.SH OUTPUT\n.TP\n.B \\-\\-later\n"),
            (Names{"--datum", "-h", "--help"}));
  EXPECT_EQ(NamesInReadme("## Getting started\n| `--elsewhere` | x |\n"
                          "## Converting on the command line\n| option | meaning |\n|---|---|\n"
                          "| `--datum grs80\\|wgs84` | ellipsoid, as with `--ext` |\n"
                          "| `-h`, `--help` | a short help |\n| `no-gnss-records` | a finding |\n"
                          "## Reading the output\n| `--later` | x |\n"),
            (Names{"--datum", "-h", "--help"}));
}

TEST(OptionSources, HelpManualAndReadmeNameEveryOptionOfTheCommandLine) {
  const std::vector<std::string> listed = OptionNames();
  const Names options(listed.begin(), listed.end());
  ASSERT_TRUE(options.contains("--datum") && options.contains("--help") && options.contains("-h"));

  const auto help = testing::RunProcess(std::getenv("TAMSEL_CONVERT"), {"--help"});
  ASSERT_EQ(help.status, 0);
  const std::string source = testing::TestDataFolder() + "/../../";
  const std::vector<std::pair<std::string, Names>> sources = {
      {"--help", NamesInHelp(help.out)},
      {"cli/tamsel-convert.1", NamesInManual(testing::ReadFile(source + "cli/tamsel-convert.1"))},
      {"README.md", NamesInReadme(testing::ReadFile(source + "README.md"))},
  };
  for (const auto& [name, names] : sources) {
    EXPECT_EQ(Missing(options, names), "(none)") << name << " lacks options the command line has";
    EXPECT_EQ(Missing(names, options), "(none)") << name << " describes options the command line lacks";
  }
}

}  // namespace
}  // namespace tamsel
