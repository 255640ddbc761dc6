// The list of files read last, as the File menu's "Open Recent" offers them: the latest first,
// each once, at most ten.
#pragma once

#include <string>
#include <vector>

namespace tamsel {

// list with file put first; an earlier entry naming the same file goes, and the oldest fall
// off past the limit. An empty name changes nothing.
std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& file);

}  // namespace tamsel
