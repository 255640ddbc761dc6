// The files the window writes, replayed: an output extension that would make the output the
// input's backup or the input is refused, read-only files are not replaced, and under fault
// injection every step of writing the backup on Read File, the saved input on Save Changes,
// the output and the plan fails in turn, naming the file and the cause, leaving the earlier
// files whole and no temporary file. Every file in the folder is compared, bytes and mode.
#include <cerrno>
#include <map>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/plan_export.h"
#include "sample_plan.h"
#include "util/file_descriptor.h"
#include "util/text_file_testing.h"
#include "window_fixture.h"

namespace tamsel::testing {
namespace {

struct Entry {
  QByteArray bytes;
  QFile::Permissions mode;
  bool operator==(const Entry&) const = default;
};
void PrintTo(const Entry& entry, std::ostream* out) {
  *out << std::hex << static_cast<int>(entry.mode) << std::dec << " " << entry.bytes.size() << " bytes";
}

class WindowFiles : public WindowTest {
 protected:
  void TearDown() override {
    FailFileStepForTesting(FileStep::kWrite, 0, 0);
    WindowTest::TearDown();
  }

  // The job folder's files (hidden ones too), with their bytes and permissions.
  std::map<QString, Entry> Files() const {
    std::map<QString, Entry> files;
    for (const QFileInfo& entry : QDir(Path("job")).entryInfoList(QDir::Files | QDir::Hidden)) {
      files[entry.fileName()] = {ReadBytes(entry.filePath()), entry.permissions()};
    }
    return files;
  }
  QString Job(const char* name) const { return Path("job/") + QLatin1String(name); }
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(Path("job")));
  }

  static void Click(const TfTamsel& window, const char* button) { Find<QPushButton>(window, button)->click(); }
  void Read(const TfTamsel& window, const char* extension) {
    Find<QLineEdit>(window, "eInFN")->setText(Job("a.rw5"));
    Find<QLineEdit>(window, "eOutExt")->setText(QLatin1String(extension));
    Click(window, "btReadFile");
  }
  // The end of a failure's message box: the cause, as a sentence.
  static QString Cause(int error) { return QStringLiteral(": ") + QString::fromStdString(ErrnoText(error)) + "."; }

  const QByteArray original_ = Sample("worked-example.rw5");  // CR LF: its backup is its bytes
};

TEST_F(WindowFiles, OutputExtensionOfTheBackupOrTheInputIsRefused) {
  struct Case {
    const char* extension;
    bool backup_before;  // an earlier backup, which the read then leaves alone
  };
  for (const Case& c : {Case{".bkk", false}, Case{".BKK", true}, Case{" .Bkk ", true}}) {
    SCOPED_TRACE(c.extension);
    QDir(Path("job")).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Path("job")));
    WriteBytes(Job("a.rw5"), original_);
    if (c.backup_before) WriteBytes(Job("a.bkk"), "earlier backup\r\n");
    messages_.clear();
    const auto window = MakeWindow();
    Read(*window, c.extension);
    const QString refusal = Job("a.bkk") + QStringLiteral(": the output would be written over the input's backup ") +
                            Job("a.bkk") + QStringLiteral("; nothing written.");
    EXPECT_EQ(messages_, std::vector<QString>{refusal});
    std::map<QString, Entry> files = Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[QStringLiteral("a.rw5")].bytes, original_);
    EXPECT_EQ(files[QStringLiteral("a.bkk")].bytes, c.backup_before ? QByteArray("earlier backup\r\n") : original_);
    // Output alone, after the pass, is refused the same way.
    const auto before = Files();
    Click(*window, "btWriteFile");
    EXPECT_EQ(messages_.back(), refusal);
    EXPECT_EQ(Files(), before);
  }
}

