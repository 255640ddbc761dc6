// The command-line converter as a user runs it: outputs, messages and exit statuses.
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "run_process.h"
#include "test_data.h"
#include "util/version.h"

namespace tamsel {
namespace {

using testing::ReadFile;
using testing::ReadTestData;
using testing::RunProcess;
using testing::TempDir;
using testing::WriteFile;

// Each test writes its input into a fresh temporary folder, runs the converter program there as a
// child process, then checks exit status, messages and resulting files. The program's path comes
// from the TAMSEL_CONVERT environment variable, so whatever starts the tests has to set it. Most
// runs get their environment from Env, which pins the clock, and those sensitive to the locale
// also pass kNoLocale. Many expected texts, such as line counts and warning totals, follow from
// the test data files and change with them.
std::string Converter() { return std::getenv("TAMSEL_CONVERT"); }

// A fixed moment and a plain date text, so that outputs compare byte for byte.
const std::vector<std::string> kFixedTime = {"SOURCE_DATE_EPOCH=1471770902", "TZ=UTC", "LC_TIME=C.UTF-8"};
// LC_ALL and LC_NUMERIC both take precedence over LANG, so a value inherited from the developer's
// shell would decide the number format whatever LANG a test sets. These are names without values,
// and go to RunProcess apart from the settings.
const std::vector<std::string> kNoLocale = {"LC_ALL", "LANG", "LC_NUMERIC"};

// Copies the fixed settings and appends the test's own, so the shared constant stays as it is
// between tests. Env({}) gives the fixed settings alone.
std::vector<std::string> Env(std::initializer_list<std::string> more) {
  std::vector<std::string> env = kFixedTime;
  env.insert(env.end(), more);
  return env;
}

// Both runs write the same a.gps, so the first output has to be read into memory before the second
// run replaces it.
TEST(Converter, CommaDecimalLocaleGivesTheSameBytes) {
  TempDir dir;
  const std::string input = ReadTestData("worked-example.rw5") + ReadTestData("stations-and-heights.rw5");
  WriteFile(dir / "a.rw5", input);
  // The extra sections are switched on so that the numbers printed in them are compared across
  // locales too.
  const std::vector<std::string> all = {"--debug", "--keep-stats", "--summary", dir / "a.rw5"};
  ASSERT_EQ(RunProcess(Converter(), all, Env({"LANG=C.UTF-8"}), kNoLocale).status, 0);
  const std::string english = ReadFile(dir / "a.gps");
  ASSERT_EQ(RunProcess(Converter(), all, Env({"LANG=de_DE.UTF-8"}), kNoLocale).status, 0);
  EXPECT_EQ(ReadFile(dir / "a.gps"), english);
  // Equality alone would also hold if both outputs had decimal commas; this line pins the decimal
  // point itself.
  EXPECT_NE(english.find("G1 1-2 3.50000 0.00000 0.00000"), std::string::npos);
}

// Guards against state carried from one file to the next within a process. The joint run comes
// first and its outputs are kept in memory, because the separate runs write to the same names.
TEST(Converter, FilesConvertedTogetherMatchEachAlone) {
  TempDir dir;
  WriteFile(dir / "one.rw5", ReadTestData("stations-and-heights.rw5"));
  // Vectors before their station records: they must not pick up the first file's points.
  WriteFile(dir / "two.rw5", "G1,BP1,PN2,DX1,DY2,DZ3\r\nLS,HR2.5\r\n" + ReadTestData("worked-example.rw5"));
  const std::vector<std::string> options = {"--debug", "--summary"};
  auto args = options;
  args.insert(args.end(), {dir / "one.rw5", dir / "two.rw5"});
  ASSERT_EQ(RunProcess(Converter(), args, Env({})).status, 0);
  const std::string together_one = ReadFile(dir / "one.gps");
  const std::string together_two = ReadFile(dir / "two.gps");
  // One process for each file, in the opposite order to the joint run, so neither the order nor an
  // earlier file can account for a match.
  for (const char* name : {"two.rw5", "one.rw5"}) {
    auto alone = options;
    alone.push_back(dir / name);
    ASSERT_EQ(RunProcess(Converter(), alone, Env({})).status, 0);
  }
  EXPECT_EQ(ReadFile(dir / "one.gps"), together_one);
  EXPECT_EQ(ReadFile(dir / "two.gps"), together_two);
}

TEST(Converter, OptionsShapeTheOutput) {
  TempDir dir;
  WriteFile(dir / "site.RW5", ReadTestData("worked-example.rw5"));
  // The extension is given with blanks around it and a capital letter; the output is still
  // site.txt, so it is trimmed and put in lower case. The input's own name keeps its capitals in
  // the messages.
  auto result = RunProcess(Converter(),
                           {"--no-weight-line", "--datum", "GRS80", "--ext", " .Txt ", dir / "site.RW5"},
                           Env({"LANG=C.UTF-8"}),
                           kNoLocale);
  EXPECT_EQ(result.status, 0);
  // The same data gives 13 lines in the tests that leave the options alone; here it is 12, because
  // --no-weight-line drops the first header line.
  EXPECT_EQ(
      result.err,
      " Wrote 12 lines to " + (dir / "site.txt") + "\n" + (dir / "site.RW5") +
          ": 1 base, 1 rover, 2 vectors; 3 warnings; flagged: 1 repeat group, 1 vector check (--report for details)\n");
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
  // "# Generated from" line is first only when the weight line is gone.
  EXPECT_EQ(ReadFile(dir / "site.txt").rfind("# Generated from", 0), 0u);

  // On the command line "gps" means ".gps".
  result = RunProcess(Converter(), {"--ext", "gps", dir / "site.RW5"}, Env({}));
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "site.gps"));
  EXPECT_FALSE(std::filesystem::exists(dir / "sitegps"));
}

