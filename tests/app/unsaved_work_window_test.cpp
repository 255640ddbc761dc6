// What the user has is never lost by a command: unsaved input edits before every read, the
// backup as the original's bytes, a file changed on disk before Save Changes, the file's
// line ends, mode and group on saving, and hand edits to the output. Each sequence compares
// the bytes and modes of every file in the job folder before and after.
#include <sys/stat.h>
#include <unistd.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "window_fixture.h"

namespace tamsel::testing {
namespace {

void Click(const TfTamsel& window, const char* button) { WindowTest::Find<QPushButton>(window, button)->click(); }

struct Entry {
  QByteArray bytes;
  unsigned mode = 0;
  unsigned group = 0;
  bool link = false;
  friend bool operator==(const Entry&, const Entry&) = default;
};
void PrintTo(const Entry& entry, std::ostream* out) {
  *out << entry.bytes.size() << " bytes, mode " << std::oct << entry.mode << std::dec << ", group " << entry.group
       << (entry.link ? ", a link" : "");
}

class UnsavedWork : public WindowTest {
 protected:
  // Every file of the job folder: its bytes, mode and group, and whether it is a link.
  std::map<QString, Entry> Folder() const {
    std::map<QString, Entry> entries;
    for (const QFileInfo& info : QDir(Path("job")).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
      struct stat st {};
      EXPECT_EQ(::lstat(info.filePath().toLocal8Bit().constData(), &st), 0);
      entries[info.fileName()] = {ReadBytes(info.filePath()),
                                  static_cast<unsigned>(st.st_mode & 07777),
                                  static_cast<unsigned>(st.st_gid),
                                  S_ISLNK(st.st_mode)};
    }
    return entries;
  }
  QString Job(const char* name) const { return Path("job/") + QString::fromLatin1(name); }

