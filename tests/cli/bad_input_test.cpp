// The converter on what a data collector, a broken copy or a failing disk can hand it: one
// clear line naming the file and the cause, the right exit status, and the input, an
// existing output and the window's backup copy byte for byte as they were.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "cli/convert_file.h"
#include "run_process.h"
#include "util/errors.h"
#include "util/text_check.h"
#include "util/text_file_testing.h"

namespace tamsel {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;
using testing::ReadFile;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFile;
using namespace std::string_literals;

const std::vector<std::string> kEnv = {"SOURCE_DATE_EPOCH=1471770902", "TZ=UTC", "LC_ALL=C.UTF-8"};
const std::string kOldOutput = "G1 old-output 1 2 3\r\n";
const std::string kBackup = "BP,PN1,LA0.0,LN0.0,EL10.0\r\n";
constexpr uid_t kNobody = 65534;

std::string Converter() { return std::getenv("TAMSEL_CONVERT"); }

// Every entry of a folder: files with their bytes, folders marked as such.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    entries[name] = entry.is_directory() ? "<folder>" : ReadFile(entry.path().string());
  }
  return entries;
}

// A job folder as a surveyor has it: the input, its output from an earlier run and the
// backup copy the window wrote.
struct Job {
  TempDir dir;
  std::string input = dir / "job.rw5";
  std::string output = dir / "job.gps";
  std::string backup = dir / "job.bkk";

  explicit Job(const std::string& input_bytes) {
    WriteFile(input, input_bytes);
    WriteFile(output, kOldOutput);
    WriteFile(backup, kBackup);
  }
};

std::string Header(const std::string& input) {
  return ".GPS WEIGHT COVARIANCE\r\n# Generated from " + input + " at 08/21/16 09:15:02\r\n";
}

TEST(BadInput, ReadableOdditiesConvertAndTouchNothingButTheOutput) {
  struct Case {
    const char* what;
    std::string input;
    std::string expected_after_header;  // empty: only the header is checked
  };
  // Bytes that are not UTF-8 and characters after a closing quote, with their outputs, are
  // rows of the golden table.
  const std::vector<Case> cases = {
      {"an empty file gives the header alone", "", ""},
      // Past the first block a NUL byte is a character of UTF-8 text like any other.
      {"a NUL byte past the first block", std::string(kTextCheckBlock, ' ') + "\r\nx\0y\r\n"s, ""},
      // Windows-1252 text may hold a tab, a form feed and the end-of-file mark.
      {"the controls Windows-1252 text has", "--Caf\xE9\t\f\r\n\x1A", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Job job(c.input);
    const ProcessResult result = RunProcess(Converter(), {job.input}, kEnv);
    EXPECT_EQ(result.status, 0);
    const std::string written = ReadFile(job.output);
    // Neither holds a GNSS record, and the line after the output's says so; the binary bytes'
    // NULs are a warning of their own (odd-text).
    const std::string warnings = c.input.find('\0') == std::string::npos ? "1 warning" : "2 warnings";
    EXPECT_EQ(result.err,
              " Wrote " + std::to_string(std::count(written.begin(), written.end(), '\n')) + " lines to " + job.output +
                  "\n" + job.input + ": 0 bases, 0 rovers, 0 vectors; " + warnings +
                  ": no-gnss-records (--report for details)\n");
    EXPECT_EQ(written.substr(0, Header(job.input).size()), Header(job.input));
    if (c.input.empty() || !c.expected_after_header.empty()) {
      EXPECT_EQ(written.substr(Header(job.input).size()), c.expected_after_header);
    }
    EXPECT_EQ(ReadFile(job.input), c.input);
    EXPECT_EQ(ReadFile(job.backup), kBackup);
    EXPECT_EQ(Snapshot(job.dir.path()).size(), 3u);
  }
}

TEST(BadInput, FiftyMegabyteLineConverts) {
  std::string line = "G0,A1,";
  line.reserve(50 * 1024 * 1024 + 64);
  while (line.size() < 50u * 1024 * 1024) line += "2014-01-02 ";
  Job job(line + "\r\nG2,VX1,VY2,VZ3\r\n");
  const ProcessResult result = RunProcess(Converter(), {job.input}, kEnv);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            " Wrote 4 lines to " + job.output + "\n" + job.input +
                ": 0 bases, 0 rovers, 0 vectors; 1 warning: no-gnss-records (--report for details)\n");
  const std::string written = ReadFile(job.output);
  const std::size_t g0 = Header(job.input).size();
  ASSERT_EQ(written.compare(0, g0, Header(job.input)), 0);
  // Every "-" of the date field became a blank, and the line after it was not lost.
  EXPECT_EQ(written.compare(g0, 20, "G0 'V1 A1 2014 01 02"), 0);
  const std::size_t g0_end = written.find("\r\n", g0);
  // "G0 'V1 " in place of "G0,", the comma a blank, the last field's trailing blank trimmed.
  EXPECT_EQ(g0_end - g0, line.size() + 3);
  EXPECT_EQ(written.find('-', g0), std::string::npos);
  EXPECT_EQ(written.substr(g0_end), "\r\nG2 1 2 3\r\n");
  EXPECT_EQ(ReadFile(job.backup), kBackup);
}

