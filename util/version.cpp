// The program's version table, the caption text shown in the window title, and the commit the
// build was made from.
#include "version.h"

#include <array>
#include <string_view>

#ifndef TAMSEL_VERSION
#error "TAMSEL_VERSION must be defined by the build"
#endif
#ifndef TAMSEL_COMMIT
#error "TAMSEL_COMMIT must be defined by the build"
#endif

namespace tamsel {
namespace {

struct VersionEntry {
  std::string_view name;
  std::string_view value;
};

// There is no version block in a program file on this platform, so "InfoSize" stays empty
// and the values are those the build compiles in.
constexpr std::array<VersionEntry, 11> kVersionTable = {{
    {"InfoSize", ""},
    {"CompanyName", ""},
    {"FileDescription", "RW5 to GPS vector converter"},
    {"FileVersion", TAMSEL_VERSION},
    {"InternalName", "tamsel"},
    {"LegalCopyright", ""},
    {"LegalTradeMarks", ""},
    {"OriginalFilename", "tamsel"},
    {"ProductName", "Tamsel"},
    {"ProductVersion", TAMSEL_VERSION},
    {"Comments", ""},
}};

}  // namespace

std::string VersionField(int index, bool with_name) {
  if (index < 0 || index >= static_cast<int>(kVersionTable.size())) return {};
  const VersionEntry& entry = kVersionTable[static_cast<std::size_t>(index)];
  std::string text;
  if (with_name) {
    text += entry.name;
    text += ": ";
  }
  text += entry.value;
  return text;
}

std::string VersionCaption() {
  static const std::string caption = "Ver: " + VersionField(3, false);
  return caption;
}

std::string BuildCommit() { return TAMSEL_COMMIT; }

std::string BuildText() { return VersionField(8, false) + " " + VersionField(3, false) + ", " + BuildCommit(); }

std::string VersionText(std::string_view program) {
  std::string text(program);
  text += " (Tamsel) ";
  text += VersionField(3, false);
  text += ", ";
  text += BuildCommit();
  text +=
      "\nCopyright (c) the Tamsel developers.\n"
      "MIT licence: free to use, copy, change and pass on, without warranty.\n";
  return text;
}

}  // namespace tamsel