  // A window with name read from the job folder (and processed, as reading does).
  std::unique_ptr<TfTamsel> ReadJob(const char* name, const QByteArray& bytes) {
    EXPECT_TRUE(QDir().mkpath(Path("job")));
    WriteBytes(Job(name), bytes);
    auto window = MakeWindow();
    Find<QLineEdit>(*window, "eInFN")->setText(Job(name));
    Click(*window, "btReadFile");
    EXPECT_TRUE(messages_.empty()) << messages_.front().toStdString();
    return window;
  }
};

TEST_F(UnsavedWork, EveryReadAsksAboutUnsavedEditsAndCancelKeepsThemWithTheirUndo) {
  const auto window = ReadJob("site.rw5", Sample("survpc614-multiple-bp.rw5"));
  WriteBytes(Job("other.rw5"), "--other\r\n");
  auto* editor = Find<LineEditor>(*window, "mInputFile");
  auto* name = Find<QLineEdit>(*window, "eInFN");
  auto* file_dialog = Find<QFileDialog>(*window, "OpenFile");
  file_dialog->setOption(QFileDialog::DontUseNativeDialog);
  editor->setCursorPos({3, 0});
  editor->insertText(QStringLiteral("LS,HR2.0000\nLS,HR2.1000\n"));
  const QString edited = editor->toPlainText();
  const auto before = Folder();

  // The three ways a person reads a file, each answered Cancel.
  const std::function<void()> reads[] = {
      [&] { Click(*window, "btReadFile"); },
      [&] { QTest::keyClick(name, Qt::Key_Return); },
      [&] {
        QTimer::singleShot(0, window.get(), [&] {
          file_dialog->findChild<QLineEdit*>("fileNameEdit")->setText("other.rw5");
          static_cast<QDialog*>(file_dialog)->accept();
        });
        Click(*window, "btChooseFile");
      },
  };
  answer_ = QMessageBox::Cancel;
  for (std::size_t i = 0; i < std::size(reads); ++i) {
    SCOPED_TRACE(i);
    const std::size_t asked = questions_.size();
    reads[i]();
    ASSERT_EQ(questions_.size(), asked + 1) << "the read did not ask";
    EXPECT_TRUE(questions_.back().contains(Job("site.rw5"))) << questions_.back().toStdString();
    EXPECT_EQ(editor->toPlainText(), edited);
    EXPECT_TRUE(editor->isModified());
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(name->text(), Job("site.rw5"));
    EXPECT_EQ(Folder(), before);
  }
  editor->undo();
  EXPECT_EQ(editor->toPlainText().split('\n').size(), edited.split('\n').size() - 2) << "the undo history went";
  editor->redo();

  // Save: the edits go to their file first, its backup untouched, then the other is read.
  answer_ = QMessageBox::Save;
  reads[2]();
  // In the file's own encoding (Windows-1252) and line ends (LF), the two lines added.
  QByteArray expected = Sample("survpc614-multiple-bp.rw5");
  qsizetype third_line = 0;
  for (int line = 0; line < 3; ++line) third_line = expected.indexOf('\n', third_line) + 1;
  expected.insert(third_line, "LS,HR2.0000\nLS,HR2.1000\n");
  EXPECT_TRUE(ReadBytes(Job("site.rw5")) == expected);
  EXPECT_EQ(ReadBytes(Job("site.bkk")), Sample("survpc614-multiple-bp.rw5"));
  EXPECT_EQ(editor->toPlainText(), "--other\n");
  EXPECT_FALSE(editor->isModified());

  // Discard: read without saving.
  editor->insertText(QStringLiteral("typed"));
  answer_ = QMessageBox::Discard;
  const auto saved = Folder();
  name->setText(Job("site.rw5"));
  Click(*window, "btReadFile");
  EXPECT_EQ(editor->toPlainText(), edited);
  EXPECT_EQ(Folder().at("site.rw5"), saved.at("site.rw5"));
  EXPECT_EQ(Folder().at("site.bkk"), saved.at("site.bkk"));
  EXPECT_EQ(Folder().at("other.rw5"), saved.at("other.rw5"));
}

TEST_F(UnsavedWork, TheBackupIsTheOriginalsBytesThroughALinkAndIsNeverReplaced) {
  // Collectors' files with LF and with CR line ends: neither has CR LF to give. (A file that
  // is not text, such as a gzip file read by mistake, is refused before any backup.)
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"lf.rw5", "MO,UN1\nLS,HR2.0\nGPS,PN1,LA1,LN1,EL1\n"},
      {"cr.rw5", "MO,UN1\rLS,HR2.0\r\r\r\n"},
  };
  ASSERT_TRUE(QDir().mkpath(Path("job")));
  ASSERT_TRUE(QDir().mkpath(Path("collector")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The job's file is a link to the collector's copy: the backup is the target's bytes.
    const QString target = Path("collector/") + QString::fromLatin1(c.name);
    WriteBytes(target, c.bytes);
    ASSERT_TRUE(QFile::link(target, Job(c.name)));
    const auto window = MakeWindow();
    Find<QLineEdit>(*window, "eInFN")->setText(Job(c.name));
    Click(*window, "btReadFile");
    const QString backup = Job(c.name).replace(".rw5", ".bkk");
    EXPECT_TRUE(ReadBytes(backup) == c.bytes) << "the backup is not the original";
    EXPECT_FALSE(QFileInfo(backup).isSymLink());
    EXPECT_TRUE(QFileInfo(Job(c.name)).isSymLink());

    // Saved and read again: the backup stays the first version.
    auto* editor = Find<LineEditor>(*window, "mInputFile");
    editor->insertText(QStringLiteral("--edited\n"));
    Click(*window, "btSaveInputChanges");
    Click(*window, "btReadFile");
    EXPECT_TRUE(ReadBytes(backup) == c.bytes) << "the backup was replaced";
    EXPECT_TRUE(ReadBytes(target).startsWith("--edited")) << "the link's target is the file saved";
  }
}

TEST_F(UnsavedWork, SaveChangesAsksWhenTheFileChangedOnDiskSinceItWasRead) {
  std::vector<QString>& asked = changed_questions_;
  ChangedFileChoice& choice = changed_answer_;
  const auto window = ReadJob("site.rw5", "MO,UN1\r\nLS,HR2.0\r\n");
  auto* editor = Find<LineEditor>(*window, "mInputFile");

  // Saved with nothing changed on disk: no question, and the save is the new stamp.
  editor->insertText(QStringLiteral("--mine\n"));
  Click(*window, "btSaveInputChanges");
  EXPECT_TRUE(asked.empty());
  editor->insertText(QStringLiteral("--mine again\n"));
  Click(*window, "btSaveInputChanges");
  EXPECT_TRUE(asked.empty());

  for (const ChangedFileChoice answer :
       {ChangedFileChoice::kCancel, ChangedFileChoice::kOverwrite, ChangedFileChoice::kReload}) {
    SCOPED_TRACE(static_cast<int>(answer));
    // Another program writes the file (here one of the same size: the time tells).
    const QByteArray theirs = ReadBytes(Job("site.rw5")).replace("MO,UN1", "MO,UN2");
    QThread::msleep(20);
    WriteBytes(Job("site.rw5"), theirs);
    editor->insertText(QStringLiteral("--ours\n"));
    const QString ours = editor->toPlainText();
    const auto before = Folder();
    choice = answer;
    asked.clear();
    Click(*window, "btSaveInputChanges");
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_TRUE(asked[0].contains(Job("site.rw5")));
    switch (answer) {
      case ChangedFileChoice::kCancel:
        EXPECT_EQ(Folder(), before);
        EXPECT_EQ(editor->toPlainText(), ours);
        EXPECT_TRUE(editor->isModified());
        break;
      case ChangedFileChoice::kOverwrite:
        EXPECT_EQ(ReadBytes(Job("site.rw5")), ours.toUtf8().replace("\n", "\r\n"));
        EXPECT_FALSE(editor->isModified());
        break;
      case ChangedFileChoice::kReload:
        EXPECT_EQ(ReadBytes(Job("site.rw5")), theirs);
        EXPECT_EQ(editor->toPlainText().toUtf8().replace("\n", "\r\n"), theirs);
        EXPECT_FALSE(editor->isModified());
        break;
    }
  }
}

TEST_F(UnsavedWork, SaveChangesKeepsTheLineEndsModeAndGroupOfTheFile) {
  for (const char* end : {"\n", "\r", "\r\n"}) {
    SCOPED_TRACE(QByteArray(end).toHex().toStdString());
    const QByteArray e(end);
    const auto window = ReadJob("site.rw5", "MO,UN1" + e + "LS,HR2.0" + e);
    const std::string path = Job("site.rw5").toStdString();
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // Another group, where this user may give the file one (as root, or a member of it).
    const gid_t group = ::getuid() == 0 ? 1 : ::getgid();
    if (::getuid() == 0) {
      ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), group), 0);
    }
    auto* editor = Find<LineEditor>(*window, "mInputFile");
    editor->setCursorPos({1, 0});
    editor->insertText(QStringLiteral("--Entered Rover HR: 2.0000 m, Vertical\n"));
    Click(*window, "btSaveInputChanges");
    EXPECT_EQ(ReadBytes(Job("site.rw5")), "MO,UN1" + e + "--Entered Rover HR: 2.0000 m, Vertical" + e + "LS,HR2.0" + e);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640U);
    EXPECT_EQ(st.st_gid, group);
    ASSERT_TRUE(QDir(Path("job")).removeRecursively());
  }
}

