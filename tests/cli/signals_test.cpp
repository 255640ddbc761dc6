// Ctrl+C, kill and a closed terminal in the middle of a large conversion: the converter
// removes its temporary files and ends with 128 + the signal's number, and the earlier output
// and report are whole.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "run_process.h"
#include "test_data.h"

namespace tamsel {
namespace {

using testing::ReadFile;
using testing::ReadTestData;
using testing::TempDir;
using testing::WriteFile;

// Whether the folder holds a hidden temporary file of the writer's.
bool HasTemporary(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(".")) return true;
  }
  return false;
}

TEST(ConverterSignals, TemporariesRemovedEarlierFilesWhole) {
  TempDir dir;
  std::string input;
  while (input.size() < (std::size_t{200} << 20)) input += ReadTestData("survpc706-g0-g3-vectors.rw5");
  WriteFile(dir / "job.rw5", input);
  input.clear();
  const std::string earlier_output = "earlier output\r\n", earlier_report = "earlier report\n";
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    WriteFile(dir / "job.gps", earlier_output);
    WriteFile(dir / "job.report.txt", earlier_report);
    const std::string converter = std::getenv("TAMSEL_CONVERT");
    const std::string file = dir / "job.rw5";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::execl(converter.c_str(), converter.c_str(), "--report", file.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The signal comes once the output's temporary file is being written.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!HasTemporary(dir.path()) && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(HasTemporary(dir.path())) << "no temporary file seen";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, signal_number);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
    EXPECT_FALSE(HasTemporary(dir.path()));
    EXPECT_EQ(ReadFile(dir / "job.gps"), earlier_output);
    EXPECT_EQ(ReadFile(dir / "job.report.txt"), earlier_report);
  }
}

}  // namespace
}  // namespace tamsel