// Derived vectors come only when asked for, and add only their blocks.
TEST(Converter, VectorsFromPositionsOnlyWhenAsked) {
  TempDir dir;
  WriteFile(dir / "site.rw5", ReadTestData("survce605-single-epoch-stats.rw5"));
  const auto plain = RunProcess(Converter(), {"--stdout", dir / "site.rw5"}, Env({}));
  const auto derived = RunProcess(Converter(), {"--stdout", "--vectors-from-positions", dir / "site.rw5"}, Env({}));
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(derived.status, 0);
  // Each derived block: its comment, G0, G1, G2 and G3, the lines that begin so.
  std::string without_blocks;
  std::size_t blocks = 0, from = 0;
  while (from < derived.out.size()) {
    // The end is one past the newline, so each line keeps its own line ending and the lines put
    // back together can be compared byte for byte with the plain output.
    const std::size_t end = derived.out.find('\n', from) + 1;
    const std::string line = derived.out.substr(from, end - from);
    from = end;
    // Only the opening comment of a block is counted, by its longer text; the filter below uses a
    // shorter prefix and drops each comment that starts with "# Vector derived".
    if (line.rfind("# Vector derived from the base and rover positions", 0) == 0) ++blocks;
    if (line.rfind("# Vector derived", 0) == 0 || line.rfind("G0 'Derived ", 0) == 0 || line.rfind("G1 ", 0) == 0 ||
        line.rfind("G2 ", 0) == 0 || line.rfind("G3 ", 0) == 0) {
      continue;
    }
    without_blocks += line;
  }
  // The number of blocks belongs to this data file. Without it the comparison below would also
  // pass if the option added nothing at all.
  EXPECT_EQ(blocks, 24u);
  // The filter runs on the derived output only. A G1, G2 or G3 line in the plain output would
  // therefore break this equality, so the data file has to be one that gives none.
  EXPECT_EQ(without_blocks, plain.out);
  EXPECT_EQ(plain.out.find("Derived"), std::string::npos);
}

// An occupation that reports no precision takes the default, which the command line may set.
TEST(Converter, DefaultPrecisionOfDerivedVectors) {
  TempDir dir;
  WriteFile(dir / "site.rw5",
            "BP,PN1,LA45.0000000,LN7.0000000,EL300.0\r\nGPS,PN2,LA45.0010000,LN7.0010000,EL301.0\r\n");
  // The pair is accepted with a blank in front and another after the comma, and is reported with
  // three decimals: " 0.03, 0.05" becomes 0.030 m and 0.050 m.
  const auto given =
      RunProcess(Converter(),
                 {"--stdout", "--vectors-from-positions", "--default-precision", " 0.03, 0.05", dir / "site.rw5"},
                 Env({}));
  ASSERT_EQ(given.status, 0) << given.err;
  EXPECT_NE(
      given.out.find("\r\n# No precision in the occupation's statistics: 0.030 m horizontal, 0.050 m vertical\r\n"),
      std::string::npos)
      << given.out;
  const auto standard = RunProcess(Converter(), {"--stdout", "--vectors-from-positions", dir / "site.rw5"}, Env({}));
  EXPECT_NE(standard.out.find("statistics: 0.010 m horizontal, 0.020 m vertical\r\n"), std::string::npos);
}