TEST_F(UnsavedWork, HandEditsToTheOutputAreMarkedAndAskedAboutBeforeTheyAreWrittenOrReplaced) {
  const auto window = ReadJob("site.rw5", Sample("survpc614-multiple-bp.rw5"));
  auto* pages = Find<QTabWidget>(*window, "PageControl1");
  auto* output = Find<LineEditor>(*window, "mOutFile");
  auto* output_page = Find<QWidget>(*window, "tsOutput");
  const auto tab = [&] { return pages->tabText(pages->indexOf(output_page)); };
  EXPECT_EQ(tab(), "Output");
  const QString processed = output->toPlainText();

  // Ctrl+A and a key, as the sequence has it.
  pages->setCurrentWidget(output_page);
  output->setFocus();
  output->selectAll();
  output->insertText(QStringLiteral("x"));
  EXPECT_EQ(tab(), "Output *");

  // Output says so and asks; Cancel writes nothing.
  const auto before = Folder();
  answer_ = QMessageBox::Cancel;
  Click(*window, "btWriteFile");
  ASSERT_EQ(questions_.size(), 1U);
  EXPECT_TRUE(questions_[0].contains("edited by hand")) << questions_[0].toStdString();
  EXPECT_TRUE(questions_[0].contains(Job("site.gps")));
  EXPECT_EQ(Folder(), before);

  // Process and Read ask before replacing the hand edits; Cancel keeps them and every file.
  for (const char* command : {"btProcess", "btReadFile"}) {
    SCOPED_TRACE(command);
    const std::size_t asked = questions_.size();
    Click(*window, command);
    ASSERT_EQ(questions_.size(), asked + 1);
    EXPECT_TRUE(questions_.back().contains("edited by hand"));
    EXPECT_EQ(output->toPlainText(), "x");
    EXPECT_EQ(tab(), "Output *");
    EXPECT_EQ(Folder(), before);
  }

  // Written when the user says so.
  answer_ = QMessageBox::Save;
  Click(*window, "btWriteFile");
  EXPECT_EQ(ReadBytes(Job("site.gps")), "x\r\n");

  // Discarded when the user says so: a read asks once for the whole chain.
  answer_ = QMessageBox::Discard;
  const std::size_t asked = questions_.size();
  Click(*window, "btReadFile");
  EXPECT_EQ(questions_.size(), asked + 1);
  EXPECT_EQ(output->toPlainText(), processed);
  EXPECT_EQ(tab(), "Output");
  EXPECT_EQ(ReadBytes(Job("site.gps")), before.at("site.gps").bytes);
}

}  // namespace
}  // namespace tamsel::testing
