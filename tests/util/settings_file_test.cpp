// The options file: value reading rules, first start, and what an existing file keeps.
#include "util/settings_file.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>

#include <gtest/gtest.h>

#include "scoped_env.h"
#include "temp_folder.h"
#include "util/errors.h"

namespace tamsel {

void PrintTo(const Options& o, std::ostream* os) {
  *os << "{Top=" << o.Top << " Left=" << o.Left << " Width=" << o.Width << " Height=" << o.Height << " InputFilename='"
      << o.InputFilename << "' OutputFileExtension='" << o.OutputFileExtension << "' AddGPSW=" << o.AddGPSW
      << " DATUM=" << o.DATUM << " DEBUG=" << o.Debug << " KeepStats=" << o.KeepStats << " DoSummary=" << o.DoSummary
      << "}";
}

bool operator==(const Options& a, const Options& b) {
  return a.Top == b.Top && a.Left == b.Left && a.Width == b.Width && a.Height == b.Height &&
         a.InputFilename == b.InputFilename && a.OutputFileExtension == b.OutputFileExtension &&
         a.AddGPSW == b.AddGPSW && a.DATUM == b.DATUM && a.Debug == b.Debug && a.KeepStats == b.KeepStats &&
         a.DoSummary == b.DoSummary;
}

namespace {

void WriteRaw(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fixture of tests/data: where CTest says, else beside this source file.
std::string TestData(const std::string& name) {
  if (const char* folder = std::getenv("TAMSEL_TEST_DATA")) return std::string(folder) + "/" + name;
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / name).string();
}

// What the window passes in before reading: its bounds and its controls' design values.
Options WindowDefaults() {
  Options o;
  o.Top = 11;
  o.Left = 22;
  o.Width = 536;
  o.Height = 573;
  return o;
}

TEST(SettingsPath, IsTheSettingsFolderAndTheFileName) {
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/home/surveyor/.config");
    EXPECT_EQ(SettingsPath(), "/home/surveyor/.config/Tamsel.ini");
  }
  ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv home("HOME", std::nullopt);
  EXPECT_EQ(SettingsPath(), "Tamsel.ini");
}

struct IntegerCase {
  const char* text;
  bool ok;
  long long value;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseIniIntegerCases : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIniIntegerCases, ReadsDecimalAndHexadecimal) {
  long long value = 4242;
  EXPECT_EQ(ParseIniInteger(GetParam().text, value), GetParam().ok) << GetParam().text;
  EXPECT_EQ(value, GetParam().ok ? GetParam().value : 4242) << GetParam().text;
}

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
  const char* label;
  const char* body;
  std::function<void(Options&)> change;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class ReadOptionsCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadOptionsCases, AppliesWhatReadsAndKeepsTheRest) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tamsel.ini";
  WriteRaw(path, GetParam().body);
  Options expected = WindowDefaults();
  GetParam().change(expected);
  Options read = WindowDefaults();
  ReadOptions(path, read);
  EXPECT_EQ(read, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOptionsCases,
    ::testing::Values(ReadCase{"DatumZero", "[OPTIONS]\nDATUM=0\n", [](Options& o) { o.DATUM = 0; }},
                      ReadCase{"DatumAboveRange", "[OPTIONS]\nDATUM=7\n", [](Options& o) { o.DATUM = 7; }},
                      ReadCase{"DatumBelowRange", "[OPTIONS]\nDATUM=-5\n", [](Options& o) { o.DATUM = -5; }},
                      ReadCase{"HexZeroUnchecks", "[OPTIONS]\nAddGPSW=0x0\n", [](Options& o) { o.AddGPSW = false; }},
                      ReadCase{"WordKeepsDefault", "[OPTIONS]\nAddGPSW=yes\nDEBUG=no\n", [](Options&) {}},
                      ReadCase{"AnyOtherIntegerChecks",
                               "[OPTIONS]\nDEBUG=2\nKeepStats=-1\nDoSummary=$10\n",
                               [](Options& o) { o.Debug = o.KeepStats = o.DoSummary = true; }},
                      ReadCase{"HexadecimalBounds",
                               "[OPTIONS]\nTop=$1F\nLeft=x10\nWidth=-0x10\nHeight=0X20\n",
                               [](Options& o) {
                                 o.Top = 31;
                                 o.Left = 16;
                                 o.Width = -16;
                                 o.Height = 32;
                               }},
                      ReadCase{"OutsideIntKeepsDefault",
                               "[OPTIONS]\nTop=2147483648\nLeft=-2147483649\nWidth=2147483647\n"
                               "DEBUG=4294967296\nDATUM=$FFFFFFFF\n",
                               [](Options& o) { o.Width = 2147483647; }},
                      ReadCase{"EmptyNumbersKeepDefault", "[OPTIONS]\nTop=\nAddGPSW=\nDATUM=\n", [](Options&) {}},
                      ReadCase{"EmptyExtensionReadsEmpty",
                               "[OPTIONS]\nOutputFileExtension=\n",
                               [](Options& o) { o.OutputFileExtension.clear(); }},
                      ReadCase{"TextsWithoutSurroundingBlanks",
                               "[OPTIONS]\nInputFilename=  /jobs/site 1.rw5  \nOutputFileExtension=\t.Gps \n",
                               [](Options& o) {
                                 o.InputFilename = "/jobs/site 1.rw5";
                                 o.OutputFileExtension = ".Gps";
                               }},
                      ReadCase{"QuotesAndSemicolonsAreText",
                               "[OPTIONS]\nInputFilename=\"a;b.rw5\"\nOutputFileExtension=.g#s\n",
                               [](Options& o) {
                                 o.InputFilename = "\"a;b.rw5\"";
                                 o.OutputFileExtension = ".g#s";
                               }},
                      ReadCase{"NamesWithoutRegardToCase",
                               "[options]\naddgpsw=0\ndatum=0\nTOP=5\n",
                               [](Options& o) {
                                 o.AddGPSW = false;
                                 o.DATUM = 0;
                                 o.Top = 5;
                               }},
                      ReadCase{"OtherSectionsAreNotRead",
                               "[Other]\nDATUM=0\n[OPTIONS]\nDEBUG=1\n",
                               [](Options& o) { o.Debug = true; }},
                      ReadCase{"CrLfAndByteOrderMark",
                               "\xEF\xBB\xBF[OPTIONS]\r\nDATUM=0\r\nDEBUG=1\r\n",
                               [](Options& o) {
                                 o.DATUM = 0;
                                 o.Debug = true;
                               }},
                      ReadCase{"NotAnIniFile", "\x01\x02 binary\xFF\n", [](Options&) {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ReadOptions, MissingFileOrFolderInTheWayKeepsEveryDefault) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  Options read = WindowDefaults();
  ReadOptions(folder / "Tamsel.ini", read);
  EXPECT_EQ(read, WindowDefaults());
  ReadOptions(folder.path(), read);
  EXPECT_EQ(read, WindowDefaults());
}

TEST(WriteOptions, FirstStartWritesElevenKeysInOrder) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  // A fresh account has no configuration folder yet.
  const std::string path = folder / "home/.config/Tamsel.ini";
  Options options = WindowDefaults();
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
            "DoSummary=0\n");
}

