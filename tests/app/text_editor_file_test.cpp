// An editor's text to and from files: every character kept, the file's own line ends and
// encoding written back, the final line break only where the text had one.
#include "app/text_editor_file.h"

#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/backup_copy.h"
#include "app/line_editor.h"
#include "test_data.h"
#include "util/errors.h"
#include "util/text_file_testing.h"

namespace tamsel {
namespace {

// Raw bytes are written to a temporary folder, loaded into a LineEditor with LoadEditorFile, saved
// with SaveEditorText or SaveEditorLines, and compared byte for byte with what ReadAll gives back.
// The encoding and line end that a load returns are what the save is given, so the pair is tested
// as a round trip. A load can also hand back a BackupCopy, which the caller must Finish for the
// backup to stay. ReadAll gives an empty array for a file that cannot be opened as well as for an
// empty one.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A last line without a break still counts: "GPS,PN1\rG1,BP1" is 2 lines, as is the same kind of
// text with a final break. An empty file has 0 lines and is given CR LF, there being no line end
// to find.
TEST(TextEditorFile, ReadAndSavedUneditedGivesTheFileBackWithItsLineEndsAndEncoding) {
  struct Case {
    QByteArray file;
    std::size_t lines;
    LineEnd line_end;
    QByteArray saved;  // empty: the file's own bytes
  };
  const Case cases[] = {
      {"a\xC2\xA0"
       "b\r\nc\r\n",
       2,
       LineEnd::CrLf,
       {}},  // no-break space kept
      {"GPS,PN1\nG1,BP1\n", 2, LineEnd::Lf, {}},
      {"GPS,PN1\rG1,BP1", 2, LineEnd::Cr, {}},
      {"x\ry\nz", 3, LineEnd::CrLf, "x\r\ny\r\nz"},  // mixed ends become CR LF; no final break added
      {"\r\n\r\n", 2, LineEnd::CrLf, {}},
      {"\xEF\xBB\xBF"
       "BP\nLS,HR1\n",
       2,
       LineEnd::Lf,
       {}},  // the byte-order mark kept
      {QByteArray("\xFF\xFE"
                  "A\0\n\0B\0",
                  8),
       2,
       LineEnd::Lf,
       {}},                                  // UTF-16 with LF
      {"Caf\xE9\rx\r", 2, LineEnd::Cr, {}},  // Windows-1252 with CR
      {"", 0, LineEnd::CrLf, {}},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string in = dir.filePath("in.rw5").toStdString();
  const QString out = dir.filePath("out.rw5");
  for (const Case& c : cases) {
    // Traced as hex, since the cases hold zero bytes and bytes that are not valid UTF-8.
    SCOPED_TRACE(c.file.toHex().toStdString());
    QFile file(QString::fromStdString(in));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.file);
    file.close();
    LineEditor editor;
    // Set first, so that the false expected after the load shows that the load cleared it.
    editor.setModified(true);
    const LoadedFile loaded = LoadEditorFile(&editor, in);
    EXPECT_EQ(loaded.lines, c.lines);
    EXPECT_EQ(loaded.line_end, c.line_end);
    EXPECT_FALSE(editor.isModified());
    SaveEditorText(&editor, out.toStdString(), loaded.encoding, loaded.line_end);
    EXPECT_EQ(ReadAll(out), c.saved.isEmpty() ? c.file : c.saved);
  }
}

TEST(TextEditorFile, AnEditedLineIsSavedWithTheEndsTheFileHad) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath("lf.rw5").toStdString();
  for (const LineEnd end : {LineEnd::Lf, LineEnd::Cr, LineEnd::CrLf}) {
    const std::string e(LineEndText(end));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString("A" + e + "B" + e));
    file.close();
    LineEditor editor;
    const LoadedFile loaded = LoadEditorFile(&editor, path);
    // The editor holds every line end as LF, whatever the file had; the save turns it into the
    // file's own. With CR, "A\rB\r" becomes "A\rLS,HR2\rB\r", the inserted line included.
    editor.insertTextAt({1, 0}, QStringLiteral("LS,HR2\n"));
    SaveEditorText(&editor, path, loaded.encoding, loaded.line_end);
    EXPECT_EQ(ReadAll(QString::fromStdString(path)).toStdString(), "A" + e + "LS,HR2" + e + "B" + e);
  }
}

