// The program's version table, the caption text shown in the window title, and the commit the
// build was made from.
#pragma once

#include <string>
#include <string_view>

namespace tamsel {

// Entry index 0 to 10 ("InfoSize", "CompanyName", ..., "Comments"); with_name puts
// "Name: " in front. An index outside the table gives the empty text.
std::string VersionField(int index, bool with_name);

// "Ver: " followed by the file version.
std::string VersionCaption();

// The commit the build was configured from: "commit " and what git describes it as (with
// "-dirty" when the work tree had changes), or "unknown commit" for a build outside a
// repository.
std::string BuildCommit();

// The version and the commit, as the reports record them: "Tamsel 1.0.0, commit 0a431ed".
std::string BuildText();

// What --version prints, as GNU programs do: "PROGRAM (Tamsel) VERSION, COMMIT", the copyright
// and the licence, each line ending in a line break.
std::string VersionText(std::string_view program);

}  // namespace tamsel
