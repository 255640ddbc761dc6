// File-name rules, the settings folder and the exists test.
#include "util/paths.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "scoped_env.h"
#include "temp_folder.h"

namespace tamsel {
namespace {

// Checks the path helpers in two ways: most tests compare text with text, while the exists test
// builds files, folders and links in a temporary folder and the settings test swaps environment
// variables. Cases mostly stand in tables of input and expected result, and the path or variables
// are printed on failure so that a failing row can be found.
struct NameCase {
  std::string path;
  std::string ext;
  std::string folder;
  std::string name;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NameCase; without it a failing case would be printed as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class FileNameParts : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameParts, SplitAtLastSlashAndDot) {
  EXPECT_EQ(ExtractFileExt(GetParam().path), GetParam().ext);
  EXPECT_EQ(ExtractFilePath(GetParam().path), GetParam().folder);
  EXPECT_EQ(ExtractFileName(GetParam().path), GetParam().name);
}

// Only "/" parts folder from name, so "c:site1" and "a\\b.rw5" have no folder. A dot counts only
// after the last slash: "/jobs.2016/site1" has no extension. In each row folder plus name gives
// back the path.
INSTANTIATE_TEST_SUITE_P(Cases, FileNameParts,
                         ::testing::Values(NameCase{"/jobs/site1.rw5", ".rw5", "/jobs/", "site1.rw5"},
                                           NameCase{"/jobs.2016/site1", "", "/jobs.2016/", "site1"},
                                           NameCase{"site1.tar.RW5", ".RW5", "", "site1.tar.RW5"},
                                           NameCase{"/jobs/site1.", ".", "/jobs/", "site1."},
                                           NameCase{"/jobs/", "", "/jobs/", ""}, NameCase{"c:site1", "", "", "c:site1"},
                                           NameCase{"a\\b.rw5", ".rw5", "", "a\\b.rw5"}, NameCase{"", "", "", ""}));

// No dot is supplied for the new extension: "gps" turns "site1.rw5" into "site1gps".
TEST(ChangeFileExt, CutsOldExtensionAndAppendsNewUnchanged) {
  const struct {
    std::string path;
    std::string ext;
    std::string result;
  } cases[] = {{"/jobs/site1.rw5", "gps", "/jobs/site1gps"},
               {"/jobs/site1.rw5", ".gps", "/jobs/site1.gps"},
               {"/jobs/site1.rw5", "", "/jobs/site1"},
               {"/jobs.2016/site1", ".bkk", "/jobs.2016/site1.bkk"},
               {"/jobs/old.bkk", ".bkk", "/jobs/old.bkk"},
               {"/jobs/a.b.rw5", ".gps", "/jobs/a.b.gps"}};
  for (const auto& c : cases) EXPECT_EQ(ChangeFileExt(c.path, c.ext), c.result) << c.path;
}

TEST(WithTrailingSlash, AppendsSlashUnlessThere) {
  EXPECT_EQ(WithTrailingSlash("/data"), "/data/");
  EXPECT_EQ(WithTrailingSlash("/data/"), "/data/");
  EXPECT_EQ(WithTrailingSlash("C:\\Data\\"), "C:\\Data\\/");
  // An empty path stays empty, since a lone "/" would name the root folder.
  EXPECT_EQ(WithTrailingSlash(""), "");
}

TEST(ExpandFileName, MakesAbsoluteByText) {
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(ExpandFileName("/jobs/site1.rw5"), "/jobs/site1.rw5");
  EXPECT_EQ(ExpandFileName("site1.rw5"), cwd + "/site1.rw5");
  // "." is dropped, "a/.." cancels out and "//" becomes one slash. No folder "a" is created here,
  // so the result rests on the text alone.
  EXPECT_EQ(ExpandFileName("./a/../b//site1.rw5"), cwd + "/b/site1.rw5");
  // A ".." that would climb above the root is dropped.
  EXPECT_EQ(ExpandFileName("/jobs/../../x"), "/x");
  EXPECT_EQ(ExpandFileName("/jobs/sub/"), "/jobs/sub/");
  EXPECT_EQ(ExpandFileName("/jobs/sub/.."), "/jobs/");
  EXPECT_EQ(ExpandFileName(""), "");
}

// An empty or relative XDG_CONFIG_HOME counts as unset and HOME with ".config/" takes over; with
// neither usable the result is empty.
TEST(SettingsFolder, FromXdgConfigHomeElseHome) {
  const struct {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string folder;
  } cases[] = {{"/tmp/cfg", "/home/u", "/tmp/cfg/"},
               {"/tmp/cfg/", std::nullopt, "/tmp/cfg/"},
               {std::nullopt, "/home/u", "/home/u/.config/"},
               {"", "/home/u/", "/home/u/.config/"},
               {"relative/cfg", "/home/u", "/home/u/.config/"},
               {std::nullopt, std::nullopt, ""},
               {std::nullopt, "", ""}};
  for (const auto& c : cases) {
    // Both variables are set or removed for each row, so the settings of whoever runs the tests
    // cannot leak in. They are restored before the next row, so a folder remembered from an
    // earlier call would fail here.
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(SettingsFolder(), c.folder) << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
}

TEST(FileExistsSafe, OnlyExistingRegularFiles) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  // The unnamed stream closes at the end of this statement, so the file is complete before it is
  // tested.
  std::ofstream(folder / "site1.rw5") << "BP";
  std::filesystem::create_directory(folder / "sub");
  // A link's target is resolved from the link's own folder, so the bare name is enough.
  std::filesystem::create_symlink("site1.rw5", folder / "to-file");
  std::filesystem::create_symlink("gone.rw5", folder / "dangling");
  std::filesystem::create_symlink("sub", folder / "to-folder");
  const std::string relative =
      std::filesystem::relative(folder / "site1.rw5", std::filesystem::current_path()).string();
  ASSERT_NE(relative.front(), '/');

  // Links are followed: the answer depends on what they lead to. The length 5 in the last row
  // keeps the zero byte and "etc" in the string; without it the path would end at "/".
  const struct {
    std::string path;
    bool exists;
  } cases[] = {{folder / "site1.rw5", true},
               {relative, true},
               {folder / "to-file", true},
               {"", false},
               {folder.path(), false},
               {folder / "sub", false},
               {folder / "missing.rw5", false},
               {folder / "dangling", false},
               {folder / "to-folder", false},
               {folder / "site1.rw5/x", false},
               {std::string("/\0etc", 5), false}};
  for (const auto& c : cases) EXPECT_EQ(FileExistsSafe(c.path), c.exists) << c.path;
}

TEST(ExecutablePath, NamesThisTestProgram) {
  const std::string path = ExecutablePath();
  // Stops the test here, because front() on an empty string is undefined.
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_TRUE(FileExistsSafe(path));
  // Tied to the name of the built test program; renaming that means changing this too.
  EXPECT_EQ(ExtractFileName(path), "util_tests");
}

}  // namespace
}  // namespace tamsel
