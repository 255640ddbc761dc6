// The program's version table and the caption text shown in the window title.
#pragma once

#include <string>
#include <string_view>

namespace tamsel {

// Entry index 0 to 10 ("InfoSize", "CompanyName", ..., "Comments"); with_name puts
// "Name: " in front. An index outside the table gives the empty text.
std::string VersionField(int index, bool with_name);

// "Ver: " followed by the file version.
std::string VersionCaption();

// What --version prints, as GNU programs do: "PROGRAM (Tamsel) VERSION", the copyright and
// the licence, each line ending in a line break.
std::string VersionText(std::string_view program);

}  // namespace tamsel
