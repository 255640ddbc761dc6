// The labelled numbers of a statistics line.
#include "engine/statistics_labels.h"

#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {

LabelPositions FindLabels(std::string_view line) {
  LabelPositions found;
  constexpr std::size_t npos = std::string_view::npos;
  for (std::size_t colon = line.find(':'); colon != npos; colon = line.find(':', colon + 1)) {
    if (colon + 1 >= line.size() || line[colon + 1] != ' ') continue;
    if (colon >= 3) {
      const std::string_view word = line.substr(colon - 3, 3);
      std::size_t* slot = word == "Min"   ? &found.min
                          : word == "Max" ? &found.max
                          : word == "Avg" ? &found.avg
                                          : nullptr;
      if (slot != nullptr && *slot == npos) *slot = colon - 3;
    }
    if (colon >= 2 && found.sd == npos && line[colon - 2] == 'S' && line[colon - 1] == 'D') found.sd = colon - 2;
  }
  return found;
}

// The number after a label: the value runs from after any blanks to the next blank, as
// ExtractToken with a blank as delimiter takes it.
real ValueAfter(std::string_view line, std::size_t label_at, std::string_view label) {
  std::string_view rest = line.substr(label_at + label.size());
  std::size_t start = 0;
  while (start < rest.size() && static_cast<unsigned char>(rest[start]) <= 0x20) ++start;
  rest.remove_prefix(start);
  if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
    // A quoted token comes back wrapped in double quotes, which no number begins with.
    return ParseFloatDef(NextRawToken(rest, " ").str(), 0);
  }
  // The numeric prefix ends at the blank that ends the token, so the rest reads the same.
  return ParseFloatDef(rest, 0);
}

}  // namespace tamsel
