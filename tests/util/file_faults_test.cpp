// Every step of writing a file made to fail in turn, as SQLite's I/O-error tests do: each
// time the failure names the file and the cause, the earlier files are whole and no
// temporary file is left. And the files no write may replace.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "temp_folder.h"
#include "util/atomic_file.h"
#include "util/errors.h"
#include "util/file_descriptor.h"
#include "util/file_group.h"
#include "util/settings_file.h"
#include "util/text_file_testing.h"

namespace tamsel {
namespace {

struct Entry {
  std::string bytes;
  mode_t mode = 0;
  bool operator==(const Entry&) const = default;
};
using Folder = std::map<std::string, Entry>;

void PrintTo(const Entry& entry, std::ostream* out) {
  *out << std::oct << entry.mode << std::dec << " " << entry.bytes.size() << " bytes";
}

Folder Snapshot(const std::string& folder) {
  Folder entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    std::ostringstream bytes;
    if (S_ISREG(st.st_mode)) bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    entries[entry.path().filename().string()] = {bytes.str(), st.st_mode};
  }
  return entries;
}

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

const char* StepName(FileStep step) {
  switch (step) {
    case FileStep::kCreate:
      return "create";
    case FileStep::kWrite:
      return "write";
    case FileStep::kFlush:
      return "flush";
    case FileStep::kRename:
      return "rename";
  }
  return "?";
}

class FileFaults : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.ok()); }
  void TearDown() override { FailFileStepForTesting(FileStep::kWrite, 0, 0); }

  // Runs write once to count its steps, then again with each step of each kind failing in
  // turn (EIO, ENOSPC by turns), from the folder as it was before; each failure must name
  // one of the files and the cause and leave the folder as it was.
  template <class Write>
  void EveryStepFails(const Folder& before, const std::vector<std::string>& names, Write write) {
    FailFileStepForTesting(FileStep::kWrite, 0, 0);
    write();
    std::map<FileStep, int> steps;
    for (const FileStep step : kFileSteps) steps[step] = FileStepsForTesting(step);
    ASSERT_GT(steps[FileStep::kRename], 0);
    const Folder after = Snapshot(folder_.path());
    int failures = 0;
    for (const FileStep step : kFileSteps) {
      for (int nth = 1; nth <= steps[step]; ++nth) {
        SCOPED_TRACE(std::string(StepName(step)) + " " + std::to_string(nth));
        Restore(before);
        const int error = nth % 2 ? EIO : ENOSPC;
        FailFileStepForTesting(step, nth, error);
        try {
          write();
          ADD_FAILURE() << "no failure reported";
        } catch (const Error& e) {
          const std::string what = e.what();
          const bool names_one = std::any_of(
              names.begin(), names.end(), [&](const std::string& n) { return what == n + ": " + ErrnoText(error); });
          EXPECT_TRUE(names_one) << what;
          ++failures;
        }
        FailFileStepForTesting(step, 0, 0);
        EXPECT_EQ(Snapshot(folder_.path()), before);
      }
    }
    EXPECT_GE(failures, 4);
    // Without a fault the writes give what they gave the first time.
    Restore(before);
    write();
    EXPECT_EQ(Snapshot(folder_.path()), after);
  }

  void Restore(const Folder& state) {
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) std::filesystem::remove_all(entry);
    for (const auto& [name, entry] : state) {
      Put(folder_ / name, entry.bytes);
      ::chmod((folder_ / name).c_str(), entry.mode & 07777);
    }
  }

  TempFolder folder_;
};

TEST_F(FileFaults, OneFile) {
  Put(folder_ / "site.gps", "old output\r\n");
  ::chmod((folder_ / "site.gps").c_str(), 0640);
  const std::string big(3'000'000, 'g');  // three pieces of a megabyte and one more
  EveryStepFails(Snapshot(folder_.path()), {folder_ / "site.gps"}, [&] {
    const std::string_view pieces[] = {big, "\r\n"};
    WriteFileAtomically(folder_ / "site.gps", pieces);
  });
}

TEST_F(FileFaults, FilesReplacedTogetherOrNotAtAll) {
  // Two earlier files and a new one: a failure at the last rename must put the first two back.
  Put(folder_ / "site.gps", "old output\r\n");
  Put(folder_ / "site.report.txt", "old report\n");
  const std::vector<std::string> names = {
      folder_ / "site.gps", folder_ / "site.report.txt", folder_ / "site.report.json"};
  EveryStepFails(Snapshot(folder_.path()), names, [&] {
    FileGroup files;
    for (const std::string& name : names) files.Add(name).Write("new " + name);
    files.Commit();
  });
  EXPECT_EQ(Snapshot(folder_.path()).at("site.gps").bytes, "new " + names[0]);
}

TEST_F(FileFaults, SettingsFile) {
  Put(folder_ / "Tamsel.ini", "[OPTIONS]\nDATUM=1\n; a note of the user's\n");
  EveryStepFails(
      Snapshot(folder_.path()), {folder_ / "Tamsel.ini"}, [&] { WriteOptions(folder_ / "Tamsel.ini", Options{}); });
}

TEST_F(FileFaults, ReadOnlyFilesAreNotReplacedEvenByRoot) {
  for (const mode_t mode : {0444, 0400, 0000}) {
    SCOPED_TRACE(mode);
    Put(folder_ / "site.gps", "kept");
    ::chmod((folder_ / "site.gps").c_str(), mode);
    const Folder before = Snapshot(folder_.path());
    try {
      WriteFileAtomically(folder_ / "site.gps", "new");
      ADD_FAILURE() << "replaced";
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), folder_ / "site.gps" + ": read-only, not replaced");
    }
    {
      // In a group the refusal comes before anything is written, and the group leaves nothing.
      FileGroup files;
      files.Add(folder_ / "other.gps").Write("x");
      EXPECT_THROW(files.Add(folder_ / "site.gps"), FileError);
    }
    EXPECT_THROW(CheckMayReplace(folder_ / "site.gps"), FileError);
    EXPECT_EQ(Snapshot(folder_.path()), before);
    ::chmod((folder_ / "site.gps").c_str(), 0644);
  }
}

TEST_F(FileFaults, DanglingLinkIsWrittenAtItsTarget) {
  std::filesystem::create_directory(folder_ / "jobs");
  std::filesystem::create_symlink("jobs/real.gps", folder_ / "link.gps");
  WriteFileAtomically(folder_ / "link.gps", "new");
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "link.gps"));
  std::ifstream in(folder_ / "jobs/real.gps");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / "jobs"), {}), 1);
}

}  // namespace
}  // namespace tamsel
