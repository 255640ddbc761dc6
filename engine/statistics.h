// The occupation statistics lines: their readers, which read the number after each of their
// labels ("Min: ", "Max: ", "Avg: ", "SD: "), and their handlers, which keep the values for the
// summary block the satellite line writes.
#pragma once

#include <optional>
#include <string_view>

#include "engine/occupation_stats.h"

namespace tamsel {

struct PassContext;

// Each number runs from after the blanks behind its label to the next blank. Empty when the
// line lacks one of the labels, so that no kind takes it.
std::optional<MinMax> ParseMinMax(std::string_view line);
std::optional<AvgSD> ParseAvgSD(std::string_view line);
std::optional<AvgMinMax> ParseAvgMinMax(std::string_view line);
std::optional<AvgSDMinMax> ParseAvgSDMinMax(std::string_view line);

// The handlers keep the values; the three "Min:" lines the range as well.
void HandleNorMinMax(PassContext& pass, std::string_view line, const MinMax& values);
void HandleEasMinMax(PassContext& pass, std::string_view line, const MinMax& values);
void HandleElvMinMax(PassContext& pass, std::string_view line, const MinMax& values);
void HandleNorAvg(PassContext& pass, std::string_view line, const AvgSD& values);
void HandleEasAvg(PassContext& pass, std::string_view line, const AvgSD& values);
void HandleElvAvg(PassContext& pass, std::string_view line, const AvgSD& values);
void HandleNrms(PassContext& pass, std::string_view line, const AvgSDMinMax& values);
void HandleErms(PassContext& pass, std::string_view line, const AvgSDMinMax& values);
void HandleVsig(PassContext& pass, std::string_view line, const AvgSDMinMax& values);
void HandlePdop(PassContext& pass, std::string_view line, const AvgMinMax& values);
// Writes the summary block when it is asked for.
void HandleSatellites(PassContext& pass, std::string_view line, const AvgMinMax& values);

}  // namespace tamsel
