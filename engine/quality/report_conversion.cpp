// The conversion's record in the text report.
#include "engine/quality/report_conversion.h"

#include <algorithm>

#include "engine/quality/tolerance_keys.h"
#include "util/text.h"

namespace tamsel {

// Program and datum are left out when empty, but the options line is always there and says "none"
// for an empty list, so a reader can tell that no option was in force.
std::string ConversionText(const QualityReport& report) {
  const ConversionRecord& c = report.conversion;
  std::string out = "\nConversion\n----------\n";
  if (!c.program.empty()) out += "Program: " + c.program + "\n";
  if (!c.datum.empty()) out += "Datum: " + c.datum + "\n";
  out += "Options: ";
  for (std::size_t i = 0; i < c.options.size(); ++i) out += (i > 0 ? " " : "") + c.options[i];
  out += c.options.empty() ? "none\n" : "\n";
  out += "Tolerances, as a file for --tolerances gives them:\n";
  // The longest key sets the column: beside a key of 9 letters, one of 4 gets 5 blanks, and the
  // equals signs line up.
  std::size_t width = 0;
  for (const ToleranceKey& key : ToleranceKeys()) width = std::max(width, key.name.size());
  for (const ToleranceKey& key : ToleranceKeys()) {
    // key.member is a pointer to a member of CheckOptions, so a key added to ToleranceKeys() is
    // printed here without a change to this loop.
    out += "  " + std::string(key.name) + std::string(width - key.name.size(), ' ') + " = " +
           ToleranceText(report.options.*key.member) + "\n";
  }
  if (!report.renamed.empty()) {
    out += "\nNames the adjustment program cannot carry, written in a safe form (--safe-names):\n";
    // 4 is the length of the headings "line" and "name". Starting lower could make the unsigned
    // subtractions in row wrap round when it writes the headings.
    std::size_t line_width = 4, name_width = 4;
    for (const RenamedPoint& r : report.renamed) {
      line_width = std::max(line_width, std::to_string(r.line).size());
      // The 2 is for the quotation marks put around the name below. Characters are counted, not
      // bytes, so that an accented letter takes one column.
      name_width = std::max(name_width, CharCount(r.name) + 2);
    }
    const auto row = [&](const std::string& line, const std::string& name, const std::string& written) {
      out += "  " + std::string(line_width - line.size(), ' ') + line + "  " + name +
             std::string(name_width - CharCount(name), ' ') + "  " + written + "\n";
    };
    row("line", "name", "written");
    for (const RenamedPoint& r : report.renamed) row(std::to_string(r.line), "\"" + r.name + "\"", r.written);
  }
  return out;
}

}  // namespace tamsel
