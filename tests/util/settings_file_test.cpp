// The options file: value reading rules, first start, and what an existing file keeps.
#include "util/settings_file.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <type_traits>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "scoped_env.h"
#include "temp_folder.h"
#include "util/errors.h"

namespace tamsel {

// Checks reading the options file into an Options value and writing it back. Reading tests put raw
// bytes in a temporary folder with WriteRaw, call ReadOptions on an Options filled beforehand, and
// compare the whole object. Writing tests call WriteOptions, then look at the bytes through
// ReadRaw or read them into a second object. ReadOptions changes only what it can read from the
// file, so the state of the object before the call is part of what is expected. The table from
// OptionKeys drives printing, comparison and the key-by-key round trip, so a key added there is
// covered by all three.
void PrintTo(const Options& o, std::ostream* os) {
  *os << "{";
  // Only members with a key are printed. recent_files has none, so a difference in that list alone
  // does not show in this text.
  for (const OptionKey& key : OptionKeys()) {
    // The field is a variant of pointers to members of different types; the generic lambda is
    // compiled once for each type, and o.*member then reaches the value. Booleans print as 0 or 1.
    std::visit([&](auto member) { *os << ' ' << key.name << "='" << o.*member << "'"; }, key.field);
  }
  *os << " }";
}

// Stands in tamsel beside Options, not in the unnamed namespace below, because GoogleTest finds
// it, like PrintTo, by argument-dependent lookup in the namespace of the type.
bool operator==(const Options& a, const Options& b) {
  // Goes through the key table, so a member without a key must be compared by hand, as
  // recent_files is after it.
  return std::ranges::all_of(OptionKeys(),
                             [&](const OptionKey& key) {
                               return std::visit([&](auto member) { return a.*member == b.*member; }, key.field);
                             }) &&
         a.recent_files == b.recent_files;
}

namespace {

void WriteRaw(const std::string& path, const std::string& bytes) {
  // Binary mode keeps CR LF and other bytes as given, and trunc drops what an earlier step left.
  // The stream closes on return, so the bytes are in the file before the next read.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Gives the bytes unaltered, so line ends can be compared exactly. A file that can't be opened
// gives an empty string, not an error.
std::string ReadRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fixture of tests/data: where CTest says, else beside this source file.
std::string TestData(const std::string& name) {
  if (const char* folder = std::getenv("TAMSEL_TEST_DATA")) return std::string(folder) + "/" + name;
  // Two parent steps lead from tests/util/settings_file_test.cpp to tests, then down into data. A
  // relative __FILE__ makes this path depend on the working directory, which is why the variable
  // is asked first.
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / name).string();
}

// What the window passes in before reading: its bounds and its controls' design values.
Options WindowDefaults() {
  Options o;
  // Four different numbers, none of them the 0 that a bare Options has for top, so swapped or lost
  // bounds show up in a comparison.
  o.top = 11;
  o.left = 22;
  o.width = 536;
  o.height = 573;
  return o;
}

TEST(SettingsPath, IsTheSettingsFolderAndTheFileName) {
  {
    // The inner block ends before the second half, so the variable is back at its outside value
    // when the next ScopedEnv saves it.
    ScopedEnv config("XDG_CONFIG_HOME", "/home/surveyor/.config");
    EXPECT_EQ(SettingsPath(), "/home/surveyor/.config/Tamsel.ini");
  }
  ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  // Both variables have to be absent: with neither of them there is no settings folder, and the
  // path is the bare file name.
  ScopedEnv home("HOME", std::nullopt);
  EXPECT_EQ(SettingsPath(), "Tamsel.ini");
}

// For a text that must be refused, value is not looked at; the test then expects its own starting
// number instead.
struct IntegerCase {
  const char* text;
  bool ok;
  long long value;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseIniIntegerCases : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIniIntegerCases, ReadsDecimalAndHexadecimal) {
  // A number that no case yields. It must still be there after a refusal, which proves that a
  // failed read leaves the output alone, and it must be gone after a success.
  long long value = 4242;
  EXPECT_EQ(ParseIniInteger(GetParam().text, value), GetParam().ok) << GetParam().text;
  EXPECT_EQ(value, GetParam().ok ? GetParam().value : 4242) << GetParam().text;
}

// The 64-bit limits are read exactly and one step beyond is refused, not wrapped:
// 9223372036854775807 passes and 9223372036854775808 does not, while the same digits with a minus
// are LLONG_MIN. The whole text must be the number, so a blank on either side, a second sign or a
// sign after the prefix refuses it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseIniIntegerCases,
    ::testing::Values(IntegerCase{"0", true, 0}, IntegerCase{"7", true, 7}, IntegerCase{"-5", true, -5},
                      IntegerCase{"+12", true, 12}, IntegerCase{"007", true, 7}, IntegerCase{"$1F", true, 31},
                      IntegerCase{"$1f", true, 31}, IntegerCase{"x10", true, 16}, IntegerCase{"X10", true, 16},
                      IntegerCase{"0x1f", true, 31}, IntegerCase{"0X10", true, 16}, IntegerCase{"0x0", true, 0},
                      // A sign stands in front of the hexadecimal prefix.
                      IntegerCase{"-0x10", true, -16}, IntegerCase{"+$10", true, 16}, IntegerCase{"-x1", true, -1},
                      IntegerCase{"9223372036854775807", true, LLONG_MAX},
                      IntegerCase{"-9223372036854775808", true, LLONG_MIN},
                      IntegerCase{"9223372036854775808", false, 0}, IntegerCase{"$FFFFFFFFFFFFFFFFF", false, 0},
                      IntegerCase{"", false, 0}, IntegerCase{"yes", false, 0}, IntegerCase{"-", false, 0},
                      IntegerCase{"$", false, 0}, IntegerCase{"0x", false, 0}, IntegerCase{"--5", false, 0},
                      IntegerCase{"-+5", false, 0}, IntegerCase{"0x-5", false, 0}, IntegerCase{"$+5", false, 0},
                      IntegerCase{"1.5", false, 0}, IntegerCase{"12abc", false, 0}, IntegerCase{"$1G", false, 0},
                      IntegerCase{" 5", false, 0}, IntegerCase{"5 ", false, 0}, IntegerCase{"1e3", false, 0}));

// One file body and how it changes the window's defaults.
struct ReadCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters and digits
  // only.
  const char* label;
  const char* body;
  // Applied to the window's defaults to give the expected result. An empty function says that
  // nothing in the body may take effect.
  std::function<void(Options&)> change;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class ReadOptionsCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadOptionsCases, AppliesWhatReadsAndKeepsTheRest) {
  TempFolder folder;
  // ASSERT leaves the test at once, so nothing is written when the temporary folder could not be
  // made.
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tamsel.ini";
  WriteRaw(path, GetParam().body);
  // Expected and read start from the same defaults and are compared whole, so a key that changes a
  // wrong member fails as surely as one that is not read.
  Options expected = WindowDefaults();
  GetParam().change(expected);
  Options read = WindowDefaults();
  ReadOptions(path, read);
  EXPECT_EQ(read, expected);
}

