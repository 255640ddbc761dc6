// What the record handlers of one pass share: options, state, sinks and per-pass values.
#pragma once

#include <string_view>

#include "engine/conversion_state.h"
#include "engine/occupation_stats.h"
#include "engine/process_lines.h"
#include "engine/sinks.h"

namespace tamsel {

struct PassContext {
  const PassOptions& options;
  ConversionState& state;
  Sinks& sinks;
  long long rover_counter = 0;  // "GPS," records met so far in this pass
  OccupationStats stats;

  // A text with line breaks becomes several output lines.
  void AddOut(std::string_view text);
  // Output only when debug information is asked for.
  void AddDebug(std::string_view text) {
    if (options.debug) AddOut(text);
  }
};

// Record handlers: each reads one line of its kind. The statistics handlers return false
// when the line lacks one of their labels, so that no entry takes it.
void HandleRoverPoint(PassContext& pass, std::string_view line);
void HandleBasePoint(PassContext& pass, std::string_view line);
void HandleVectorHeader(PassContext& pass, std::string_view line, long long line_index);
void HandleVector(PassContext& pass, std::string_view line);
void HandleVariances(PassContext& pass, std::string_view line);
void HandleCovariances(PassContext& pass, std::string_view line);
void HandleRodHeight(PassContext& pass, std::string_view line);
void HandleEnteredRoverHeight(PassContext& pass, std::string_view line);
void HandleUnits(PassContext& pass, std::string_view line);
void HandleAntennaType(PassContext& pass, std::string_view line);

}  // namespace tamsel
