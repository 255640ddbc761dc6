// The conversion pass: header, reset, then every line to the first record kind that takes it.
#include "engine/process_lines.h"

#include <array>
#include <cstdint>
#include <string>

#include "engine/occupation_stats.h"
#include "engine/pass_context.h"
#include "engine/record_fields.h"

namespace tamsel {
namespace {

using Handler = bool (*)(PassContext&, std::string_view line, long long line_index);

struct DispatchEntry {
  std::string_view prefix;
  Handler handler;
};

template <void (*F)(PassContext&, std::string_view)>
bool Always(PassContext& pass, std::string_view line, long long) {
  F(pass, line);
  return true;
}

template <bool (*F)(PassContext&, std::string_view)>
bool IfLabelled(PassContext& pass, std::string_view line, long long) {
  return F(pass, line);
}

bool VectorHeader(PassContext& pass, std::string_view line, long long line_index) {
  HandleVectorHeader(pass, line, line_index);
  return true;
}

// In the order they are tried; the first entry that takes a line ends the search.
constexpr std::array<DispatchEntry, 21> kDispatch{{
    {"GPS,", Always<HandleRoverPoint>},
    {"G0,", VectorHeader},
    {"G1,", Always<HandleVector>},
    {"G2,", Always<HandleVariances>},
    {"G3,", Always<HandleCovariances>},
    {"BP,", Always<HandleBasePoint>},
    {"LS,", Always<HandleRodHeight>},
    {"--Entered Rover HR", Always<HandleEnteredRoverHeight>},
    {"MO,", Always<HandleUnits>},
    {"--Antenna Type:", Always<HandleAntennaType>},
    {"--Nor Min:", IfLabelled<HandleNorMinMax>},
    {"--Eas Min:", IfLabelled<HandleEasMinMax>},
    {"--Elv Min:", IfLabelled<HandleElvMinMax>},
    {"--Nor Avg:", IfLabelled<HandleNorAvg>},
    {"--Eas Avg:", IfLabelled<HandleEasAvg>},
    {"--Elv Avg:", IfLabelled<HandleElvAvg>},
    {"--NRMS Avg:", IfLabelled<HandleNrms>},
    {"--ERMS Avg:", IfLabelled<HandleErms>},
    {"--VSIG Avg:", IfLabelled<HandleVsig>},
    {"--PDOP Avg:", IfLabelled<HandlePdop>},
    {"--Number of Satellites Avg:", IfLabelled<HandleSatellites>},
}};

// The entries a line can match, by its first character, and for comment lines by their
// third: most lines are passed over or tried against one or two prefixes.
class DispatchIndex {
 public:
  DispatchIndex() {
    for (std::uint8_t i = 0; i < kDispatch.size(); ++i) {
      const std::string_view prefix = kDispatch[i].prefix;
      if (prefix.substr(0, 2) == "--") {
        comments_[static_cast<unsigned char>(prefix[2])].push_back(i);
      } else {
        records_[static_cast<unsigned char>(prefix[0])].push_back(i);
      }
    }
  }

  const std::vector<std::uint8_t>& For(std::string_view line) const {
    static const std::vector<std::uint8_t> kNone;
    if (line.size() > 2 && line[0] == '-' && line[1] == '-') return comments_[static_cast<unsigned char>(line[2])];
    return line.empty() ? kNone : records_[static_cast<unsigned char>(line[0])];
  }

 private:
  std::array<std::vector<std::uint8_t>, 256> records_;
  std::array<std::vector<std::uint8_t>, 256> comments_;
};

void Dispatch(PassContext& pass, std::string_view line, long long line_index) {
  static const DispatchIndex index;
  for (std::uint8_t entry : index.For(line)) {
    if (StartsWith(kDispatch[entry].prefix, line) && kDispatch[entry].handler(pass, line, line_index)) return;
  }
}

}  // namespace

void PassContext::AddOut(std::string_view text) {
  if (text.find_first_of("\r\n") == std::string_view::npos) {
    sinks.AddOut(text);
    return;
  }
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    sinks.AddOut(text.substr(0, end));
    if (end == std::string_view::npos) break;
    const std::size_t next = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
}

void ProcessLines(const std::vector<std::string_view>& lines, const PassOptions& options, ConversionState& state,
                  Sinks& sinks) {
  PassContext pass{options, state, sinks, 0, {}};
  if (options.add_gps_weight) pass.AddOut(".GPS WEIGHT COVARIANCE");
  pass.AddOut("# Generated from " + options.input_name + " at " + options.date_time);

  // Every pass starts from the program-start state, so a file's output depends on that
  // file alone; what the pass leaves behind stays for the height calculator.
  state = ConversionState{};

  const long long count = static_cast<long long>(lines.size());
  for (long long index = 0; index < count; ++index) {
    sinks.Progress(index);
    const std::string_view line = lines[static_cast<std::size_t>(index)];
    Dispatch(pass, line, index);
    if (options.keep_stats && StartsWith("--", line)) {
      std::string echo = "#  ";
      echo += line;
      pass.AddOut(echo);
    }
  }
}

}  // namespace tamsel
