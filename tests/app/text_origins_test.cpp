// The checks before a command writes: which names it may write under without asking, and
// which it refuses.
#include "app/text_origins.h"

#include <ostream>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tamsel {
namespace {

// A name needs something other than blanks between the last slash and the extension. The dot in
// "/jobs.2016/site1" belongs to the folder and does no harm, while "/jobs/ .rw5" has just a blank
// before its extension.
TEST(NamesAFile, NothingButAnExtensionIsNoName) {
  for (const char* name : {"/jobs/site1.rw5", "site1", "/jobs.2016/site1", "a", "/jobs/ s .rw5"}) {
    EXPECT_TRUE(NamesAFile(name)) << name;
  }
  for (const char* name : {"", "   ", "/jobs/", "/jobs/.rw5", ".rw5", "/jobs/ .rw5", "."}) {
    EXPECT_FALSE(NamesAFile(name)) << '"' << name << '"';
  }
}

TEST(SameFile, SameTextSameFileOrSamePath) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString();
  // The temporary QFile closes at the end of the statement and leaves an empty file for the link
  // to point at.
  QFile(dir.filePath("a.rw5")).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::link(dir.filePath("a.rw5"), dir.filePath("link.rw5")));
  EXPECT_TRUE(SameFile(folder + "/a.rw5", folder + "/a.rw5"));
  // There is no folder "sub", so the match has to come from tidying the path, not from looking it
  // up on disk.
  EXPECT_TRUE(SameFile(folder + "/a.rw5", folder + "/./sub/../a.rw5"));
  EXPECT_TRUE(SameFile(folder + "/a.rw5", folder + "/link.rw5"));  // one file, two names
  // Neither name exists, so the paths alone decide.
  EXPECT_TRUE(SameFile(folder + "/missing.rw5", folder + "//missing.rw5"));
  EXPECT_FALSE(SameFile(folder + "/a.rw5", folder + "/b.rw5"));
  EXPECT_FALSE(SameFile(folder + "/a.rw5", folder + "/A.rw5"));
  EXPECT_FALSE(SameFile(folder + "/a.rw5", ""));
}

// Reading and saving are separate steps here but make the same call, as both tie the input text to
// the file.
enum class Step { kNone, kRead, kSaved, kAgreed, kProcessed };

struct CheckCase {
  const char* label;
  Step step;          // what happened to /j/a.rw5 before the check
  const char* box;    // the name in the file box
  bool input_empty;   // the input editor holds no text
  bool output_empty;  // the output editor holds no text
  // The expected answers of BeforeProcess, BeforeSave and BeforeOutput, in that order.
  WriteCheck process, save, output;
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the bytes of
// the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.label; }

class TextOriginChecks : public ::testing::TestWithParam<CheckCase> {};

// Brings a new TextOrigins into the state the step names, then puts the same box name to the three
// checks.
TEST_P(TextOriginChecks, GoRefuseOrAsk) {
  const CheckCase& c = GetParam();
  TextOrigins origins;
  switch (c.step) {
    case Step::kNone:
      break;
    case Step::kRead:
    case Step::kSaved:
      origins.InputFrom("/j/a.rw5");
      break;
    case Step::kAgreed:
      // Without InputFrom the text still belongs to no file, so saving under this name asks
      // although processing goes ahead.
      origins.ProcessAgreedFor("/j/a.rw5");
      break;
    case Step::kProcessed:
      origins.InputFrom("/j/a.rw5");
      origins.OutputFrom("/j/a.rw5");
      break;
  }
  // With no text and no file read, the answer is that there is nothing to process, even when the
  // box is empty too. An empty file that was read may still be processed under its own name.
  EXPECT_EQ(origins.BeforeProcess(c.box, c.input_empty), c.process);
  // Takes no flag for empty text: on a fresh start with a name in the box it asks, as it does for
  // typed text.
  EXPECT_EQ(origins.BeforeSave(c.box), c.save);
  // Empty output is reported before a missing name: ReadThenBoxEmptied expects kNoOutput here but
  // kNoName from the other two.
  EXPECT_EQ(origins.BeforeOutput(c.box, c.output_empty), c.output);
}

constexpr auto kGo = WriteCheck::kGo;
constexpr auto kAsk = WriteCheck::kAsk;
constexpr auto kNoName = WriteCheck::kNoName;
constexpr auto kNothing = WriteCheck::kNothingToProcess;
constexpr auto kNoOutput = WriteCheck::kNothingToOutput;

// The labels become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextOriginChecks,
    ::testing::Values(CheckCase{"FreshStart", Step::kNone, "/j/a.rw5", true, true, kNothing, kAsk, kNoOutput},
                      CheckCase{"FreshStartEmptyBox", Step::kNone, "", true, true, kNothing, kNoName, kNoOutput},
                      CheckCase{"TypedText", Step::kNone, "/j/a.rw5", false, false, kAsk, kAsk, kAsk},
                      CheckCase{"TypedTextEmptyBox", Step::kNone, "", false, false, kNoName, kNoName, kNoName},
                      CheckCase{"ReadFile", Step::kRead, "/j/a.rw5", false, true, kGo, kGo, kNoOutput},
                      CheckCase{"ReadEmptyFile", Step::kRead, "/j/a.rw5", true, true, kGo, kGo, kNoOutput},
                      CheckCase{"ReadThenOtherName", Step::kRead, "/j/b.rw5", false, true, kAsk, kAsk, kNoOutput},
                      CheckCase{"ReadThenBoxEmptied", Step::kRead, "", false, true, kNoName, kNoName, kNoOutput},
                      CheckCase{"ReadThenFolder", Step::kRead, "/j/", false, true, kNoName, kNoName, kNoOutput},
                      CheckCase{"SavedThere", Step::kSaved, "/j/./a.rw5", false, true, kGo, kGo, kNoOutput},
                      // Processing under another name, once agreed, does not make the text that file's.
                      CheckCase{"AgreedForProcess", Step::kAgreed, "/j/a.rw5", false, false, kGo, kAsk, kAsk},
                      CheckCase{"Processed", Step::kProcessed, "/j/a.rw5", false, false, kGo, kGo, kGo},
                      CheckCase{
                          "ProcessedThenOtherName", Step::kProcessed, "/j/b.rw5", false, false, kAsk, kAsk, kAsk}),
    [](const auto& info) { return std::string(info.param.label); });

// The agreement for b.rw5 holds while the text from a.rw5 is in place, so the first check goes
// ahead. Reading c.rw5 brings in other text, and the same name must be asked about again.
TEST(TextOrigins, ReadingAnotherFileEndsAnAgreement) {
  TextOrigins origins;
  origins.InputFrom("/j/a.rw5");
  origins.ProcessAgreedFor("/j/b.rw5");
  EXPECT_EQ(origins.BeforeProcess("/j/b.rw5", false), WriteCheck::kGo);
  origins.InputFrom("/j/c.rw5");
  EXPECT_EQ(origins.BeforeProcess("/j/b.rw5", false), WriteCheck::kAsk);
  EXPECT_EQ(origins.input_file(), "/j/c.rw5");
}

}  // namespace
}  // namespace tamsel
