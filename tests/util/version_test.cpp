// The version table and the window caption.
#include "util/version.h"

#include <regex>

#include <gtest/gtest.h>

namespace tamsel {
namespace {

// Checks the version table through its index, with and without the entry's name in front, and then
// the caption built from entry 3, so reordering the entries breaks these tests.
TEST(VersionField, TableOfElevenNamedEntries) {
  const char* const names[] = {"InfoSize",
                               "CompanyName",
                               "FileDescription",
                               "FileVersion",
                               "InternalName",
                               "LegalCopyright",
                               "LegalTradeMarks",
                               "OriginalFilename",
                               "ProductName",
                               "ProductVersion",
                               "Comments"};
  // The values come from the function itself, so this pins only names, order and the ": "
  // separator; an empty value still keeps its prefix.
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(VersionField(i, true), std::string(names[i]) + ": " + VersionField(i, false));
  }
  EXPECT_EQ(VersionField(-1, true), "");
  EXPECT_EQ(VersionField(11, true), "");
}

TEST(VersionField, ValuesCompiledIn) {
  const std::string version = VersionField(3, false);
  // The whole text must match: 1.2.3 passes, 1.2 does not. The number itself stays free to change.
  EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+\.\d+)"))) << version;
  EXPECT_EQ(VersionField(9, false), version);
  EXPECT_EQ(VersionField(8, false), "Tamsel");
  EXPECT_EQ(VersionField(4, false), "tamsel");
  EXPECT_EQ(VersionField(7, false), "tamsel");
  EXPECT_EQ(VersionField(2, false), "RW5 to GPS vector converter");
  // No version block on this platform, so no size for it.
  EXPECT_EQ(VersionField(0, false), "");
}

TEST(VersionCaption, IsVerAndFileVersion) {
  // The caption has its own short label, unlike the table's "FileVersion: ".
  EXPECT_EQ(VersionCaption(), "Ver: " + VersionField(3, false));
  EXPECT_EQ(VersionField(3, true), "FileVersion: " + VersionField(3, false));
}

// The build's commit as git describes it (a hash or a tag, "-dirty" after changes), or the
// words for a build from sources outside a repository.
TEST(BuildCommit, NamesTheCommitOrSaysItIsUnknown) {
  const std::string commit = BuildCommit();
  EXPECT_TRUE(std::regex_match(commit, std::regex(R"(commit [0-9A-Za-z._-]+|unknown commit)"))) << commit;
  EXPECT_EQ(BuildText(), "Tamsel " + VersionField(3, false) + ", " + commit);
  EXPECT_EQ(VersionText("x").rfind("x (Tamsel) " + VersionField(3, false) + ", " + commit + "\n", 0), 0u);
}

}  // namespace
}  // namespace tamsel
