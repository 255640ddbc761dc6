// One conversion pass: RW5 lines in, GPS-vector lines out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/conversion_state.h"
#include "engine/sinks.h"

namespace tamsel {

struct PassOptions {
  bool add_gps_weight = true;  // ".GPS WEIGHT COVARIANCE" as first line
  bool debug = false;          // debug descriptions and notes
  bool keep_stats = false;     // echo "--" lines as "#  " comments
  bool summary = false;        // summary block after each occupation's statistics
  std::string input_name;      // shown in the "# Generated from" line
  std::string date_time;       // shown in the "# Generated from" line
};

class LineSource;

// Runs the pass over lines. state starts from the program-start state and is left as the
// last record set it. Output lines go to sinks.AddOut, in order.
void ProcessLines(const std::vector<std::string_view>& lines, const PassOptions& options, ConversionState& state,
                  Sinks& sinks);

// The same pass over the lines a source gives (engine/line_source.h), such as the lines of a
// whole text found as the pass goes.
void ProcessLines(LineSource& lines, const PassOptions& options, ConversionState& state, Sinks& sinks);

// Whether the line begins as one of the statistics lines the summary reads.
bool IsStatisticsLine(std::string_view line);

}  // namespace tamsel