TEST_F(WindowFiles, ReadOnlyInputAndOutputAreNotReplaced) {
  WriteBytes(Job("a.rw5"), original_);
  WriteBytes(Job("a.gps"), "earlier output\r\n");
  ASSERT_TRUE(QFile::setPermissions(Job("a.gps"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  const auto window = MakeWindow();
  Read(*window, ".gps");  // F5's pass and its output, after the backup
  EXPECT_EQ(messages_, std::vector<QString>{Job("a.gps") + QStringLiteral(": read-only, not replaced.")});
  EXPECT_EQ(ReadBytes(Job("a.gps")), "earlier output\r\n");
  Click(*window, "btProcess");
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_EQ(ReadBytes(Job("a.gps")), "earlier output\r\n");

  // Save Changes over an input made read-only after it was read.
  ASSERT_TRUE(QFile::setPermissions(Job("a.rw5"), QFile::ReadOwner));
  auto* editor = Find<LineEditor>(*window, "mInputFile");
  editor->setCursorPos({0, 0});
  QTest::keyClicks(editor, "--EDIT");
  QTest::keyClick(editor, Qt::Key_Return);
  const auto before = Files();
  Click(*window, "btSaveInputChanges");
  EXPECT_EQ(messages_.back(), Job("a.rw5") + QStringLiteral(": read-only, not replaced."));
  EXPECT_EQ(Files(), before);
  EXPECT_TRUE(editor->isModified());  // the edit is still there to save elsewhere
}

// Read File writes the backup, then the output; each step of either fails in turn.
TEST_F(WindowFiles, EveryStepOfTheBackupAndTheOutputFailsInTurn) {
  WriteBytes(Job("a.rw5"), original_);
  WriteBytes(Job("a.gps"), "earlier output\r\n");
  const auto before = Files();
  const auto window = MakeWindow();
  FailFileStepForTesting(FileStep::kWrite, 0, 0);
  Read(*window, ".gps");
  ASSERT_TRUE(messages_.empty());
  std::map<FileStep, int> steps;
  for (const FileStep step : kFileSteps) steps[step] = FileStepsForTesting(step);
  ASSERT_EQ(steps[FileStep::kRename], 2);
  for (const FileStep step : kFileSteps) {
    for (int nth = 1; nth <= steps[step]; ++nth) {
      SCOPED_TRACE(std::to_string(static_cast<int>(step)) + " " + std::to_string(nth));
      QFile::remove(Job("a.bkk"));
      WriteBytes(Job("a.gps"), "earlier output\r\n");
      messages_.clear();
      const int error = nth % 2 ? EIO : ENOSPC;
      FailFileStepForTesting(step, nth, error);
      Read(*window, ".gps");
      FailFileStepForTesting(step, 0, 0);
      ASSERT_EQ(messages_.size(), 1u);
      auto after = Files();
      if (messages_[0] == Job("a.gps") + Cause(error)) {
        // The backup was made before the output failed: the original's bytes.
        EXPECT_EQ(after[QStringLiteral("a.bkk")].bytes, original_);
        after.erase(QStringLiteral("a.bkk"));
      } else {
        EXPECT_EQ(messages_[0], Job("a.bkk") + Cause(error));
      }
      EXPECT_EQ(after, before);
    }
  }
}

TEST_F(WindowFiles, EveryStepOfSaveChangesFailsInTurn) {
  WriteBytes(Job("a.rw5"), original_);
  const auto window = MakeWindow();
  Read(*window, ".gps");
  ASSERT_TRUE(messages_.empty());
  auto* editor = Find<LineEditor>(*window, "mInputFile");
  editor->setCursorPos({0, 0});
  QTest::keyClicks(editor, "--EDIT");
  QTest::keyClick(editor, Qt::Key_Return);
  const auto before = Files();
  for (const FileStep step : kFileSteps) {
    SCOPED_TRACE(static_cast<int>(step));
    const int error = step == FileStep::kWrite ? ENOSPC : EIO;
    FailFileStepForTesting(step, 1, error);  // the save's own: it comes first
    Click(*window, "btSaveInputChanges");
    FailFileStepForTesting(step, 0, 0);
    EXPECT_EQ(messages_.back(), Job("a.rw5") + Cause(error));
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(editor->isModified());
  }
  Click(*window, "btSaveInputChanges");
  EXPECT_EQ(ReadBytes(Job("a.rw5")), "--EDIT\r\n" + original_);
}

TEST_F(WindowFiles, EveryStepOfThePlanFailsInTurn) {
  const PlanModel model(ReadSamplePlan(ReadTestData("survpc706-g0-g3-vectors.rw5")));
  WriteBytes(Job("plan.svg"), "earlier plan");
  const auto before = Files();
  for (const FileStep step : kFileSteps) {
    SCOPED_TRACE(static_cast<int>(step));
    FailFileStepForTesting(step, 1, EIO);
    QString error;
    EXPECT_FALSE(ExportPlan(model, Job("plan.svg"), &error));
    FailFileStepForTesting(step, 0, 0);
    EXPECT_EQ(error, Job("plan.svg") + QStringLiteral(": ") + QString::fromStdString(ErrnoText(EIO)));
    EXPECT_EQ(Files(), before);
  }
  ASSERT_TRUE(QFile::setPermissions(Job("plan.svg"), QFile::ReadOwner));
  QString error;
  EXPECT_FALSE(ExportPlan(model, Job("plan.svg"), &error));
  EXPECT_EQ(error, Job("plan.svg") + QStringLiteral(": read-only, not replaced"));
}

}  // namespace
}  // namespace tamsel::testing
