// The record kind of an RW5 line: the literal prefix, its comma included, that the line begins
// with.
#pragma once

#include <string_view>

namespace tamsel {

// text begins with prefix, with case; false when either is empty.
inline bool StartsWith(std::string_view prefix, std::string_view text) {
  return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}

}  // namespace tamsel