TEST(WriteOptions, WhatIsWrittenReadsBack) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tamsel.ini";
  Options written;
  written.Top = -8;
  written.Left = 1920;
  written.Width = 400;
  written.Height = 150;
  written.InputFilename = "/jobs/Ünter Feld/site1.rw5";
  written.OutputFileExtension = "";
  written.AddGPSW = false;
  written.DATUM = -1;
  written.Debug = written.KeepStats = written.DoSummary = true;
  WriteOptions(path, written);
  Options read = WindowDefaults();
  ReadOptions(path, read);
  EXPECT_EQ(read, written);
}

TEST(WriteOptions, TextIsWrittenUnchangedAndReadWithoutSurroundingBlanks) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tamsel.ini";
  Options options;
  options.OutputFileExtension = " .Gps ";
  WriteOptions(path, options);
  EXPECT_NE(ReadRaw(path).find("\nOutputFileExtension= .Gps \n"), std::string::npos);
  Options read;
  ReadOptions(path, read);
  EXPECT_EQ(read.OutputFileExtension, ".Gps");
}

TEST(WriteOptions, TextEndsAtALineBreakInsteadOfAddingLines) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tamsel.ini";
  Options options;
  options.InputFilename = "/jobs/a\nDATUM=0\r\nb.rw5";
  WriteOptions(path, options);
  Options read = WindowDefaults();
  ReadOptions(path, read);
  EXPECT_EQ(read.InputFilename, "/jobs/a");
  EXPECT_EQ(read.DATUM, 1);
  EXPECT_EQ(ReadRaw(path).find("b.rw5"), std::string::npos);
}

TEST(WriteOptions, ExistingFileKeepsItsOtherLinesAndKeysStayInPlace) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string path = folder / "Tamsel.ini";
  std::filesystem::copy_file(TestData("settings-kept.ini"), path);

  Options options = WindowDefaults();
  ReadOptions(path, options);
  EXPECT_EQ(options.Top, 40);
  EXPECT_EQ(options.Left, 60);
  EXPECT_FALSE(options.AddGPSW);
  EXPECT_EQ(options.DATUM, 0);
  options.Top = 41;
  options.Debug = true;
  options.DATUM = 1;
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
  EXPECT_TRUE(text.starts_with("; one\n# two\n\n[OPTIONS]\nTop=0\n")) << text;
}

TEST(WriteOptions, FailureThrowsNamingTheFileAndLeavesTheOldOne) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  // A file where the folder should be.
  WriteRaw(folder / "config", "not a folder");
  const std::string inside = folder / "config/Tamsel.ini";
  try {
    WriteOptions(inside, Options{});
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find(inside), std::string::npos) << error.what();
  }
  EXPECT_EQ(ReadRaw(folder / "config"), "not a folder");

  // A folder standing at the file's path is neither read as settings nor replaced.
  std::filesystem::create_directory(folder / "Tamsel.ini");
  EXPECT_THROW(WriteOptions(folder / "Tamsel.ini", Options{}), FileError);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Tamsel.ini"));
}

}  // namespace
}  // namespace tamsel