// An input that never ends, or a line longer than any record, stops that file, the next one
// converted all the same; nothing is written for it, on any of its roads: a device, standard
// input read whole, and a regular file read a block at a time.
TEST(BadInput, LineLongerThan64MegabytesStopsThatFile) {
  Job job("GPS,PN1,LA0.0,LN0.0,EL1.0\r\n" + std::string(65u << 20, 'x'));
  TempDir other;
  const std::string next = other / "next.rw5";
  WriteFile(next, "JB,NMnext\r\n");
  const ProcessResult files = RunProcess(Converter(), {"/dev/zero", job.input, next}, kEnv);
  EXPECT_EQ(files.status, 1);
  EXPECT_NE(files.err.find("/dev/zero: line 1 is longer than 64 MB; not an RW5 file\n"), std::string::npos);
  EXPECT_NE(files.err.find(job.input + ": line 2 is longer than 64 MB; not an RW5 file\n"), std::string::npos);
  EXPECT_EQ(files.err.find("bad_alloc"), std::string::npos);
  EXPECT_TRUE(fs::exists(other / "next.gps"));
  EXPECT_EQ(ReadFile(job.output), kOldOutput);

  const ProcessResult piped = RunProcess("/bin/sh", {"-c", "head -c 70000000 /dev/zero | " + Converter() + " -"}, kEnv);
  EXPECT_EQ(piped.status, 1);
  EXPECT_NE(piped.err.find("standard input: line 1 is longer than 64 MB; not an RW5 file\n"), std::string::npos);
}

// A file is converted as it is read, as UTF-8; a byte that is not UTF-8 megabytes in means
// the whole file was Windows-1252 all along. The output is that of the whole file read so,
// and what was logged before the byte is not logged twice.
TEST(BadInput, NonUtf8ByteFarIntoTheFileGivesTheWindows1252Output) {
  std::string body;
  for (int i = 0; i < 40000; ++i) body += "GPS,PN" + std::to_string(i) + ",LA1.0,LN2.0,EL3.0,--caf\xC3\xA9\r\n";
  const std::string early = "G0,A1\r\n";  // logged: too few tokens, line 0
  const std::string late = "GPS,PN9,LA1.0,LN2.0,EL3.0,--Caf\xE9\r\n";
  Job job(early + body + late);
  ASSERT_GT(body.size(), 1u << 20);
  const ProcessResult result = RunProcess(Converter(), {job.input}, kEnv);
  EXPECT_EQ(result.status, 0);
  // The report counts the rovers of the one pass whose output was written.
  EXPECT_EQ(result.err,
            "Ignoring G0; too few tokens on line 0\n Wrote 120,005 lines to " + job.output + "\n" + job.input +
                ": 0 bases, 40001 rovers, 0 vectors; 0 warnings\n");
  const std::string written = ReadFile(job.output);
  // Windows-1252 in, Windows-1252 out: the UTF-8 "é" of the early lines was two characters,
  // each written back as its byte; the late one is the byte it was.
  EXPECT_NE(written.find("C 0 'caf\xC3\xA9\r\n"), std::string::npos);
  EXPECT_EQ(written.substr(written.size() - 11), "C 9 'Caf\xE9\r\n");
  EXPECT_EQ(ReadFile(job.backup), kBackup);
  EXPECT_EQ(Snapshot(job.dir.path()).size(), 3u);
}

// A pipe can be read once only: what its writer sends must all reach the conversion.
TEST(BadInput, PipeInputIsReadWhole) {
  TempDir dir;
  const std::string pipe = dir / "job.rw5";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string input;
  for (int i = 0; i < 30000; ++i) input += "G2,VX" + std::to_string(i) + ",VY2,VZ3\r\n";
  std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << input; });
  ConvertResult result;
  EXPECT_NO_THROW(result = ConvertFile(pipe, ConvertOptions{}, ConvertReport{}, OutputTo::kCaller));
  writer.join();
  EXPECT_EQ(result.input_lines, 30000u);
  EXPECT_EQ(result.output_lines, 30002u);
}

TEST(BadInput, RefusedInputsAndOutputsLeaveEveryFileAsItWas) {
  struct Case {
    const char* what;
    std::string message_path;  // relative to the job folder
    std::string cause;
    std::function<void(const Job&)> prepare;
  };
  std::mt19937 random(1471770902);
  std::string binary(64 * 1024, '\0');
  for (char& byte : binary) byte = static_cast<char>(random());
  binary[0] = 'x';  // not a byte-order mark
  const auto input = [](std::string bytes) {
    return [bytes = std::move(bytes)](const Job& job) { WriteFile(job.input, bytes); };
  };
  const std::string not_text = "not an RW5 text file";
  const std::string lines = "GPS,PN1,LA1.0,LN2.0,EL3.0,--Caf\xE9\r\n";
  const std::vector<Case> cases = {
      {"random binary bytes", "job.rw5", not_text, input(binary)},
      {"a program's start",
       "job.rw5",
       not_text,
       input("\x7F"
             "ELF\x02\x01\x01\0\0\0"s +
             lines)},
      {"a NUL byte at the end of the first block",
       "job.rw5",
       not_text,
       input(std::string(kTextCheckBlock - 1, ' ') + "\0\r\n"s + lines)},
      {"a NUL byte in UTF-8 text", "job.rw5", not_text, input("G2,VX1\0,VY2,VZ3\r\n"s)},
      {"a byte Windows-1252 leaves undefined", "job.rw5", not_text, input(lines + "--\x81\r\n")},
      {"each of the others", "job.rw5", not_text, input(lines + "--\x8D\x8F\x90\x9D\r\n")},
      {"a control byte beside Windows-1252", "job.rw5", not_text, input(lines + "--\x01\r\n")},
      {"an escape far into a Windows-1252 file",
       "job.rw5",
       not_text,
       input(lines + std::string(3 << 20, 'x') + "\x1B\r\n")},
      {"UTF-16 with an odd number of bytes",
       "job.rw5",
       "not a valid UTF-16 text file (odd number of bytes)",
       [](const Job& job) { WriteFile(job.input, "\xFF\xFEG\0P\0S\0,"s); }},
      {"a folder given as input",
       "job.rw5",
       "is a folder",
       [](const Job& job) {
         fs::remove(job.input);
         fs::create_directory(job.input);
       }},
      {"an output name that is an existing folder",
       "job.gps",
       "is a folder",
       [](const Job& job) {
         fs::remove(job.output);
         fs::create_directory(job.output);
         WriteFile(job.output + "/inside.txt", "kept\r\n");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Job job("G2,VX1,VY2,VZ3\r\n");
    c.prepare(job);
    const auto before = Snapshot(job.dir.path());
    const ProcessResult result = RunProcess(Converter(), {job.input}, kEnv);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "tamsel-convert: " + (job.dir / c.message_path) + ": " + c.cause + "\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Snapshot(job.dir.path()), before);
    if (fs::is_directory(job.output)) {
      EXPECT_EQ(ReadFile(job.output + "/inside.txt"), "kept\r\n");
    }
  }
}

// Permission bits do not bind root. As root the converter runs as "nobody" (through
// setpriv), with the job folder handed to that user, so the real refusal is what is tested.
// The program is run from a copy that user can reach, wherever the build tree lies.
class AsOrdinaryUser {
 public:
  AsOrdinaryUser() : root_(::geteuid() == 0) {
    if (!root_) return;
    ::chmod(bin_.path().c_str(), 0755);
    fs::copy_file(Converter(), bin_ / "tamsel-convert");
  }
  bool root() const { return root_; }
  bool Usable() const { return !root_ || fs::exists("/usr/bin/setpriv"); }

  void HandOver(const Job& job) const {
    if (!root_) return;
    for (const std::string& path : {job.dir.path(), job.input, job.output, job.backup}) {
      EXPECT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << path;
    }
  }
  ProcessResult Convert(const std::vector<std::string>& args) const {
    if (!root_) return RunProcess(Converter(), args, kEnv);
    std::vector<std::string> wrapped = {
        "--reuid=65534", "--regid=65534", "--clear-groups", "--", bin_ / "tamsel-convert"};
    wrapped.insert(wrapped.end(), args.begin(), args.end());
    return RunProcess("/usr/bin/setpriv", wrapped, kEnv);
  }

 private:
  bool root_;
  TempDir bin_;
};

bool CannotSwitchUser(const AsOrdinaryUser& user, const ProcessResult& result) {
  return user.root() && result.err.rfind("setpriv", 0) == 0;
}

TEST(BadInput, UnreadableInputIsReportedAndNothingIsWritten) {
  const AsOrdinaryUser user;
  if (!user.Usable()) GTEST_SKIP() << "running as root without setpriv: permission bits cannot be made to bind";
  Job job("G2,VX1,VY2,VZ3\r\n");
  user.HandOver(job);
  ASSERT_EQ(::chmod(job.input.c_str(), 0), 0);
  const auto before = Snapshot(job.dir.path());  // root reads it all the same

  const ProcessResult result = user.Convert({job.input});
  if (CannotSwitchUser(user, result)) GTEST_SKIP() << "root cannot become another user here: " << result.err;
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tamsel-convert: " + job.input + ": Permission denied\n");
  EXPECT_EQ(Snapshot(job.dir.path()), before);
}

TEST(BadInput, UnwritableOutputFolderKeepsTheOldOutput) {
  const AsOrdinaryUser user;
  if (!user.Usable()) GTEST_SKIP() << "running as root without setpriv: permission bits cannot be made to bind";
  Job job("G2,VX1,VY2,VZ3\r\n");
  user.HandOver(job);
  ASSERT_EQ(::chmod(job.dir.path().c_str(), 0555), 0);
  const auto before = Snapshot(job.dir.path());

  const ProcessResult result = user.Convert({job.input});
  ::chmod(job.dir.path().c_str(), 0755);
  if (CannotSwitchUser(user, result)) GTEST_SKIP() << "root cannot become another user here: " << result.err;
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tamsel-convert: " + job.output + ": Permission denied\n");
  EXPECT_EQ(Snapshot(job.dir.path()), before);
}

// Raw data archived read-only: the output on standard output, the reports asked for cannot
// go beside the input, and the refusal, before anything is written, says where they can.
TEST(BadInput, ReportsBesideAReadOnlyInputNameAnotherFolder) {
  const AsOrdinaryUser user;
  if (!user.Usable()) GTEST_SKIP() << "running as root without setpriv: permission bits cannot be made to bind";
  Job job("G2,VX1,VY2,VZ3\r\n");
  TempDir reports;
  user.HandOver(job);
  if (user.root()) {
    ASSERT_EQ(::chown(reports.path().c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(job.dir.path().c_str(), 0555), 0);
  const auto before = Snapshot(job.dir.path());

  const ProcessResult refused = user.Convert({"--stdout", "--report", job.input});
  const ProcessResult elsewhere = user.Convert({"--stdout", "--report", "--output-dir", reports.path(), job.input});
  ::chmod(job.dir.path().c_str(), 0755);
  if (CannotSwitchUser(user, refused)) GTEST_SKIP() << "root cannot become another user here: " << refused.err;
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "tamsel-convert: " + (job.dir / "job.report.txt") +
                ": its folder cannot be written (Permission denied); name another for the reports with "
                "--output-dir DIR\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
  EXPECT_EQ(elsewhere.out.rfind(".GPS WEIGHT COVARIANCE\r\n", 0), 0u);
  EXPECT_TRUE(fs::exists(reports / "job.report.txt"));
  EXPECT_EQ(Snapshot(job.dir.path()), before);
}

// A disk that fills while the output is written, through the writer's failure seam: the
// converter's own code, in this process, from the first block to the last.
TEST(BadInput, FullDiskWhileWritingKeepsTheOldOutput) {
  std::string input;
  for (int i = 0; i < 60000; ++i) input += "G1,BP1,PN" + std::to_string(i) + ",DX1.000,DY2.000,DZ3.000\r\n";
  Job job(input);
  const auto before = Snapshot(job.dir.path());
  // Failing in the first block, at the end, and in a block written while the pass goes on.
  for (const std::size_t bytes_before_failure :
       {std::size_t{0}, std::size_t{1000}, std::size_t{1} << 19, std::size_t{3} << 19}) {
    SCOPED_TRACE(bytes_before_failure);
    SetWriteFailureForTesting(bytes_before_failure);
    try {
      ConvertFile(job.input, ConvertOptions{}, ConvertReport{});
      ADD_FAILURE() << "the failing write was not reported";
    } catch (const FileError& error) {
      EXPECT_EQ(std::string(error.what()), job.output + ": No space left on device");
    }
    SetWriteFailureForTesting(std::nullopt);
    EXPECT_TRUE(Snapshot(job.dir.path()) == before) << "the folder changed";  // megabytes: no diff
  }
  // The same folder converts once the disk has room again.
  EXPECT_NO_THROW(ConvertFile(job.input, ConvertOptions{}, ConvertReport{}));
  EXPECT_GT(ReadFile(job.output).size(), input.size());
}

// The same failure in the converter program itself: a file-size limit makes a write fail
// part way, as a full disk does, with the signal it would send ignored.
TEST(BadInput, WriteFailingPartWayInTheProgramKeepsTheOldOutput) {
  if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "prlimit is not installed";
  std::string input;
  for (int i = 0; i < 60000; ++i) input += "G2,VX" + std::to_string(i) + ",VY0.000002,VZ0.000003\r\n";
  Job job(input);
  const auto before = Snapshot(job.dir.path());

  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);  // inherited through exec: the write fails instead
  const ProcessResult result = RunProcess("/usr/bin/prlimit", {"--fsize=1500000", "--", Converter(), job.input}, kEnv);
  sigaction(SIGXFSZ, &old, nullptr);

  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "tamsel-convert: " + job.output + ": File too large\n");
  EXPECT_EQ(Snapshot(job.dir.path()), before);
}

}  // namespace
}  // namespace tamsel
