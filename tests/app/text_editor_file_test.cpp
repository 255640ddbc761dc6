// An editor's text to and from files: every character kept, CR LF written, the final line
// break only where the text had one.
#include "app/text_editor_file.h"

#include <exception>
#include <functional>
#include <thread>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/backup_copy.h"
#include "app/line_editor.h"
#include "util/errors.h"
#include "util/text_file_testing.h"

namespace tamsel {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(TextEditorFile, LoadAndSaveKeepTheTextAndWriteCrLf) {
  struct Case {
    QByteArray file;
    std::size_t lines;
    QByteArray saved;
  };
  const Case cases[] = {
      {"a\xC2\xA0"
       "b\r\nc\r\n",
       2,
       "a\xC2\xA0"
       "b\r\nc\r\n"},                 // no-break space kept
      {"x\ry\nz", 3, "x\r\ny\r\nz"},  // no final break added
      {"\r\n\r\n", 2, "\r\n\r\n"},
      {"\xEF\xBB\xBF"
       "BP\r\n",
       1,
       "\xEF\xBB\xBF"
       "BP\r\n"},
      {"", 0, ""},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string in = dir.filePath("in.rw5").toStdString();
  const QString out = dir.filePath("out.rw5");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    QFile file(QString::fromStdString(in));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.file);
    file.close();
    LineEditor editor;
    editor.setModified(true);
    const LoadedFile loaded = LoadEditorFile(&editor, in);
    EXPECT_EQ(loaded.lines, c.lines);
    EXPECT_FALSE(editor.isModified());
    SaveEditorText(&editor, out.toStdString(), loaded.encoding);
    EXPECT_EQ(ReadAll(out), c.saved);
  }
}

// The backup is started from the bytes read, before the text is in the editor; it must end
// up as the bytes that saving the loaded text writes, whatever the file held: in every
// encoding the copy made while reading serves, its line breaks written as CR LF, and only
// a text that is not the bytes it was read from is saved anew.
TEST(TextEditorFile, BackupStartedWhileLoadingIsWhatSavingTheTextWrites) {
  QByteArray every_high_byte;
  for (int byte = 0x80; byte <= 0xFF; ++byte) every_high_byte += static_cast<char>(byte);
  // ReadFileBytes hands the file on a megabyte at a time: line breaks on either side of a
  // piece's end, and a CR LF cut in two by it.
  const QByteArray piece(qsizetype{1} << 20, 'x');
  struct Case {
    QByteArray bytes;
    bool copied;  // the copy made while reading is the backup
  };
  const Case cases[] = {
      {"GPS,PN1\r\nG1,BP1\r\n", true},
      {"\xEF\xBB\xBF"
       "BP\r\nLS,HR1\r\n",
       true},                                                          // mark and all
      {"GPS,PN1\nG1,BP1\n", true},                                     // LF
      {"GPS,PN1\rG1,BP1", true},                                       // CR
      {"a\r\nb\nc\rd\n\r\r\n\n", true},                                // mixed line ends
      {"\xEF\xBB\xBF\xC3\xA9\n\r", true},                              // mark, LF and CR
      {"Caf\xE9\r\n", true},                                           // Windows-1252
      {"--" + every_high_byte + "\n" + every_high_byte + "\r", true},  // every byte kept
      {"\xEF\xBB\xBF"
       "a\xFF\nb",
       false},  // a malformed byte replaced: saved anew
      {QByteArray("\xFF\xFE"
                  "A\0\r\0\n\0",
                  8),
       false},  // UTF-16
      {"", false},
      {QByteArray(300000, 'x') + "\r\n" + QByteArray(5, 'y'), true},
      {piece.left(piece.size() - 1) + "\r\nlast\n", true},
      {piece.left(piece.size() - 1) + "\r\rlast\n", true},
      {piece.left(piece.size() - 1) + "\n\rlast\n", true},
      {piece.left(piece.size() - 1) + "\r" + piece + "\r\n", true},
      {piece + "\n\n" + every_high_byte + "\r", true},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string in = dir.filePath("in.rw5").toStdString();
  const std::string backup = dir.filePath("in.bkk").toStdString();
  const QString saved = dir.filePath("saved.rw5");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.left(20).toHex().toStdString() + "... " + std::to_string(c.bytes.size()) + " bytes");
    QFile::remove(QString::fromStdString(backup));
    QFile file(QString::fromStdString(in));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.bytes);
    file.close();
    LineEditor editor;
    std::unique_ptr<BackupCopy> copy;
    const LoadedFile loaded = LoadEditorFile(&editor, in, {}, backup, copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Finish(&editor, loaded.encoding, {}), c.copied);
    SaveEditorText(&editor, saved.toStdString(), loaded.encoding);
    EXPECT_EQ(ReadAll(QString::fromStdString(backup)), ReadAll(saved));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);  // no temporary left
  }
}

