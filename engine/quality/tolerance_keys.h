// The tolerances by name, one table the tolerances file, the settings file, the window and the
// reports share: "repeat_search_radius = 0.1".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/quality/check_options.h"

namespace tamsel {

struct ToleranceKey {
  std::string_view name;  // in a tolerances file and the JSON report
  real CheckOptions::*member;
  std::string_view meaning;  // what it is, with its unit, for the window and the report
  bool level;                // a level between 0 and 1 rather than a positive length or ppm
};

// In the order the reports list them.
std::span<const ToleranceKey> ToleranceKeys();

// The key of that name (in a tolerances file), or null.
const ToleranceKey* FindToleranceKey(std::string_view name);

// Sets the key's tolerance from the text of its value; the cause when the text is no value it
// can take (a length above 0, a ppm of 0 or more, a level between 0 and 1).
std::optional<std::string> SetTolerance(CheckOptions& options, const ToleranceKey& key, std::string_view text);

// The value as a tolerances file gives it: "0.03", "5", "0.001".
std::string ToleranceText(real value);

// Reads "key = value" lines over options; blank lines and lines beginning with "#" are passed
// over. Throws Error "PATH, line N: cause" at the first line that is not a known key with a
// value it can take, or a key given twice; a file that cannot be read throws its FileError.
void ReadTolerancesText(std::string_view text, std::string_view file_name, CheckOptions& options);
void ReadTolerancesFile(const std::string& path, CheckOptions& options);

}  // namespace tamsel
