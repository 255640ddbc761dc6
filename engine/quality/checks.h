// The quality checks a report runs over the network at the end of a pass, one row each.
#pragma once

#include <span>
#include <string_view>

#include "engine/quality/check_options.h"
#include "engine/quality/network.h"

namespace tamsel {

struct QualityReport;

// A check reads the network and adds its findings (or fills its table) to the report; the
// findings are put in the order of their lines after the last check.
struct QualityCheck {
  std::string_view name;
  void (*run)(const Network& network, const CheckOptions& options, QualityReport& report);
};

// In the order they run.
std::span<const QualityCheck> QualityChecks();

}  // namespace tamsel