// Numbers are stored as read, without a range check on DATUM, but must fit an int. In
// OutsideIntKeepsDefault, 2147483648 is one too many, while 2147483647 is taken. DATUM=$FFFFFFFF
// is 4294967295; cut to 32 bits it would become -1, yet the default must stay. An empty number
// keeps the default, whereas an empty text replaces it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOptionsCases,
    ::testing::Values(
        ReadCase{"DatumZero", "[OPTIONS]\nDATUM=0\n", [](Options& o) { o.datum = 0; }},
        ReadCase{"DatumAboveRange", "[OPTIONS]\nDATUM=7\n", [](Options& o) { o.datum = 7; }},
        ReadCase{"DatumBelowRange", "[OPTIONS]\nDATUM=-5\n", [](Options& o) { o.datum = -5; }},
        ReadCase{"HexZeroUnchecks", "[OPTIONS]\nAddGPSW=0x0\n", [](Options& o) { o.add_gps_weight = false; }},
        ReadCase{"WordKeepsDefault", "[OPTIONS]\nAddGPSW=yes\nDEBUG=no\n", [](Options&) {}},
        ReadCase{"AnyOtherIntegerChecks",
                 "[OPTIONS]\nDEBUG=2\nKeepStats=-1\nDoSummary=$10\n",
                 [](Options& o) { o.debug = o.keep_stats = o.summary = true; }},
        ReadCase{"HexadecimalBounds",
                 "[OPTIONS]\nTop=$1F\nLeft=x10\nWidth=-0x10\nHeight=0X20\n",
                 [](Options& o) {
                   // $1F is 1 * 16 + 15 = 31. The minus before 0x10 applies to the whole number
                   // and gives -16, which is kept even for a width.
                   o.top = 31;
                   o.left = 16;
                   o.width = -16;
                   o.height = 32;
                 }},
        ReadCase{"OutsideIntKeepsDefault",
                 "[OPTIONS]\nTop=2147483648\nLeft=-2147483649\nWidth=2147483647\n"
                 "DEBUG=4294967296\nDATUM=$FFFFFFFF\n",
                 [](Options& o) { o.width = 2147483647; }},
        ReadCase{"EmptyNumbersKeepDefault", "[OPTIONS]\nTop=\nAddGPSW=\nDATUM=\n", [](Options&) {}},
        ReadCase{"EmptyExtensionReadsEmpty",
                 "[OPTIONS]\nOutputFileExtension=\n",
                 [](Options& o) { o.output_extension.clear(); }},
        ReadCase{"TextsWithoutSurroundingBlanks",
                 "[OPTIONS]\nInputFilename=  /jobs/site 1.rw5  \nOutputFileExtension=\t.Gps \n",
                 [](Options& o) {
                   // Only the blanks around the value go; the one inside "site 1" stays.
                   o.input_filename = "/jobs/site 1.rw5";
                   o.output_extension = ".Gps";
                 }},
        ReadCase{"QuotesAndSemicolonsAreText",
                 "[OPTIONS]\nInputFilename=\"a;b.rw5\"\nOutputFileExtension=.g#s\n",
                 [](Options& o) {
                   // The quotes are part of the value, and neither ; nor # starts a comment after
                   // the equals sign.
                   o.input_filename = "\"a;b.rw5\"";
                   o.output_extension = ".g#s";
                 }},
        ReadCase{"NamesWithoutRegardToCase",
                 "[options]\naddgpsw=0\ndatum=0\nTOP=5\n",
                 [](Options& o) {
                   // The section name is in small letters too, so both section and keys are
                   // matched without regard to case.
                   o.add_gps_weight = false;
                   o.datum = 0;
                   o.top = 5;
                 }},
        ReadCase{
            "OtherSectionsAreNotRead", "[Other]\nDATUM=0\n[OPTIONS]\nDEBUG=1\n", [](Options& o) { o.debug = true; }},
        ReadCase{"CrLfAndByteOrderMark",
                 "\xEF\xBB\xBF[OPTIONS]\r\nDATUM=0\r\nDEBUG=1\r\n",
                 [](Options& o) {
                   // The byte order mark stands right before the bracket and must be skipped for
                   // the section to be found. The CR must not count as part of the value, since
                   // "0\r" is not a number.
                   o.datum = 0;
                   o.debug = true;
                 }},
        ReadCase{"NotAnIniFile", "\x01\x02 binary\xFF\n", [](Options&) {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ReadOptions, MissingFileOrFolderInTheWayKeepsEveryDefault) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  Options read = WindowDefaults();
  ReadOptions(folder / "Tamsel.ini", read);
  EXPECT_EQ(read, WindowDefaults());
  // Here the path names an existing folder, which can't be read as a file. That must neither throw
  // nor change anything.
  ReadOptions(folder.path(), read);
  EXPECT_EQ(read, WindowDefaults());
}

// A value of the key's kind other than its default, as the file holds it, and as read.
struct KeyValue {
  // text and apply must stand for the same value: one goes into the file, the other into the
  // expected object.
  std::string text;
  std::function<void(Options&)> apply;
};

KeyValue OtherValue(const OptionKey& key) {
  return std::visit(
      [](auto member) -> KeyValue {
        using Value = std::remove_reference_t<decltype(Options().*member)>;
        // The choice has to be made at compile time, because the text assignment in the last
        // branch would not compile for an int member. -7 is none of the window's defaults.
        if constexpr (std::is_same_v<Value, int>) {
          return {"-0x7", [member](Options& o) { o.*member = -7; }};
        } else if constexpr (std::is_same_v<Value, bool>) {
          // Takes the opposite of the default, as a fixed value would prove nothing for keys that
          // already have it. True is given as 2, so that a number other than 1 is tried as well.
          const bool other = !(Options().*member);
          return {other ? "2" : "0", [member, other](Options& o) { o.*member = other; }};
        } else {
          return {"/jobs/a b.rw5", [member](Options& o) { o.*member = "/jobs/a b.rw5"; }};
        }
      },
      key.field);
}

TEST(OptionKeys, EachKeyReadsIntoItsOwnMemberAndWritesBackAsRead) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tamsel.ini";
  for (const OptionKey& key : OptionKeys()) {
    SCOPED_TRACE(key.name);
    const KeyValue value = OtherValue(key);
    // Replaces the file of the previous round, so each key is tested alone in its section.
    WriteRaw(path, std::string("[OPTIONS]\n") + key.name + "=" + value.text + "\n");
    Options expected = WindowDefaults();
    value.apply(expected);
    Options read = WindowDefaults();
    ReadOptions(path, read);
    EXPECT_EQ(read, expected);

    // Writes over the file that holds just this key. The form may change, as 2 for true comes back
    // as 1, but the value read again must not.
    WriteOptions(path, read);
    Options again = WindowDefaults();
    ReadOptions(path, again);
    EXPECT_EQ(again, expected);
    // The key keeps its place at the top of the section.
    EXPECT_TRUE(ReadRaw(path).starts_with(std::string("[OPTIONS]\n") + key.name + "=")) << ReadRaw(path);
  }
}