// The precision model's options, from the command line and from the window's settings: its
// line after the header, and a term that does not read refused with its cause.
TEST(Converter, PrecisionModelOptions) {
  TempDir dir;
  WriteFile(dir / "site.rw5", ReadTestData("worked-example.rw5"));
  const auto scaled = RunProcess(Converter(), {"--stdout", "--scale", "2", "--ppm", "1,2", dir / "site.rw5"}, Env({}));
  ASSERT_EQ(scaled.status, 0) << scaled.err;
  EXPECT_NE(scaled.out.find("\r\n# Precision model: the given standard deviations times 2; plus 1 ppm horizontal, "
                            "2 ppm vertical of the length\r\n"),
            std::string::npos)
      << scaled.out;

  // One number where a pair is needed is a usage error, status 2, not the status 1 of a file that
  // fails to convert.
  const auto bad = RunProcess(Converter(), {"--stdout", "--centring", "0.003", dir / "site.rw5"}, Env({}));
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--centring 0.003: two lengths in metres"), std::string::npos) << bad.err;

  // Pointing XDG_CONFIG_HOME at a folder of the test's own makes --settings read this Tamsel.ini
  // and not the one of whoever runs the tests.
  std::filesystem::create_directories(dir / "config");
  WriteFile(dir / "config/Tamsel.ini", "[OPTIONS]\nFloor=0.005;0.010\n");
  const auto saved = RunProcess(Converter(),
                                {"--stdout", "--settings", dir / "site.rw5"},
                                Env({"XDG_CONFIG_HOME=" + std::string(dir / "config")}));
  // The pair is split by a semicolon, where --ppm above took a comma. The message names the
  // settings file and the term, since no option on the command line is to blame.
  EXPECT_EQ(saved.status, 2);
  EXPECT_NE(saved.err.find("Tamsel.ini: the precision model's floor 0.005;0.010: two lengths"), std::string::npos)
      << saved.err;
}

// Four inputs fail in different ways before the good one, which comes last so that its conversion
// shows the run went on. The messages are compared as one text, so their order has to be that of
// the arguments.
TEST(Converter, EachFailureIsOneLineAndTheOtherFilesGoOn) {
  TempDir dir;
  WriteFile(dir / "good.rw5", ReadTestData("worked-example.rw5"));
  WriteFile(dir / "same.gps", "x\r\n");
  std::filesystem::create_directory(dir / "folder.rw5");
  std::filesystem::create_directory(dir / "blocked.gps");  // the output name is a folder
  WriteFile(dir / "blocked.rw5", "G2,VX1\r\n");
  const auto result = RunProcess(Converter(),
                                 {dir / "missing.rw5",
                                  dir / "folder.rw5",
                                  "--ext",
                                  ".GPS",
                                  dir / "same.gps",
                                  dir / "blocked.rw5",
                                  dir / "good.rw5"},
                                 Env({"LANG=C.UTF-8"}),
                                 kNoLocale);
  // One failed file is enough for status 1, even though another was converted.
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(
      result.err,
      "tamsel-convert: " + (dir / "missing.rw5") + ": No such file or directory\ntamsel-convert: " +
          (dir / "folder.rw5") + ": is a folder\ntamsel-convert: " + (dir / "same.gps") +
          ": the output extension .gps is the input's own; nothing written\ntamsel-convert: " + (dir / "blocked.gps") +
          ": is a folder\n" + " Wrote 13 lines to " + (dir / "good.gps") + "\n" + (dir / "good.rw5") +
          ": 1 base, 1 rover, 2 vectors; 3 warnings; flagged: 1 repeat group, 1 vector check (--report for details)\n");
  // Nothing partial is left behind, and the file under the refused name is untouched.
  EXPECT_EQ(ReadFile(dir / "same.gps"), "x\r\n");
  // The six are good.rw5, good.gps, same.gps, blocked.rw5 and the folders folder.rw5 and
  // blocked.gps. A leftover temporary file would make seven.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 6u);
}

