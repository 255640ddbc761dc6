// The table of tolerances and the reading of a tolerances file.
#include "engine/quality/tolerance_keys.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "util/errors.h"
#include "util/file_reading.h"
#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {
namespace {

// Defines the named tolerances and converts them to and from text. SetTolerance holds the range
// rules for a single value; ReadTolerancesText splits a file into lines, finds each key in this
// table and passes its value to SetTolerance. Row order matters to callers that list the keys, and
// a row's position also indexes the record of keys already given.
constexpr ToleranceKey kKeys[] = {
    {"repeat_search_radius", &CheckOptions::repeat_search_radius, "repeat search radius, m", false},
    {"repeat_horizontal", &CheckOptions::repeat_horizontal_tolerance, "repeat tolerance horizontal, m", false},
    {"repeat_vertical", &CheckOptions::repeat_vertical_tolerance, "repeat tolerance vertical, m", false},
    {"vector", &CheckOptions::vector_tolerance, "vector tolerance, m", false},
    {"loop", &CheckOptions::loop_tolerance, "loop tolerance, m", false},
    {"loop_ppm", &CheckOptions::loop_ppm, "loop tolerance, ppm of the length", false},
    {"w_test_level", &CheckOptions::w_test_level, "level of the w-test", true},
};

}  // namespace

std::span<const ToleranceKey> ToleranceKeys() { return kKeys; }

const ToleranceKey* FindToleranceKey(std::string_view name) {
  const auto found = std::ranges::find(kKeys, name, &ToleranceKey::name);
  return found == std::end(kKeys) ? nullptr : &*found;
}

std::optional<std::string> SetTolerance(CheckOptions& options, const ToleranceKey& key, std::string_view text) {
  const bool ppm = key.member == &CheckOptions::loop_ppm;
  const std::string expected = key.level ? "a level between 0 and 1, such as 0.001"
                               : ppm     ? "parts per million, 0 or more, such as 5"
                                         : "a length in metres above 0, such as 0.03";
  const std::string_view value = Trim(text);
  real read = 0;
  // A comma is refused before parsing, so "0,03" gives the cause rather than depending on how
  // ParseFloat treats it.
  bool readable = !value.empty() && value.find(',') == std::string_view::npos;
  if (readable) {
    try {
      read = ParseFloat(value);
    } catch (const std::exception&) {
      readable = false;
    }
  }
  // The bounds differ by kind: 0 is accepted for loop_ppm but refused for loop, and a level
  // excludes both 0 and 1. Infinities and NaN are refused for all kinds.
  const bool fits = readable && std::isfinite(read) && (key.level ? read > 0 && read < 1 : ppm ? read >= 0 : read > 0);
  if (!fits) return std::string(key.name) + " = " + std::string(value) + ": " + expected;
  options.*key.member = read;
  return std::nullopt;
}

std::string ToleranceText(real value) {
  std::string text = FormatFixed(value, 9);
  // Zeros are stripped only after a decimal point, as otherwise "100" would shrink to "1". So
  // "0.030000000" becomes "0.03", and "5.000000000" becomes "5." and then "5".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

void ReadTolerancesText(std::string_view text, std::string_view file_name, CheckOptions& options) {
  // Lines are applied to a copy that is assigned back only after the last one, so a throw midway
  // leaves options as they were.
  CheckOptions read = options;
  std::vector<std::int64_t> given(std::size(kKeys), 0);  // the line each key was given on
  std::int64_t number = 0;
  // The bound includes text.size() so that the step past a missing final LF, to size + 1, ends the
  // loop. A text ending in LF gets one more, empty line, which is skipped.
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    // fail always throws, so the code after each call can rely on the check having passed: equals
    // is a position and key is not null.
    const auto fail = [&](const std::string& cause) {
      throw Error(std::string(file_name) + ", line " + std::to_string(number) + ": " + cause);
    };
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) fail("not key = value: " + std::string(trimmed));
    const std::string_view name = Trim(trimmed.substr(0, equals));
    const ToleranceKey* key = FindToleranceKey(name);
    if (key == nullptr) {
      std::string known;
      for (const ToleranceKey& k : kKeys) known += (known.empty() ? "" : ", ") + std::string(k.name);
      fail("no tolerance is called " + (name.empty() ? std::string("(nothing)") : std::string(name)) +
           "; the keys are " + known);
    }
    // FindToleranceKey returns a pointer into kKeys, so subtracting the table's start gives the
    // row number. Line numbers begin at 1, which leaves 0 to mean not given yet.
    std::int64_t& first = given[static_cast<std::size_t>(key - std::begin(kKeys))];
    if (first > 0) fail(std::string(name) + " is given again; line " + std::to_string(first) + " gave it first");
    first = number;
    if (const auto cause = SetTolerance(read, *key, trimmed.substr(equals + 1))) fail(*cause);
  }
  options = read;
}

void ReadTolerancesFile(const std::string& path, CheckOptions& options) {
  // The path is passed on as the file name, so causes found in the text begin with it.
  const DecodedBytes text = DecodeText(ReadFileBuffer(path), path);
  ReadTolerancesText(text.utf8(), path, options);
}

}  // namespace tamsel