TEST(WriteOptions, FirstStartWritesEveryKeyInOrder) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  // A fresh account has no configuration folder yet.
  const std::string path = folder / "home/.config/Tamsel.ini";
  Options options = WindowDefaults();
  // Finds no file and leaves the defaults as they are. The write that follows has to create both
  // missing folders on the way to the file.
  ReadOptions(path, options);
  WriteOptions(path, options);
  EXPECT_EQ(ReadRaw(path),
            "[OPTIONS]\n"
            "Top=11\n"
            "Left=22\n"
            "Width=536\n"
            "Height=573\n"
            "InputFilename=\n"
            "OutputFileExtension=.GPS\n"
            "AddGPSW=1\n"
            "DATUM=1\n"
            "DEBUG=0\n"
            "KeepStats=0\n"
            "DoSummary=0\n"
            "Maximized=0\n"
            "DeriveVectors=0\n"
            "Centring=\n"
            "PPM=\n"
            "Floor=\n"
            "Scale=\n"
            "AdjustNetwork=0\n"
            "RepeatSearchRadius=\n"
            "RepeatHorizontalTolerance=\n"
            "RepeatVerticalTolerance=\n"
            "VectorTolerance=\n"
            "LoopTolerance=\n"
            "LoopPpm=\n"
            "WTestLevel=\n");
}

