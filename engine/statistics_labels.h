// The labelled numbers of a statistics line: "Min: ", "Max: ", "Avg: " and "SD: " and the
// number after each.
#pragma once

#include <cstddef>
#include <string_view>

#include "util/real.h"

namespace tamsel {

inline constexpr std::string_view kMin = "Min: ";
inline constexpr std::string_view kMax = "Max: ";
inline constexpr std::string_view kAvg = "Avg: ";
inline constexpr std::string_view kSD = "SD: ";

// Where the first of each label stands in a line; npos where it has none.
struct LabelPositions {
  std::size_t min = std::string_view::npos;
  std::size_t max = std::string_view::npos;
  std::size_t avg = std::string_view::npos;
  std::size_t sd = std::string_view::npos;

  std::size_t Of(std::string_view label) const {
    if (label == kMin) return min;
    if (label == kMax) return max;
    if (label == kAvg) return avg;
    return sd;
  }
};

// Found in one walk over the line's colons: each label ends in a colon and a blank.
LabelPositions FindLabels(std::string_view line);

// The number after the label standing at label_at: the value runs from after any blanks to
// the next blank, as ExtractToken with a blank as delimiter takes it.
real ValueAfter(std::string_view line, std::size_t label_at, std::string_view label);

}  // namespace tamsel