// The backup is started from the bytes read, before the text is in the editor: whatever the
// file holds, text or not, it ends up as the very bytes of the file.
TEST(TextEditorFile, BackupIsTheFilesBytes) {
  QByteArray every_byte;
  for (int byte = 0; byte <= 0xFF; ++byte) every_byte += static_cast<char>(byte);
  // ReadFileBytes hands the file on a megabyte at a time: a CR LF cut in two by a piece's end.
  const QByteArray piece(qsizetype{1} << 20, 'x');
  std::vector<std::pair<std::string, QByteArray>> cases = {
      {"CR only", "GPS,PN1\rG1,BP1\r"},
      {"LF", "GPS,PN1\nG1,BP1\n"},
      {"CR CR CR LF", "GPS,PN1\r\r\r\nG1,BP1\r\r\r\n"},
      {"UTF-16 without a byte-order mark", QByteArray("G\0P\0S\0,\0\r\0\n\0", 12)},
      {"UTF-16 with an odd byte",
       QByteArray("\xFF\xFE"
                  "A\0\r",
                  5)},
      {"invalid UTF-8",
       "\xEF\xBB\xBF"
       "a\xFF\xC0\x80\nb"},
      {"gzip", QByteArray::fromHex("1f8b0800000000000203730f08d609f033d4f17134e4e57237d4710a00d200a900b2a215000000")},
      {"every byte", every_byte + every_byte},
      {"empty", ""},
      {"CR LF across a piece's end", piece.left(piece.size() - 1) + "\r\nlast\n"},
  };
  for (const std::string_view name : testing::kFieldSamples) {
    cases.emplace_back(std::string(name), QByteArray::fromStdString(testing::ReadTestData(name)));
  }
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string in = dir.filePath("in.rw5").toStdString();
  const std::string backup = dir.filePath("in.bkk").toStdString();
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // A backup left by the case before would spoil both the check that none exists and the
    // comparison of bytes.
    QFile::remove(QString::fromStdString(backup));
    QFile file(QString::fromStdString(in));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    LineEditor editor;
    std::unique_ptr<BackupCopy> copy;
    try {
      // The empty braces are the step runner, not used here; copy is filled in by the load once
      // the backup has been started.
      LoadEditorFile(&editor, in, {}, backup, copy);
    } catch (const FileError&) {
      // Bytes that cannot be text are not read; nor is a backup made of a file not read.
      EXPECT_FALSE(copy);
      EXPECT_FALSE(QFile::exists(QString::fromStdString(backup)));
      // Only this case may be refused: five bytes, of which two are the byte-order mark, leave
      // half a character at the end. Any other case that throws fails here.
      EXPECT_EQ(name, "UTF-16 with an odd byte");
      continue;
    }
    ASSERT_TRUE(copy);
    copy->Finish({});
    EXPECT_TRUE(ReadAll(QString::fromStdString(backup)) == bytes) << "the backup differs from the original";
    // The two are in.rw5 and in.bkk. Hidden files are listed too, so a temporary with a leading
    // dot would be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporary left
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
    // copy goes out of scope at the end of this block without Finish, and its destructor must take
    // away whatever was written so far.
    LoadEditorFile(&editor, in, {}, backup, copy);
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"in.rw5"});

  // Set before the load, because that is where the backup starts. The load itself must still
  // succeed; the failure is reported only by Finish, as a FileError with the backup's path before
  // the system's reason.
  SetWriteFailureForTesting(5);  // a full disk
  std::unique_ptr<BackupCopy> copy;
  LoadEditorFile(&editor, in, {}, backup, copy);
  try {
    copy->Finish({});
    ADD_FAILURE() << "the failed backup was not reported";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), backup + ": No space left on device");
  }
  // Lifted again, since the setting is not tied to this test's objects and would otherwise still
  // be in force for later writes.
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
    // The editor shows 100001 lines for a file counted as 100000: the text after the last break is
    // an empty line in the editor but not a line of the file.
    expected << QString();  // the final line break
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    LineEditor editor;
    // Gives the editor old text, a caret away from the start and an edit to undo, so that the
    // checks after the load can tell whether each was reset.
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

// Unlike SaveEditorText, which adds no final break, this save ends the last line even where the
// text does not: "G0\r\n\r\n# °" has 3 lines and gains a CR LF. The degree sign goes from two
// bytes in UTF-8 to the single byte B0 in Windows-1252.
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
  SaveEditorText(&editor, path, TextEncoding::Utf16LE, LineEnd::CrLf, on_a_thread);
  // One step for each save or load; the count would stay at 0 if the file were handled without the
  // runner.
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
  // The two failed calls count as well: steps goes up before the step is run, and each call got as
  // far as its file. The second fails because its path is a folder.
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(editor.toPlainText(), "A\nB");
  EXPECT_TRUE(editor.isModified());
}

// Both failures, a path that does not exist and a path that is a folder, must come before the
// editor is touched: the text and the modified mark are the user's unsaved work.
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