TEST(WriteOptions, WhatIsWrittenReadsBack) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tamsel.ini";
  // Starts from a bare Options while the reading side starts from the window's defaults, so a
  // member that is not written or not read shows as a difference.
  Options written;
  written.top = -8;
  written.left = 1920;
  written.width = 400;
  written.height = 150;
  written.input_filename = "/jobs/Ünter Feld/site1.rw5";
  // An empty text must come back empty and not as the default .GPS.
  written.output_extension = "";
  written.add_gps_weight = false;
  written.datum = -1;
  written.debug = written.keep_stats = written.summary = written.maximized = written.derive_vectors = true;
  written.centring = "0.003,0.005";
  written.ppm = "1,2";
  written.floor = "0.005,0.01";
  written.scale = "1.5";
  written.recent_files = {"/jobs/Ünter Feld/site1.rw5", "/jobs/site0.rw5"};
  WriteOptions(path, written);
  Options read = WindowDefaults();
  ReadOptions(path, read);
  EXPECT_EQ(read, written);
}

// The recent files follow every other key; a shorter list drops the keys it no longer fills,
// and more than ten keep the first ten.
TEST(WriteOptions, RecentFilesComeAfterTheOtherKeysLatestFirst) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tamsel.ini";
  Options options = WindowDefaults();
  // Deliberately not in alphabetical order, so that sorting the list would be noticed.
  options.recent_files = {"/jobs/b.rw5", "/jobs/a.rw5", "/jobs/c.rw5"};
  WriteOptions(path, options);
  const std::string raw = ReadRaw(path);
  EXPECT_TRUE(raw.ends_with(
      "AdjustNetwork=0\nRepeatSearchRadius=\nRepeatHorizontalTolerance=\nRepeatVerticalTolerance=\nVectorTolerance="
      "\nLoopTolerance=\nLoopPpm=\nWTestLevel=\nRecent1=/jobs/b.rw5\nRecent2=/jobs/a.rw5\nRecent3=/jobs/c.rw5\n"))
      << raw;
  Options read = WindowDefaults();
  ReadOptions(path, read);
  EXPECT_EQ(read.recent_files, options.recent_files);

  // Three entries shrink to one in the same file, so the old Recent2 line has to be removed, not
  // merely left unwritten.
  options.recent_files = {"/jobs/a.rw5"};
  WriteOptions(path, options);
  EXPECT_EQ(ReadRaw(path).find("Recent2"), std::string::npos);
  read = WindowDefaults();
  ReadOptions(path, read);
  EXPECT_EQ(read.recent_files, options.recent_files);

  // A gap ends the list as read.
  WriteRaw(path, "[OPTIONS]\nRecent1=/a.rw5\nRecent3=/c.rw5\n");
  // Starts afresh, so the list checked next can only come from the file.
  read = WindowDefaults();
  ReadOptions(path, read);
  EXPECT_EQ(read.recent_files, std::vector<std::string>{"/a.rw5"});
}

