// The recent files' list.
#include "app/recent_files.h"

#include <algorithm>

#include "util/settings_file.h"

namespace tamsel {

// Erases the file's entry before inserting it in front, so a listed file moves up and the list
// does not grow.
std::vector<std::string> WithRecentFile(std::vector<std::string> list, const std::string& file) {
  if (file.empty()) return list;
  std::erase(list, file);
  list.insert(list.begin(), file);
  if (list.size() > kRecentFilesKept) list.resize(kRecentFilesKept);
  return list;
}

}  // namespace tamsel
