// --fail-on: which findings of a converted file make the converter's exit status 3, for the
// scripts that run it over a batch.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tamsel {

struct QualityReport;

enum class FailOn : std::uint8_t {
  kNever,    // no --fail-on
  kWarning,  // a warning finding
  kFlag,     // a flagged check no known cause explains
  kEither,   // either of them
};

// "warning", "flag" or "either"; nullopt for any other text.
std::optional<FailOn> ReadFailOn(std::string_view text);

// Whether this report calls for status 3 under that choice.
bool FailsOn(FailOn fail_on, const QualityReport& report);

// The status a converted file that FailsOn gives, when no file failed (which gives 1).
inline constexpr int kFailOnStatus = 3;

}  // namespace tamsel