TEST(WriteOptions, TextIsWrittenUnchangedAndReadWithoutSurroundingBlanks) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tamsel.ini";
  Options options;
  options.output_extension = " .Gps ";
  WriteOptions(path, options);
  // The blanks reach the file, and it is reading that strips them, so they do not survive a round
  // trip.
  EXPECT_NE(ReadRaw(path).find("\nOutputFileExtension= .Gps \n"), std::string::npos);
  Options read;
  ReadOptions(path, read);
  EXPECT_EQ(read.output_extension, ".Gps");
}

TEST(WriteOptions, TextEndsAtALineBreakInsteadOfAddingLines) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tamsel.ini";
  Options options;
  // Written out as it is, this name would put DATUM=0 on a line of its own and change another
  // option at the next start.
  options.input_filename = "/jobs/a\nDATUM=0\r\nb.rw5";
  WriteOptions(path, options);
  Options read = WindowDefaults();
  ReadOptions(path, read);
  EXPECT_EQ(read.input_filename, "/jobs/a");
  // 1 is the default, so a DATUM line smuggled in by the name would show as 0.
  EXPECT_EQ(read.datum, 1);
  EXPECT_EQ(ReadRaw(path).find("b.rw5"), std::string::npos);
}

TEST(WriteOptions, ExistingFileKeepsItsOtherLinesAndKeysStayInPlace) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tamsel.ini";
  // Works on a copy, since the test writes to the file and the fixture must stay as it is.
  std::filesystem::copy_file(TestData("settings-kept.ini"), path);

  Options options = WindowDefaults();
  ReadOptions(path, options);
  EXPECT_EQ(options.top, 40);
  EXPECT_EQ(options.left, 60);
  EXPECT_FALSE(options.add_gps_weight);
  EXPECT_EQ(options.datum, 0);
  // Three changes of different kinds: top and datum replace values the file already has, while
  // debug belongs to a key that the write has to add.
  options.top = 41;
  options.debug = true;
  options.datum = 1;
  WriteOptions(path, options);

  // Keys already in the file keep their place and spelling; the missing ones follow in
  // order. Comments, unknown keys, lines without "=" and other sections survive.
  EXPECT_EQ(ReadRaw(path),
            "; Settings of the survey office\n"
            "; kept by hand\n"
            "\n"
            "[options]\n"
            "\n"
            "; where the window was\n"
            "top=41\n"
            "left=60\n"
            "Width=900\n"
            "Height=700\n"
            "Colour=blue\n"
            "addgpsw=0\n"
            "\n"
            "this line has no equals sign\n"
            "OutputFileExtension=.gps\n"
            "DATUM=1\n"
            "InputFilename=\n"
            "DEBUG=1\n"
            "KeepStats=0\n"
            "DoSummary=0\n"
            "Maximized=0\n"
            "DeriveVectors=0\n"  // the keys new to the file follow the section's last
            "Centring=\n"
            "PPM=\n"
            "Floor=\n"
            "Scale=\n"
            "AdjustNetwork=0\n"
            "RepeatSearchRadius=\n"
            "RepeatHorizontalTolerance=\n"
            "RepeatVerticalTolerance=\n"
            "VectorTolerance=\n"
            "LoopTolerance=\n"
            "LoopPpm=\n"
            "WTestLevel=\n"
            "\n"
            "[Printer]\n"
            "\n"
            "; not ours\n"
            "Name=Plotter 2\n"
            "\n"
            "=no key\n"
            "; closing remark\n");

  // A second run changes nothing more.
  const std::string once = ReadRaw(path);
  // Writing the same options again must give the same bytes; otherwise blank lines or keys could
  // pile up with each run.
  WriteOptions(path, options);
  EXPECT_EQ(ReadRaw(path), once);
}

