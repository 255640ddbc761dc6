// A sink that keeps everything a pass reports, for the engine's tests.
#pragma once

#include <string>
#include <vector>

#include "engine/process_lines.h"
#include "engine/sinks.h"

namespace tamsel::testing {

// Records the lines of a conversion pass in three separate lists, each in the order of the calls,
// so a test can compare them whole. Convert runs one pass into such a sink and returns its output
// lines, while Options builds settings with a fixed input name and time, which keeps the header
// line predictable.
class CollectingSinks : public Sinks {
 public:
  std::vector<std::string> out;
  std::vector<std::string> log;
  std::vector<std::string> status;

  void AddOut(std::string_view line) override { out.emplace_back(line); }
  void AddLog(std::string_view line) override { log.emplace_back(line); }
  void ShowStatus(std::string_view text) override { status.emplace_back(text); }
};

// One pass over lines with fresh sinks; the output lines.
inline std::vector<std::string> Convert(const std::vector<std::string>& lines, const PassOptions& options,
                                        ConversionState& state, CollectingSinks* keep = nullptr) {
  // The views borrow the text of lines, which must stay alive through the pass.
  std::vector<std::string_view> views(lines.begin(), lines.end());
  CollectingSinks local;
  // A caller's sink is not cleared first, so its earlier lines stay in front of the new ones and
  // are returned with them.
  CollectingSinks& sinks = keep != nullptr ? *keep : local;
  ProcessLines(views, options, state, sinks);
  return sinks.out;
}

inline PassOptions Options(bool gps_weight, bool debug = false, bool keep_stats = false, bool summary = false) {
  PassOptions options;
  options.add_gps_weight = gps_weight;
  options.debug = debug;
  options.keep_stats = keep_stats;
  options.summary = summary;
  options.input_name = "/jobs/site1.rw5";
  options.date_time = "21/08/2016 09:15:02";
  return options;
}

}  // namespace tamsel::testing
