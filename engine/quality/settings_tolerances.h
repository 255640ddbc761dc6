// The tolerances as the settings file keeps them: a text per tolerance, empty for its default.
#pragma once

#include <optional>
#include <string>

#include "engine/quality/check_options.h"
#include "util/settings_file.h"

namespace tamsel {

struct ToleranceKey;

// The member of Options that keeps the tolerance's text.
std::string Options::*SettingsTextOf(const ToleranceKey& key);

// Sets each tolerance the settings give over options; the cause ("loop = x: ...") of the first
// that does not read, options then unchanged.
std::optional<std::string> TolerancesFromSettings(const Options& saved, CheckOptions& options);

// The texts of the tolerances, each left empty where it is the default.
void TolerancesToSettings(const CheckOptions& options, Options& saved);

}  // namespace tamsel
