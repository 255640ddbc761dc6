// A list of lines as the window holds them.
#include "engine/line_source.h"

#include <algorithm>

#include "util/text.h"

namespace tamsel {

ListLineSource::ListLineSource(const std::vector<std::string_view>& lines)
    : lines_(lines), may_break_(std::any_of(lines.begin(), lines.end(), [](std::string_view line) {
        return FindLineBreak(line) != std::string_view::npos;
      })) {}

}  // namespace tamsel
