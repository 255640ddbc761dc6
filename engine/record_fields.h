// Record kinds, field codes and comma-separated fields of one RW5 line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

// The fields of one split record, element 0 the record kind without its comma.
using tSA = std::vector<std::string>;

// text begins with prefix, with case; false when either is empty.
inline bool StartsWith(std::string_view prefix, std::string_view text) {
  return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}

// The value of the first field (after the line's first three characters) whose first two
// characters equal code without regard to ASCII case; empty when there is none.
std::string RecordField(std::string_view line, std::string_view code);

// Replaces fields with the comma-separated fields of line; returns the highest index
// filled (-1 for an empty line).
int SplitFields(std::string_view line, tSA& fields);

}  // namespace tamsel
