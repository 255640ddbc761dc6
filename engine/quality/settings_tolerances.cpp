// Each tolerance's text in the settings, found by the tolerance's name.
#include "engine/quality/settings_tolerances.h"

#include <algorithm>

#include "engine/quality/tolerance_keys.h"

namespace tamsel {
namespace {

// Carries tolerances between their numeric form in CheckOptions and their text in Options. Each
// row pairs the two members, and both directions walk ToleranceKeys and look up the text through
// SettingsTextOf. An empty text stands for the default when written and leaves the caller's value
// alone when read.
struct SavedText {
  real CheckOptions::*tolerance;
  std::string Options::*text;
};

constexpr SavedText kSavedTexts[] = {
    {&CheckOptions::repeat_search_radius, &Options::repeat_search_radius},
    {&CheckOptions::repeat_horizontal_tolerance, &Options::repeat_horizontal_tolerance},
    {&CheckOptions::repeat_vertical_tolerance, &Options::repeat_vertical_tolerance},
    {&CheckOptions::vector_tolerance, &Options::vector_tolerance},
    {&CheckOptions::loop_tolerance, &Options::loop_tolerance},
    {&CheckOptions::loop_ppm, &Options::loop_ppm},
    {&CheckOptions::w_test_level, &Options::w_test_level},
};

}  // namespace

// Every tolerance has its text: the table above holds a row for each.
std::string Options::*SettingsTextOf(const ToleranceKey& key) {
  // The result of find is dereferenced unchecked, so a key added to ToleranceKeys needs its row in
  // kSavedTexts too.
  return std::ranges::find(kSavedTexts, key.member, &SavedText::tolerance)->text;
}

std::optional<std::string> TolerancesFromSettings(const Options& saved, CheckOptions& options) {
  CheckOptions read = options;
  for (const ToleranceKey& key : ToleranceKeys()) {
    const std::string& text = saved.*SettingsTextOf(key);
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    // Values gather in the copy, so returning here leaves options untouched even if earlier keys
    // were read.
    if (auto cause = SetTolerance(read, key, text)) return cause;
  }
  options = read;
  return std::nullopt;
}

void TolerancesToSettings(const CheckOptions& options, Options& saved) {
  const CheckOptions defaults;
  for (const ToleranceKey& key : ToleranceKeys()) {
    const real value = options.*key.member;
    saved.*SettingsTextOf(key) = value == defaults.*key.member ? std::string() : ToleranceText(value);
  }
}

}  // namespace tamsel
