// The heights in force at a place in the text, from the height records above it.
#include "engine/heights_at_line.h"

#include "engine/height_records.h"
#include "engine/pass_context.h"
#include "engine/pass_output.h"
#include "geodesy/units.h"

namespace tamsel {
namespace {

// The handlers write nothing without debug notes; what they might log goes nowhere.
class NoSinks final : public Sinks {
 public:
  void AddOut(std::string_view /*line*/) override {}
  void AddLog(std::string_view /*line*/) override {}
  void ShowStatus(std::string_view /*text*/) override {}
  void Progress(std::int64_t /*line_index*/) override {}
};

}  // namespace

HeightsInForce HeightsAfterLines(std::span<const std::string_view> lines) {
  HeightsInForce heights;
  const PassOptions options;
  NoSinks sinks;
  PassOutput output(sinks, nullptr, false);
  PassContext pass(options, heights.state, output);
  std::size_t number = 0;
  for (const std::string_view line : lines) {
    ++number;
    pass.line_index = static_cast<long long>(number - 1);
    // The prefixes as the dispatch table tries them; none of them begins another.
    if (line.starts_with("LS,")) {
      HandleRodHeight(pass, line, ReadRodHeight(line));
      heights.hr_line = heights.hi_line = number;
    } else if (line.starts_with("--Entered Rover HR")) {
      HandleEnteredRoverHeight(pass, line, ParseLabelledLength(line));
      heights.hi_line = heights.hr_line = number;
    } else if (line.starts_with("MO,")) {
      const char unit = ReadHeightUnit(line);
      HandleUnits(pass, line, unit);
      if (unit != 0) heights.unit_line = number;
    } else if (line.starts_with("--Antenna Type:")) {
      HandleAntennaType(pass, line, ReadAntennaOffset(line));
      heights.l1_line = heights.hr_line = number;
    }
  }
  return heights;
}

}  // namespace tamsel
