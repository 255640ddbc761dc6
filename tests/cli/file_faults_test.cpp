// A conversion's files under fault injection: every create, write, flush and rename of the
// output and the two reports fails in turn; each time the run names the file and the cause,
// the earlier output and reports are whole and no temporary file is left.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "cli/convert_run.h"
#include "run_process.h"
#include "test_data.h"
#include "util/errors.h"
#include "util/file_descriptor.h"
#include "util/text_file_testing.h"

namespace tamsel {
namespace {

using testing::ReadFile;
using testing::ReadTestData;
using testing::TempDir;
using testing::WriteFile;

std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = ReadFile(entry.path().string());
  }
  return files;
}

TEST(ConversionFaults, EveryStepOfEveryFileFailsInTurn) {
  ::setenv("SOURCE_DATE_EPOCH", "1471770902", 1);  // the same bytes from every run
  TempDir dir;
  // Large enough that the output goes to its file in several blocks.
  std::string input;
  while (input.size() < (std::size_t{3} << 20)) input += ReadTestData("survpc706-g0-g3-vectors.rw5");
  WriteFile(dir / "job.rw5", input);
  WriteFile(dir / "job.gps", "earlier output\r\n");
  WriteFile(dir / "job.report.txt", "earlier report\n");
  WriteFile(dir / "job.report.json", "{}\n");
  const auto before = Snapshot(dir.path());
  const std::vector<std::string> files = {dir / "job.gps", dir / "job.report.txt", dir / "job.report.json"};

  ConvertOptions options;
  options.report_text = options.report_json = true;
  const std::string inputs[] = {dir / "job.rw5"};
  const auto run = [&] {
    std::vector<PlannedWrite> earlier;
    ConvertAndWrite(dir / "job.rw5", inputs, earlier, options, {}, OutputTo::kFile);
  };

  FailFileStepForTesting(FileStep::kWrite, 0, 0);
  run();
  const auto written = Snapshot(dir.path());
  for (const std::string& file : files)
    EXPECT_NE(written.at(std::filesystem::path(file).filename()), before.at(std::filesystem::path(file).filename()));
  std::map<FileStep, int> steps;
  for (const FileStep step : kFileSteps) steps[step] = FileStepsForTesting(step);
  EXPECT_GE(steps[FileStep::kWrite], 3);  // the output's blocks and the two reports
  EXPECT_EQ(steps[FileStep::kRename], 3);

  std::set<std::string> named;
  for (const FileStep step : kFileSteps) {
    for (int nth = 1; nth <= steps[step]; ++nth) {
      SCOPED_TRACE(std::to_string(static_cast<int>(step)) + " " + std::to_string(nth));
      for (const auto& [name, bytes] : before) WriteFile(dir / name, bytes);
      const int error = nth % 2 ? EIO : ENOSPC;
      FailFileStepForTesting(step, nth, error);
      try {
        run();
        ADD_FAILURE() << "no failure";
      } catch (const Error& e) {
        const std::string what = e.what();
        const auto file = std::find_if(
            files.begin(), files.end(), [&](const std::string& f) { return what == f + ": " + ErrnoText(error); });
        EXPECT_NE(file, files.end()) << what;
        if (file != files.end()) named.insert(*file);
      }
      FailFileStepForTesting(step, 0, 0);
      EXPECT_EQ(Snapshot(dir.path()), before);
    }
  }
  EXPECT_EQ(named.size(), files.size());  // each file's failures were its own
  // The run unharmed by the failures before it.
  run();
  EXPECT_EQ(Snapshot(dir.path()), written);
}

}  // namespace
}  // namespace tamsel