TEST(TextEditorFile, BackupThatCannotBeWrittenLeavesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string in = dir.filePath("in.rw5").toStdString();
  const std::string backup = dir.filePath("in.bkk").toStdString();
  QFile file(QString::fromStdString(in));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("GPS,PN1\r\nG1,BP1\r\n");
  file.close();
  LineEditor editor;
  {
    // Dropped unfinished, as when the read fails after it was started.
    std::unique_ptr<BackupCopy> copy;
    LoadEditorFile(&editor, in, {}, backup, copy);
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"in.rw5"});

  SetWriteFailureForTesting(5);  // a full disk
  std::unique_ptr<BackupCopy> copy;
  const LoadedFile loaded = LoadEditorFile(&editor, in, {}, backup, copy);
  try {
    copy->Finish(&editor, loaded.encoding, {});
    ADD_FAILURE() << "the failed backup was not reported";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), backup + ": No space left on device");
  }
  SetWriteFailureForTesting(std::nullopt);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"in.rw5"});
}

TEST(TextEditorFile, LongTextLoadsWholeWithEveryKindOfLineEnd) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("long.rw5");
  for (const char* line_end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(QByteArray(line_end).toHex().toStdString());
    QByteArray bytes;
    QStringList expected;
    for (int i = 0; i < 100000; ++i) {
      bytes += "GPS,PN" + QByteArray::number(i) + line_end;
      expected << QStringLiteral("GPS,PN%1").arg(i);
    }
    expected << QString();  // the final line break
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    LineEditor editor;
    editor.setPlainText(QStringLiteral("before"));
    editor.setCursorPosition(3);
    editor.insertText(QStringLiteral("x"));
    const LoadedFile loaded = LoadEditorFile(&editor, path.toStdString());
    EXPECT_EQ(loaded.lines, 100000u);
    EXPECT_EQ(editor.toPlainText().split('\n'), expected);
    EXPECT_FALSE(editor.isModified());
    EXPECT_FALSE(editor.isUndoAvailable()) << "the load is no edit to undo";
    EXPECT_EQ(editor.cursorPosition(), 0);
  }
}

TEST(TextEditorFile, SavedLinesEachEndInCrLfAndAnEmptyLastLineIsNone) {
  // Texts held with LF between the lines, and with CR LF as the window collects its output.
  struct Case {
    std::string text;
    std::size_t lines;
    QByteArray saved;
  };
  const Case cases[] = {
      {"G0\n\n# \xC2\xB0\n", 3, "G0\r\n\r\n# \xB0\r\n"},
      {"G0\r\n\r\n# \xC2\xB0", 3, "G0\r\n\r\n# \xB0\r\n"},
      {"G0\r\n", 1, "G0\r\n"},
      {"", 0, ""},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString out = dir.filePath("out.gps");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LineEditor editor;
    editor.setUtf8Text(c.text);
    EXPECT_EQ(SaveEditorLines(&editor, out.toStdString(), TextEncoding::Windows1252), c.lines);
    EXPECT_EQ(ReadAll(out), c.saved);
  }
}

TEST(TextEditorFile, FileStepsRunThroughTheRunnerAndTheirFailuresComeBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  int steps = 0;
  // As the window runs them: on a thread of their own.
  const FileStepRunner on_a_thread = [&](const std::function<void()>& step) {
    ++steps;
    std::exception_ptr failure;
    std::thread worker([&] {
      try {
        step();
      } catch (...) {
        failure = std::current_exception();
      }
    });
    worker.join();
    if (failure) std::rethrow_exception(failure);
  };
  LineEditor editor;
  editor.setPlainText(QStringLiteral("A\nB"));
  const std::string path = dir.filePath("s.rw5").toStdString();
  SaveEditorText(&editor, path, TextEncoding::Utf16LE, on_a_thread);
  EXPECT_EQ(steps, 1);
  editor.setModified(true);
  const LoadedFile loaded = LoadEditorFile(&editor, path, on_a_thread);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(loaded.encoding, TextEncoding::Utf16LE);
  EXPECT_EQ(editor.toPlainText(), "A\nB");
  EXPECT_FALSE(editor.isModified());

  editor.setModified(true);
  EXPECT_THROW(LoadEditorFile(&editor, dir.filePath("missing").toStdString(), on_a_thread), FileError);
  EXPECT_THROW(SaveEditorLines(&editor, dir.path().toStdString(), TextEncoding::Utf8, on_a_thread), FileError);
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(editor.toPlainText(), "A\nB");
  EXPECT_TRUE(editor.isModified());
}

TEST(TextEditorFile, FailedLoadLeavesTheEditorAlone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  LineEditor editor;
  editor.setPlainText(QStringLiteral("kept"));
  editor.setModified(true);
  EXPECT_THROW(LoadEditorFile(&editor, dir.filePath("missing").toStdString()), FileError);
  EXPECT_THROW(LoadEditorFile(&editor, dir.path().toStdString()), FileError);
  EXPECT_EQ(editor.toPlainText(), "kept");
  EXPECT_TRUE(editor.isModified());
}

}  // namespace
}  // namespace tamsel
