// The rule that keeps a run off its input, the input's backup and its own other files.
#include "util/write_clash.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "temp_folder.h"
#include "util/paths.h"

namespace tamsel {
namespace {

// Checks the clash rule in three layers. The first test compares pairs of paths as plain text,
// with no file behind them. The second hands in ready-made records and compares the whole refusal
// text, or its absence. The last makes real files and links in a temporary folder, because there
// the answer depends on where a path leads.
TEST(SameRunFile, FolderAndNameExactTheExtensionInAnyCase) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"/job/a.bkk", "/job/a.bkk", true},
      {"/job/a.bkk", "/job/a.BKK", true},
      {"/job/a.report.txt", "/job/a.report.TXT", true},
      {"/job/a.rw5", "/job/A.rw5", false},  // names differ in case: two files
      {"/job/a.report.txt", "/job/a.REPORT.txt", false},
      {"/job/a.gps", "/other/a.gps", false},
      {"/job/a", "/job/a", true},  // no extension at all
      {"/job/a", "/job/a.", false},
      {"/job/a.gps", "/job/a.gpsx", false},
      {"/job.d/a", "/job.D/a", false},  // a dot in the folder is no extension
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameRunFile(c.a, c.b), c.same) << c.a << " " << c.b;
    // The swapped order must agree, so a rule that looks at the extension of just one side fails
    // here.
    EXPECT_EQ(SameRunFile(c.b, c.a), c.same) << c.b << " " << c.a;
  }
}

TEST(WriteClash, NamesTheWriteAndWhatItWouldReplace) {
  // The first string is the name the message shows, the second the path compared, the third the
  // role. So "../j/job.rw5" is refused for its path /j/job.rw5, yet is quoted as given.
  const RunFile kept[] = {{"job.rw5", "/j/job.rw5", "the input"}, {"job.bkk", "/j/job.bkk", "the input's backup"}};
  const struct {
    // Writes are also held against each other: in the fourth case neither kept file is hit, and
    // the later write, the report, is the one refused.
    std::vector<RunFile> writes;
    std::optional<std::string> refusal;
  } cases[] = {
      {{{"job.gps", "/j/job.gps", "the output"}, {"job.report.txt", "/j/job.report.txt", "the report"}}, std::nullopt},
      {{{"job.BKK", "/j/job.BKK", "the output"}},
       "job.BKK: the output would be written over the input's backup job.bkk; nothing written"},
      {{{"../j/job.rw5", "/j/job.rw5", "the plan"}},
       "../j/job.rw5: the plan would be written over the input job.rw5; nothing written"},
      {{{"job.report.txt", "/j/job.report.txt", "the output"}, {"job.report.txt", "/j/job.report.txt", "the report"}},
       "job.report.txt: the report would be written over the output job.report.txt; nothing written"},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(WriteClash(kept, c.writes), c.refusal);
}

TEST(WriteClash, PathsAreComparedWhereTheWritesLand) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  std::filesystem::create_directory(folder / "sub");
  std::ofstream(folder / "job.rw5") << "x";
  std::filesystem::create_symlink("job.rw5", folder / "alias.svg");
  std::filesystem::create_symlink("job.bkk", folder / "dangling.gps");  // the backup not yet made
  // Leads back to the folder itself, so sub/up/job.BKK lands beside job.rw5 and meets job.bkk,
  // differing only in the extension's case.
  std::filesystem::create_symlink(folder.path(), folder / "sub/up");
  // Only the input is listed; the refusals for job.bkk show that its backup is worked out from it.
  const std::string inputs[] = {folder / "job.rw5"};
  const struct {
    std::string write;
    bool refused;
  } cases[] = {
      {folder / "job.gps", false},
      {folder / "alias.svg", true},       // a link to the input
      {folder / "dangling.gps", true},    // a link to where the backup will be
      {folder / "sub/up/job.BKK", true},  // through a linked folder
      {folder / "sub/../job.rw5", true},
      {folder / "sub/job.rw5", false},
  };
  for (const auto& c : cases) {
    const PlannedWrite writes[] = {{c.write, "the output"}};
    EXPECT_EQ(RunWriteClash(inputs, writes).has_value(), c.refused) << c.write;
  }
  EXPECT_EQ(ResolvedWritePath(folder / "dangling.gps"), ResolvedWritePath(folder / "job.bkk"));
  EXPECT_EQ(OutputClash(folder / "job.rw5", folder / "job.bkk"),
            folder / "job.bkk" + ": the output would be written over the input's backup " + (folder / "job.bkk") +
                "; nothing written");
}

}  // namespace
}  // namespace tamsel