TEST(WriteOptions, CommentsWithoutAnyEntryComeFirst) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tamsel.ini";
  WriteRaw(path, "; one\n\n# two\n");
  WriteOptions(path, Options{});
  const std::string text = ReadRaw(path);
  // The blank line between the two comments goes, and one blank line sets them off from the new
  // section. Top is 0 because a bare Options is written.
  EXPECT_TRUE(text.starts_with("; one\n# two\n\n[OPTIONS]\nTop=0\n")) << text;
}

TEST(WriteOptions, FailureThrowsNamingTheFileAndLeavesTheOldOne) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  // A file where the folder should be.
  WriteRaw(folder / "config", "not a folder");
  // The parent of this path is a plain file, so the folder can't be created and the write has to
  // fail.
  const std::string inside = folder / "config/Tamsel.ini";
  try {
    WriteOptions(inside, Options{});
    // Records the failure without leaving the test, so the checks after the catch still run.
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    // The message must contain the full path, not just the file name.
    EXPECT_NE(std::string(error.what()).find(inside), std::string::npos) << error.what();
  }
  EXPECT_EQ(ReadRaw(folder / "config"), "not a folder");

  // A folder standing at the file's path is neither read as settings nor replaced.
  std::filesystem::create_directory(folder / "Tamsel.ini");
  // The folder is empty, yet it must not be removed to make room for the file.
  EXPECT_THROW(WriteOptions(folder / "Tamsel.ini", Options{}), FileError);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Tamsel.ini"));
}

}  // namespace
}  // namespace tamsel