TEST(Converter, UnwritableOutputFolderLeavesNothing) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempDir dir;
  WriteFile(dir / "in.rw5", "G2,VX1\r\n");
  // Without write permission on the folder no new name can be made in it, while the input can
  // still be read.
  chmod(dir.path().c_str(), 0555);
  const auto result = RunProcess(Converter(), {dir / "in.rw5"}, Env({}));
  // Restored before the checks, so that the folder's contents can be removed again whatever their
  // result.
  chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(result.status, 1);
  // Only the start of the message is compared, up to the output's name; the cause is left open.
  EXPECT_EQ(result.err.rfind("tamsel-convert: " + (dir / "in.gps"), 0), 0u) << result.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "in.gps"));
}

TEST(Converter, VersionAndHelpInPlainWords) {
  auto result = RunProcess(Converter(), {"--version"});
  EXPECT_EQ(result.status, 0);
  // VersionText is called in the test program itself, so test and converter must come from the
  // same build for the texts to agree.
  EXPECT_EQ(result.out, VersionText("tamsel-convert"));
  EXPECT_EQ(result.out.rfind("tamsel-convert (Tamsel) " + VersionField(3, false) + ", " + BuildCommit() + "\n", 0), 0u);

  result = RunProcess(Converter(), {"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.rfind("Usage: tamsel-convert [OPTION]... FILE...\n", 0), 0u) << result.out;
  // The blank at the end of "--report " matters: without it "--report-json" would satisfy the
  // search even if --report had no entry.
  for (const char* option : {"--datum NAME",
                             "--no-weight-line",
                             "--debug",
                             "--keep-stats",
                             "--summary",
                             "--vectors-from-positions",
                             "--default-precision H,V",
                             "--centring H,V",
                             "--ppm H,V",
                             "--floor H,V",
                             "--scale F",
                             "--ext EXT",
                             "--stdout",
                             "-o, --output OUT",
                             "--output-dir DIR",
                             "--quiet",
                             "--settings",
                             "--report ",
                             "--report-json",
                             "-h, --help",
                             "--version",
                             "Exit status:"}) {
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
  }
  // Every line whole on a terminal of 80 columns.
  std::size_t from = 0;
  // Handles a last line without a newline: substr then takes the rest of the text, and from is set
  // to its size, which ends the loop.
  while (from < result.out.size()) {
    const std::size_t end = result.out.find('\n', from);
    const std::string line = result.out.substr(from, end - from);
    EXPECT_LE(line.size(), 79u) << line;
    from = end == std::string::npos ? result.out.size() : end + 1;
  }
  // The parser's own words stay out of it.
  for (const char* jargon : {"TEXT", "REQUIRED", "POSITIONALS", "FLAG", "[Option"}) {
    EXPECT_EQ(result.out.find(jargon), std::string::npos) << jargon << " in\n" << result.out;
  }
  EXPECT_EQ(RunProcess(Converter(), {"-h"}).out, result.out);
}

// Renaming a new file over an old one goes past the old file's own permissions, and root is
// not held back by them at all: a read-only output is refused by its bits.
TEST(Converter, ReadOnlyOutputIsNotReplaced) {
  TempDir dir;
  WriteFile(dir / "site.rw5", ReadTestData("worked-example.rw5"));
  WriteFile(dir / "site.gps", "kept\r\n");
  ASSERT_EQ(chmod((dir / "site.gps").c_str(), 0444), 0);
  WriteFile(dir / "other.rw5", ReadTestData("worked-example.rw5"));

  // The refused file comes first, so the second one's output also shows that a read-only output
  // stops its own file only.
  auto result = RunProcess(Converter(), {dir / "site.rw5", dir / "other.rw5"}, Env({"LANG=C.UTF-8"}), kNoLocale);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(
      result.err,
      "tamsel-convert: " + (dir / "site.gps") + ": read-only, not replaced\n Wrote 13 lines to " + (dir / "other.gps") +
          "\n" + (dir / "other.rw5") +
          ": 1 base, 1 rover, 2 vectors; 3 warnings; flagged: 1 repeat group, 1 vector check (--report for details)\n");
  EXPECT_EQ(ReadFile(dir / "site.gps"), "kept\r\n");
  struct stat st {};
  ASSERT_EQ(stat((dir / "site.gps").c_str(), &st), 0);
  // The mask drops the file type from st_mode and keeps the permission bits, which must still be
  // those set above.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  // Two inputs and two outputs, so nothing temporary stays behind from the refused replacement.
  EXPECT_EQ(entries, 4u);

  // Writable again, it is replaced as any output is.
  ASSERT_EQ(chmod((dir / "site.gps").c_str(), 0644), 0);
  result = RunProcess(Converter(), {dir / "site.rw5"}, Env({}));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadFile(dir / "site.gps").rfind(".GPS WEIGHT COVARIANCE\r\n# Generated from " + (dir / "site.rw5"), 0),
            0u);
}

// Standard output may be a file, a file appended to, or a pipe; when the input proves not to
// be UTF-8 far into it, what was written for it is taken back (or was never let out), and the
// output is the Windows-1252 file's, as the output file would be.
TEST(Converter, StandardOutputOfAFileThatProvesNotUtf8) {
  TempDir dir;
  std::string input = "G0,A1\r\n";
  // About 1.5 MB of valid UTF-8 comes before the one byte that is not, so the converter has a good
  // deal of output behind it when it finds out.
  for (int i = 0; i < 40000; ++i) input += "GPS,PN" + std::to_string(i) + ",LA1.0,LN2.0,EL3.0,--caf\xC3\xA9\r\n";
  // 0xE9 opens a three-byte sequence in UTF-8, and the carriage return after it cannot continue
  // one.
  input += "GPS,PN9,LA1.0,LN2.0,EL3.0,--Caf\xE9\r\n";
  WriteFile(dir / "job.rw5", input);
  // The ordinary output file is the reference for the three kinds of standard output below. Its
  // last 11 bytes are checked first, so that the reference itself is known to end in the
  // Windows-1252 byte.
  ASSERT_EQ(RunProcess(Converter(), {dir / "job.rw5"}, Env({})).status, 0);
  const std::string expected = ReadFile(dir / "job.gps");
  ASSERT_EQ(expected.substr(expected.size() - 11), "C 9 'Caf\xE9\r\n");

  const auto direct = RunProcess(Converter(), {"--stdout", dir / "job.rw5"}, Env({}));
  EXPECT_EQ(direct.status, 0);
  // The G0 message appears once and the rovers are 40000 + 1, so reading the input again neither
  // repeats the log nor doubles the counts.
  EXPECT_EQ(direct.err,
            "Ignoring G0; too few tokens on line 0\n" + (dir / "job.rw5") +
                ": 0 bases, 40001 rovers, 0 vectors; 0 warnings\n");
  // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not megabytes of text.
  EXPECT_TRUE(direct.out == expected) << "to a file: " << direct.out.size() << " bytes, not " << expected.size();

  // Text already in the file must survive: taking output back may go only to where the converter
  // began, not to the start of the file.
  WriteFile(dir / "appended.gps", "before\r\n");
  const auto appended =
      RunProcess("/bin/sh",
                 {"-c", "\"$0\" --stdout \"$1\" >> \"$2\"", Converter(), dir / "job.rw5", dir / "appended.gps"},
                 Env({}));
  EXPECT_EQ(appended.status, 0);
  EXPECT_TRUE(ReadFile(dir / "appended.gps") == "before\r\n" + expected) << "appended to a file";

  // What has gone into a pipe cannot be taken back. The shell reports the status of cat, the last
  // command, so the comparison of the bytes is what tests the converter here.
  const auto piped =
      RunProcess("/bin/sh", {"-c", "\"$0\" --stdout \"$1\" | cat", Converter(), dir / "job.rw5"}, Env({}));
  EXPECT_EQ(piped.status, 0);
  EXPECT_TRUE(piped.out == expected) << "through a pipe: " << piped.out.size() << " bytes, not " << expected.size();
}

// No x.rw5 is created here. A missing input gives status 1, so status 2 shows that the arguments
// were refused first.
TEST(Converter, UsageErrorsExitWithTwo) {
  EXPECT_EQ(RunProcess(Converter(), {}).status, 2);
  EXPECT_EQ(RunProcess(Converter(), {"--datum", "nad27", "x.rw5"}).status, 2);
  EXPECT_EQ(RunProcess(Converter(), {"--bogus", "x.rw5"}).status, 2);
  // In turn: one value only, a zero, a negative value, a unit after the number, decimal commas
  // with a semicolon between, and a value that is not a number.
  for (const char* precision : {"0.01", "0.01,0", "-0.01,0.02", "0.01,0.02m", "0,01;0,02", "nan,0.02"}) {
    const auto result = RunProcess(Converter(), {"--default-precision", precision, "x.rw5"});
    EXPECT_EQ(result.status, 2) << precision;
    EXPECT_NE(result.err.find("--default-precision"), std::string::npos) << result.err;
  }
  EXPECT_EQ(RunProcess(Converter(), {"--help"}).status, 0);
}

}  // namespace
}  // namespace tamsel
