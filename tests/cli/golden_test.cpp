// The converter's outputs byte for byte, as one table of named cases: each runs
// tamsel-convert in an empty folder holding a copy of its input, on the input's bare name,
// and compares standard output, the files written, standard error and the exit status with
// what the row expects. Expected outputs are files in tests/data.
//
// Every row runs under the locale of the test program (CTest runs the table again under a
// comma-decimal locale), with the date fixed through SOURCE_DATE_EPOCH and written in the C
// locale's form.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "run_process.h"
#include "test_data.h"

namespace tamsel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ReadTestData;
using testing::RunProcess;
using testing::TempDir;

constexpr const char* kTryHelp = "Try 'tamsel-convert --help' for more information.\n";
// The line every converted file ends with on standard error: what the worked example holds
// and what its quality report finds (a vector copied as recorded, without its G2 and G3, the
// other's rover at rod height 0, and the two checks the synthetic positions fail).
const std::string kWorkedExampleSummary =
    "worked-example.rw5: 1 base, 1 rover, 2 vectors; 5 warnings (--report for details)\n";

struct GoldenCase {
  const char* name;
  const char* input;              // in tests/data, copied under its bare name; nullptr: none
  std::vector<std::string> args;  // the command line, naming the input by its bare name
  const char* out;                // expected standard output, a file in tests/data; nullptr: empty
  std::vector<std::pair<std::string, std::string>> writes = {};  // file written → expected file
  int status = 0;
  std::string err = "";
  bool input_on_stdin = false;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

// The rows. Inputs and expected outputs not named from the top of tests/data lie in
// tests/data/converter.
const std::vector<GoldenCase> kCases = {
    // The worked example of the conversion: a vector joining base and rover, one that does not.
    {"WorkedExample",
     "worked-example.rw5",
     {"--stdout", "worked-example.rw5"},
     "worked-example.gps",
     {},
     0,
     kWorkedExampleSummary},
    // On the equator at longitude 0 the two ellipsoids give the same ground-mark vector.
    {"WorkedExampleOnGrs80",
     "worked-example.rw5",
     {"--stdout", "--datum", "GRS80", "worked-example.rw5"},
     "worked-example.gps",
     {},
     0,
     kWorkedExampleSummary},
    {"WithoutWeightLine",
     "worked-example.rw5",
     {"--stdout", "--no-weight-line", "worked-example.rw5"},
     "converter/worked-example.no-weight-line.gps",
     {},
     0,
     kWorkedExampleSummary},
    {"CommentLinesKept",
     "worked-example.rw5",
     {"--stdout", "--keep-stats", "worked-example.rw5"},
     "converter/worked-example.keep-stats.gps",
     {},
     0,
     kWorkedExampleSummary},
    {"DebugDescriptions",
     "worked-example.rw5",
     {"--stdout", "--debug", "worked-example.rw5"},
     "converter/worked-example.debug.gps",
     {},
     0,
     kWorkedExampleSummary},
    {"StandardInputToStandardOutput",
     "worked-example.rw5",
     {"-"},
     "converter/standard-input.gps",
     {},
     0,
     "standard input: 1 base, 1 rover, 2 vectors; 5 warnings (name the file with --report for details)\n",
     true},
    // The output file beside the input; a missing dot is added to the extension.
    {"ExtensionWithoutDot",
     "worked-example.rw5",
     {"--ext", "TXT", "worked-example.rw5"},
     nullptr,
     {{"worked-example.txt", "worked-example.gps"}},
     0,
     " Wrote 13 lines to worked-example.txt\n" + kWorkedExampleSummary},
    // Vectors without station records are copied as recorded.
    {"VectorsAlone",
     "converter/vectors-alone.rw5",
     {"--stdout", "--keep-stats", "vectors-alone.rw5"},
     "converter/vectors-alone.keep-stats.gps",
     {},
     0,
     "vectors-alone.rw5: 0 bases, 0 rovers, 2 vectors; 3 warnings (--report for details)\n"},
    // A G0 record short of fields is left out and logged with its line, counted from 0.
    {"VectorHeaderTooShort",
     "converter/g0-too-few-fields.rw5",
     {"--stdout", "g0-too-few-fields.rw5"},
     "converter/g0-too-few-fields.gps",
     {},
     0,
     "Ignoring G0; too few tokens on line 0\n"
     "g0-too-few-fields.rw5: 0 bases, 0 rovers, 0 vectors; 1 warning: no-gnss-records (--report for details)\n"},
    // NUL bytes inside lines stay in their fields.
    {"NulBytesKept",
     "converter/nul-bytes.rw5",
     {"nul-bytes.rw5"},
     nullptr,
     {{"nul-bytes.gps", "converter/nul-bytes.gps"}},
     0,
     " Wrote 5 lines to nul-bytes.gps\n"
     // The NUL bytes are a warning of their own (odd-text).
     "nul-bytes.rw5: 0 bases, 0 rovers, 1 vector; 4 warnings (--report for details)\n"},
    // Bytes that are not UTF-8: read and written back as Windows-1252.
    {"Windows1252InAndOut",
     "converter/windows-1252.rw5",
     {"windows-1252.rw5"},
     nullptr,
     {{"windows-1252.gps", "converter/windows-1252.gps"}},
     0,
     " Wrote 5 lines to windows-1252.gps\n"
     "windows-1252.rw5: 0 bases, 1 rover, 0 vectors; 0 warnings\n"},
    // The character after a closing quote is passed over whole, and the output keeps the
    // input's encoding.
    {"QuoteThenUtf8Character",
     "converter/quote-then-utf8.rw5",
     {"quote-then-utf8.rw5"},
     nullptr,
     {{"quote-then-utf8.gps", "converter/quote-then-utf8.gps"}},
     0,
     " Wrote 6 lines to quote-then-utf8.gps\n"
     "quote-then-utf8.rw5: 0 bases, 1 rover, 0 vectors; 3 warnings (--report for details)\n"},
    {"QuoteThenWindows1252Character",
     "converter/quote-then-windows-1252.rw5",
     {"quote-then-windows-1252.rw5"},
     nullptr,
     {{"quote-then-windows-1252.gps", "converter/quote-then-windows-1252.gps"}},
     0,
     " Wrote 6 lines to quote-then-windows-1252.gps\n"
     "quote-then-windows-1252.rw5: 0 bases, 1 rover, 0 vectors; 3 warnings (--report for details)\n"},

    // Failures: one line naming the file and the cause, nothing written.
    {"MissingInput", nullptr, {"missing.rw5"}, nullptr, {}, 1, "missing.rw5: No such file or directory\n"},
    {"OutputExtensionIsTheInputs",
     "worked-example.rw5",
     {"--ext", " .RW5", "worked-example.rw5"},
     nullptr,
     {},
     1,
     "worked-example.rw5: the output extension .rw5 is the input's own; nothing written\n"},
    {"NoFileNamed",
     nullptr,
     {"--debug"},
     nullptr,
     {},
     2,
     std::string("tamsel-convert: no FILE named: give RW5 files, or - for standard input\n") + kTryHelp},
    {"UnknownDatum",
     nullptr,
     {"--datum", "nad27", "x.rw5"},
     nullptr,
     {},
     2,
     std::string("tamsel-convert: --datum nad27: the datum is grs80 or wgs84\n") + kTryHelp},
    {"UnknownOption",
     nullptr,
     {"--bogus", "x.rw5"},
     nullptr,
     {},
     2,
     std::string("tamsel-convert: The following argument was not expected: --bogus\n") + kTryHelp},
};

// The environment of a run: a fixed date written the same way under every locale, and the
// numbers under the test program's own locale.
std::vector<std::string> Environment() {
  std::vector<std::string> env = {"SOURCE_DATE_EPOCH=1471770902", "TZ=UTC", "LC_TIME=C.UTF-8"};
  const char* locale = std::getenv("LC_ALL");
  env.push_back(std::string("LANG=") + (locale != nullptr ? locale : "C.UTF-8"));
  return env;
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, Converter) {
  const GoldenCase& c = GetParam();
  TempDir dir;
  std::set<std::string> expected_entries;
  std::string input_bytes;
  std::string input_copy;
  if (c.input != nullptr) {
    input_bytes = ReadTestData(c.input);
    const std::string name = fs::path(c.input).filename().string();
    input_copy = dir / name;
    testing::WriteFile(input_copy, input_bytes);
    expected_entries.insert(name);
  }
  testing::ProcessPlace place{dir.path()};
  if (c.input_on_stdin) place.input = input_copy;

  const auto result =
      RunProcess(std::getenv("TAMSEL_CONVERT"), c.args, Environment(), {"LC_ALL", "LC_NUMERIC", "LANGUAGE"}, place);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.out, c.out != nullptr ? ReadTestData(c.out) : "");
  for (const auto& [written, expected] : c.writes) {
    EXPECT_EQ(ReadFile(dir / written), ReadTestData(expected)) << written;
    expected_entries.insert(written);
  }
  // Nothing else is left behind, and the input is as it was.
  EXPECT_EQ(Entries(dir.path()), expected_entries);
  if (c.input != nullptr) {
    EXPECT_EQ(ReadFile(input_copy), input_bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Golden, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamsel
