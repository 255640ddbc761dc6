// The main window driven through its buttons: the read → backup → process → write chain,
// the output extension rules, saving in the encoding read, failures, start-up and closing.
#include <stdexcept>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/height_calculator.h"
#include "util/datetime.h"
#include "util/paths.h"
#include "util/version.h"
#include "window_fixture.h"

namespace tamsel::testing {
namespace {

using MainWindow = WindowTest;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// Qt gives an empty string when no message is shown, so tests that compare this with "" check that
// the status was cleared.
QString Status(const TfTamsel& window) { return WindowTest::Find<QStatusBar>(window, "StatusBar")->currentMessage(); }

// The click runs the window's handler before it returns, so the log, files and messages can be
// checked on the next line. A disabled button ignores click(), so a wrongly disabled command shows
// up as a missing effect.
void Click(const TfTamsel& window, const char* button) { WindowTest::Find<QPushButton>(window, button)->click(); }

// The separators are spelled out here instead of coming from the machine's locale: 300000 gives
// "300,000" wherever the tests run.
QString Grouped(qsizetype n) { return Utf8(IntToGrouped(n, NumberFormat{",", "."})); }

// n lines of RW5 text from a real file, LF line ends.
QByteArray RepeatedSample(int n) {
  // Splitting text that ends in a line feed leaves an empty last element. It is left out of the
  // repetition below, and the size check keeps the divisor there from being zero.
  const QList<QByteArray> sample = WindowTest::Sample("survpc614-multiple-bp.rw5").split('\n');
  if (sample.size() < 2) throw std::runtime_error("survpc614-multiple-bp.rw5 holds no line to repeat");
  QByteArray text;
  // The index wraps past the last real line: with 200 elements after the split, i = 198 takes the
  // last line and i = 199 starts again at the first.
  for (int i = 0; i < n; ++i) text += sample[i % (sample.size() - 1)] + '\n';
  return text;
}

// Line ends are first brought down to LF and then raised, so text that already has CRLF does not
// come out with CR CR LF. Applying it twice gives the same bytes as once.
QByteArray WithCrLf(QByteArray text) { return text.replace("\r\n", "\n").replace("\n", "\r\n"); }

// A window with no settings file and no command line. The four log lines it starts with are the
// offset other tests count from: the command line tests find their first own line at index 4.
TEST_F(MainWindow, StartsWithDesignValuesAndTwoLogLines) {
  const auto window = MakeWindow();
  EXPECT_EQ(LogLines(*window),
            QStringList({QStringLiteral("---"),
                         QString(),
                         QStringLiteral("Running from ") + Utf8(ExecutablePath()),
                         QStringLiteral("Reading settings from ") + SettingsFile()}));
  // The design texts are hints, not text that could be processed or saved.
  EXPECT_EQ(Find<LineEditor>(*window, "mInputFile")->toPlainText(), "");
  EXPECT_EQ(Find<LineEditor>(*window, "mInputFile")->placeholderText(), ".input.");
  EXPECT_EQ(Find<LineEditor>(*window, "mOutFile")->toPlainText(), "");
  EXPECT_EQ(Find<LineEditor>(*window, "mOutFile")->placeholderText(), ".output.");
  EXPECT_EQ(Find<QLineEdit>(*window, "eOutExt")->text(), ".GPS");
  EXPECT_TRUE(Find<QCheckBox>(*window, "cbAddGPSW")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>(*window, "cbDEBUG")->isChecked());
  // Nothing has been typed yet, so there is nothing to save; this button follows the modified
  // state of the input editor.
  EXPECT_FALSE(Find<QPushButton>(*window, "btSaveInputChanges")->isEnabled());
  // "[*]" stands where the title shows the mark of unsaved input; it is not shown.
  EXPECT_EQ(window->windowTitle(), Utf8("app_tests (" + VersionCaption() + ", " + BuildCommit() + ")[*]"));
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_EQ(Find<QLabel>(*window, "Label1")->text(), "Input File");
  EXPECT_EQ(Find<QLabel>(*window, "Label2")->text(), "Output File Extension");
}

// One click on the read button runs the whole chain. The first read adds six log lines; the second
// finds a backup already there and logs no backup line, which is why the later checks look at a
// tail of five.
TEST_F(MainWindow, ReadLogsFiveLinesFirstAndFourAfterwardsNeverTouchingTheBackup) {
  ASSERT_TRUE(QDir().mkpath(Path("Jobs")));
  const QString input = Path("Jobs/site1.rw5");
  const QString backup = Path("Jobs/site1.bkk");
  const QString output = Path("Jobs/site1.gps");
  // The input has LF line ends while the output is expected with CRLF, so the backup check below
  // also proves that the backup is a copy of the bytes and not a rewritten text.
  const QByteArray original = RepeatedSample(1234);
  WriteBytes(input, original);
  const QString date = Utf8(LocalDateTimeText());

  const auto window = MakeWindow();
  Find<QLineEdit>(*window, "eInFN")->setText(input);
  Click(*window, "btReadFile");

  ASSERT_TRUE(messages_.empty()) << messages_.front().toStdString();
  // The number in the expected "Wrote" line is counted from the bytes on disk, so the log is held
  // against the real file and not against a fixed number that changes with the output format.
  const QByteArray written = ReadBytes(output);
  const QString wrote =
      QStringLiteral(" Wrote ") + Grouped(written.count("\r\n")) + QStringLiteral(" lines to ") + output;
  EXPECT_EQ(LogTail(*window, 6),
            QStringList({QStringLiteral(" Read 1,234 lines from ") + input,
                         QStringLiteral("Backup of the original written to ") + backup,
                         QStringLiteral("Begin processing ") + input + QStringLiteral(" at ") + date,
                         // After every pass, what the file held and what its quality report found.
                         QStringLiteral("site1.rw5: 13 bases, 68 rovers, 0 vectors; 1 warning, 2 notes (see the Report "
                                        "page)"),
                         wrote,
                         QStringLiteral("End Processing (") + input + QStringLiteral(")")}));
  EXPECT_EQ(Status(*window), "");
  EXPECT_EQ(Find<QTabWidget>(*window, "PageControl1")->currentIndex(), 1);
  EXPECT_EQ(ReadBytes(backup), original);
  EXPECT_TRUE(written.startsWith(".GPS WEIGHT COVARIANCE\r\n"));
  // What the output editor shows is what the file holds.
  EXPECT_EQ(Find<LineEditor>(*window, "mOutFile")->toPlainText() + '\n',
            QString::fromUtf8(written).replace("\r\n", "\n"));

  // A later read of a changed file keeps the first backup, bytes and time.
  const QDateTime old_time = QDateTime::currentDateTime().addDays(-3);
  {
    // Setting a file time needs an open file, and ReadWrite opens it without emptying it, so the
    // backup's bytes stay as the window wrote them. Three days back is far enough that a rewrite
    // made now would show in the time.
    QFile file(backup);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(old_time, QFileDevice::FileModificationTime));
  }
  // One line more than the 1234 written before, so the log must say 1,235. This proves that the
  // changed file was read again while the backup still holds the older bytes.
  WriteBytes(input, original + "--one more line\n");
  Click(*window, "btReadFile");
  EXPECT_EQ(LogTail(*window, 5)[0], QStringLiteral(" Read 1,235 lines from ") + input);
  EXPECT_TRUE(LogTail(*window, 5)[1].startsWith("Begin processing "));
  EXPECT_EQ(ReadBytes(backup), original);
  // Compared in whole seconds, because file systems differ in the fractions of a second they keep.
  EXPECT_EQ(QFileInfo(backup).lastModified().toSecsSinceEpoch(), old_time.toSecsSinceEpoch());
}

// Each case runs the full chain with one input name and one extension, then checks either the file
// written or the refusal. The rules seen here: spaces around the extension are dropped, it is put
// in lower case, and it is appended as typed, without a dot being added.
TEST_F(MainWindow, OutputExtensionRules) {
  struct Case {
    const char* input;
    const char* extension;
    const char* output;  // nullptr: refused
  };
  // "site1.rw5" with " .Gps " gives "site1.gps", but "gps" without its dot gives "site1gps" and an
  // empty extension gives "site1". A case is refused when the result would be the input itself:
  // ".RW5" against ".rw5" whatever the case of the letters, or no extension on either side. In the
  // last case the dot belongs to the folder, so ".gps" is added after "site1".
  const Case cases[] = {
      {"site1.rw5", " .Gps ", "site1.gps"},
      {"site1.rw5", "gps", "site1gps"},
      {"site1.rw5", "", "site1"},
      {"site1.rw5", ".RW5", nullptr},
      {"site1.rw5", " .Rw5 ", nullptr},
      {"site1", "", nullptr},
      {"Jobs.2016/site1", ".GPS", "Jobs.2016/site1.gps"},
  };
  const QString refusal = QStringLiteral(
      "The output extension is the same as the input extension: the output would be written over the input. "
      "Choose another output extension on the Settings page. Nothing was written.");
  int folder = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " with '" + c.extension + "'");
    // A numbered folder for each case keeps the files of earlier cases out of the way; the folder
    // listing at the end of a refused case depends on it.
    const QString base = Path(QString::number(++folder)) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(base + "Jobs.2016"));
    const QString input = base + c.input;
    WriteBytes(input, "--a\r\n");
    // The fixture's records last for the whole test, so they are emptied before each case;
    // otherwise a refusal from an earlier case would be counted again.
    messages_.clear();
    message_kinds_.clear();
    const auto window = MakeWindow();
    Find<QLineEdit>(*window, "eInFN")->setText(input);
    Find<QLineEdit>(*window, "eOutExt")->setText(c.extension);

    Click(*window, "btReadFile");
    const QString backup = Utf8(ChangeFileExt(input.toStdString(), ".bkk"));
    if (c.output) {
      EXPECT_TRUE(messages_.empty());
      EXPECT_TRUE(ReadBytes(base + c.output).startsWith(".GPS WEIGHT COVARIANCE\r\n"));
      // The last line of the log is the end of the pass, so the "Wrote" line is the first of the
      // last two. The one input line gives two output lines, the first of them the header.
      EXPECT_EQ(LogTail(*window, 2)[0], QStringLiteral(" Wrote 2 lines to ") + base + c.output);
    } else {
      // Refused, and the refusal stands in the log before the end of the pass.
      EXPECT_EQ(messages_, std::vector<QString>{refusal});
      EXPECT_EQ(message_kinds_, std::vector<MessageKind>{MessageKind::kRefusal});
      EXPECT_EQ(LogTail(*window, 2), QStringList({refusal, QStringLiteral("End Processing (") + input + ")"}));
      EXPECT_EQ(Status(*window), "");
      // "Output" alone is refused the same way, and leaves the status as it was.
      window->ShowStatus("before");
      Click(*window, "btWriteFile");
      // The first refusal came from the chain started by the read button, the second from this
      // click. No pass ran for the second, so no end line follows it in the log.
      EXPECT_EQ(messages_, std::vector<QString>({refusal, refusal}));
      EXPECT_EQ(LogTail(*window, 1)[0], refusal);
      EXPECT_EQ(Status(*window), "before");
      // The refusal concerns the output alone: the input was still read and backed up, so exactly
      // these two files are there. Both lists are in name order, and QDir::Files leaves out
      // subfolders such as "Jobs.2016".
      QStringList files = {QFileInfo(input).fileName(), QFileInfo(backup).fileName()};
      files.sort();
      EXPECT_EQ(QDir(QFileInfo(input).path()).entryList(QDir::Files), files);
    }
  }
}

// At the smallest size the window allows, every command's label is still whole.
TEST_F(MainWindow, CommandButtonsKeepTheirLabelsAtTheMinimumSize) {
  const auto window = MakeWindow();
  window->show();
  // Sizes are not settled until the window system has shown the window, so the resize waits for
  // that; the short wait after it lets the layout give the buttons their new widths.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  window->resize(window->minimumSize());
  QTest::qWait(10);
  // The width must really have gone down to the limit, or the label checks would pass on a roomy
  // window and prove nothing.
  ASSERT_LE(window->width(), 400);
  for (const char* name : {"btReadFile", "btSaveInputChanges", "btProcess", "btWriteFile"}) {
    SCOPED_TRACE(name);
    auto* button = Find<QPushButton>(*window, name);
    const int text = button->fontMetrics().horizontalAdvance(button->text());
    // The text's width alone is not enough, as the button's frame takes room too: 8 pixels are
    // asked for beyond the text, and the style's own minimum is checked separately below.
    EXPECT_GE(button->width(), text + 8) << button->width() << " for a text of " << text;
    EXPECT_GE(button->width(), button->minimumSizeHint().width());
  }
}

TEST_F(MainWindow, BackupNameFollowsTheExtensionRules) {
  // A dot in a folder name is no extension; a file that is its own backup gets none.
  ASSERT_TRUE(QDir().mkpath(Path("Jobs.2016")));
  WriteBytes(Path("Jobs.2016/site1"), "--a\r\n");
  WriteBytes(Path("old.bkk"), "--b\r\n");
  // An empty second name means that no backup is expected. "Jobs.2016/site1" gets ".bkk" added
  // after "site1", while "old.bkk" with its extension changed to ".bkk" would be itself.
  for (const auto& [input, backup] :
       {std::pair{Path("Jobs.2016/site1"), Path("Jobs.2016/site1.bkk")}, std::pair{Path("old.bkk"), QString()}}) {
    // A new window for each file starts with a new log, so the search below cannot find the backup
    // line of the file before it.
    const auto window = MakeWindow();
    Find<QLineEdit>(*window, "eInFN")->setText(input);
    Click(*window, "btReadFile");
    const bool logged = LogLines(*window).join('\n').contains("Backup of the original written to");
    EXPECT_EQ(logged, !backup.isEmpty()) << input.toStdString();
    if (!backup.isEmpty()) {
      EXPECT_EQ(ReadBytes(backup), "--a\r\n");
    }
  }
  EXPECT_EQ(ReadBytes(Path("old.bkk")), "--b\r\n");
}

// Text typed with no file behind it can still be processed: the window asks whose text it is, and
// on the user's word it writes the output beside the name in the name field.
TEST_F(MainWindow, TypedTextIsProcessedUnderTheNameHeldOnceTheUserSaysSo) {
  const auto window = MakeWindow();
  const QString input = Path("x.rw5");  // does not exist
  Find<QLineEdit>(*window, "eInFN")->setText(input);
  auto* editor = Find<LineEditor>(*window, "mInputFile");
  editor->setFocus();
  QTest::keyClicks(editor, "G2,VX1,VY2,VZ3");
  // The question comes up inside the click below, so the answer has to be in place before it.
  text_answer_ = TextChoice::kUseEditorText;
  Click(*window, "btProcess");
  ASSERT_EQ(text_questions_.size(), 1u);
  EXPECT_TRUE(text_questions_[0].read_label.isEmpty()) << "there is no file to read";
  EXPECT_TRUE(messages_.empty());
  const QByteArray output = ReadBytes(Path("x.gps"));
  EXPECT_TRUE(output.startsWith(".GPS WEIGHT COVARIANCE\r\n")) << output.toStdString();
  // The output names its input, although no file of that name exists.
  EXPECT_TRUE(output.contains(input.toUtf8()));
  // The typed record "G2,VX1,VY2,VZ3" ends up as the vector line "G2 1 2 3", which shows that the
  // pass used the editor's text.
  EXPECT_TRUE(output.endsWith("G2 1 2 3\r\n"));
  // A backup belongs to reading a file; processing typed text makes none.
  EXPECT_FALSE(QFileInfo::exists(Path("x.bkk")));
  EXPECT_TRUE(Find<QPushButton>(*window, "btProcess")->isEnabled());
  // The answer holds for this name: processing again asks nothing.
  Click(*window, "btProcess");
  EXPECT_EQ(text_questions_.size(), 1u);
}

// Processing takes the text in the editor, saved or not, and leaves the input file alone. Saving
// is a step of its own that writes the file and then runs a new pass.
TEST_F(MainWindow, EditedTextIsProcessedUnsavedUntilSaveChanges) {
  const QString input = Path("site.rw5");
  // CRLF line ends in the original let the saved file be compared byte for byte: the editor works
  // with LF, and saving has to bring the CRLF back.
  const QByteArray original = WithCrLf(Sample("survpc614-multiple-bp.rw5"));
  WriteBytes(input, original);
  const auto window = MakeWindow();
  // The edit below is a comment line, and comments reach the output when this box is checked;
  // without it the search for EDITMARK would find nothing.
  Find<QCheckBox>(*window, "cbKeepStats")->setChecked(true);
  Find<QLineEdit>(*window, "eInFN")->setText(input);
  Click(*window, "btReadFile");
  auto* editor = Find<LineEditor>(*window, "mInputFile");
  auto* save = Find<QPushButton>(*window, "btSaveInputChanges");
  EXPECT_FALSE(save->isEnabled());

  editor->setCursorPos({0, 0});
  QTest::keyClicks(editor, "--EDITMARK");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(save->isEnabled());

  Click(*window, "btProcess");
  EXPECT_TRUE(ReadBytes(Path("site.gps")).contains("EDITMARK"));
  // The pass wrote the output but not the input, so the text is still unsaved and the save button
  // must stay enabled.
  EXPECT_EQ(ReadBytes(input), original);
  EXPECT_TRUE(save->isEnabled());

  save->click();
  EXPECT_EQ(ReadBytes(input), "--EDITMARK\r\n" + original);
  EXPECT_FALSE(save->isEnabled());
  EXPECT_FALSE(editor->isModified());
  const QStringList log = LogLines(*window);
  const qsizetype saved = log.indexOf(QStringLiteral("Input file modifications saved to ") + input);
  ASSERT_GE(saved, 0);
  // Saving starts a pass at once, so its first line follows directly. value() gives an empty
  // string past the end of the list, so a missing line fails the check instead of stopping the
  // program.
  EXPECT_TRUE(log.value(saved + 1).startsWith(QStringLiteral("Begin processing ") + input));
}

// The window must remember how a file was encoded when it read it. Saving unchanged text must give
// back the same bytes, and the output is written in that encoding too, without a byte order mark.
TEST_F(MainWindow, SavesTheInputBackInTheEncodingItWasReadIn) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QByteArray in_output;      // expected in the output file (comments kept)
    QByteArray not_in_output;  // must not be there
  };
  // The degree sign is the test character. In UTF-8 it is the two bytes C2 B0, in code page 1252
  // the single byte B0, so finding C2 B0 in the second output would mean that it was written as
  // UTF-8. In the first, the mark EF BB BF must return to the input but not appear in the output.
  const Case cases[] = {
      {"utf8-bom.rw5", "\xEF\xBB\xBF--Grad \xC2\xB0\r\nBP,PN1\r\n", "\xC2\xB0", "\xEF\xBB\xBF"},
      {"cp1252.rw5", WithCrLf(Sample("survce161-traverse-cp1252.rw5")), "AR0\xB0", "\xC2\xB0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString input = Path(c.name);
    WriteBytes(input, c.bytes);
    const auto window = MakeWindow();
    Find<QCheckBox>(*window, "cbKeepStats")->setChecked(true);
    Find<QLineEdit>(*window, "eInFN")->setText(input);
    Click(*window, "btReadFile");
    // The backup has to match in bytes, including the byte order mark, and not merely in text.
    EXPECT_EQ(ReadBytes(ChangeFileExt(input.toStdString(), ".bkk").c_str()), c.bytes);

    // Changed on disk since it was read: overwritten, as the user answers.
    WriteBytes(input, "changed on disk");
    // Marking the text as modified allows a save without changing a character, so any difference
    // in the saved bytes would come from the encoding or the line ends.
    Find<LineEditor>(*window, "mInputFile")->setModified(true);
    changed_answer_ = ChangedFileChoice::kOverwrite;
    Click(*window, "btSaveInputChanges");
    // One question for the one save: the window noticed that the file on disk was no longer the
    // one it had read.
    EXPECT_EQ(changed_questions_.size(), 1U);
    changed_questions_.clear();
    EXPECT_EQ(ReadBytes(input), c.bytes);
    const QByteArray output = ReadBytes(Utf8(ChangeFileExt(input.toStdString(), ".gps")));
    EXPECT_TRUE(output.contains(c.in_output));
    EXPECT_FALSE(output.contains(c.not_in_output));
  }
}

// The typed text is given up by the user's answer, yet it must survive, because the file that was
// to replace it cannot be read. So the editor may not be emptied before the read has succeeded.
TEST_F(MainWindow, FailedReadChangesNothingButTheLog) {
  const auto window = MakeWindow();
  auto* editor = Find<LineEditor>(*window, "mInputFile");
  QTest::keyClicks(editor, "typed");
  const QStringList log_before = LogLines(*window);
  answer_ = QMessageBox::Discard;  // the typed text may go, but the read fails
  const QString missing = Path("missing.rw5");
  Find<QLineEdit>(*window, "eInFN")->setText(missing);

  Click(*window, "btReadFile");

  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].contains(missing)) << messages_[0].toStdString();
  EXPECT_EQ(message_kinds_, std::vector<MessageKind>{MessageKind::kFailure});
  EXPECT_EQ(editor->toPlainText(), "typed");
  EXPECT_TRUE(editor->isModified());
  // The log grew by exactly the message shown to the user, with no "Read" line and no start of a
  // pass.
  EXPECT_EQ(LogLines(*window), log_before + QStringList{messages_[0]});
  // The status keeps the step that failed; it is cleared when a chain runs to its end.
  EXPECT_EQ(Status(*window), " Read input file");
  // The chain stopped at its first step, so neither a backup nor an output was made.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList());
  EXPECT_TRUE(Find<QPushButton>(*window, "btReadFile")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>(*window, "btSaveInputChanges")->isEnabled());
}

// Two failures at different points of the chain. Without a backup no output is written at all;
// when the output fails, the pass has already run and its end is still logged, but no "Wrote" line
// appears.
TEST_F(MainWindow, FailedBackupStopsTheChainAndFailedWriteLogsNoWrote) {
  // A folder in the way of the backup; then one in the way of the output.
  WriteBytes(Path("a.rw5"), "--a\r\n");
  // A folder of the same name cannot be opened as a file, which makes the write fail on every
  // platform without any need to change permissions.
  ASSERT_TRUE(QDir().mkpath(Path("a.bkk")));
  WriteBytes(Path("b.rw5"), "--b\r\n");
  ASSERT_TRUE(QDir().mkpath(Path("b.gps")));
  const auto window = MakeWindow();
  auto* name = Find<QLineEdit>(*window, "eInFN");

  name->setText(Path("a.rw5"));
  Click(*window, "btReadFile");
  ASSERT_EQ(messages_.size(), 1u);
  // The failure message directly follows the "Read" line, so the last two lines show that the
  // chain went no further than the backup.
  EXPECT_TRUE(LogTail(*window, 2)[0].startsWith(" Read 1 lines from "));
  EXPECT_EQ(LogTail(*window, 1)[0], messages_[0]);
  EXPECT_FALSE(QFileInfo::exists(Path("a.gps")));
  // No pass ran, as far as anyone can see: not even one begun beside the backup.
  EXPECT_EQ(Find<LineEditor>(*window, "mOutFile")->toPlainText(), "");

  name->setText(Path("b.rw5"));
  Click(*window, "btReadFile");
  // The record still holds the message from the first file, so the failed output makes two.
  ASSERT_EQ(messages_.size(), 2u);
  // The failure stands in the log before the end of the pass.
  const QStringList log = LogTail(*window, 4);
  EXPECT_TRUE(log[0].startsWith("Begin processing ")) << log[0].toStdString();
  EXPECT_TRUE(log[1].startsWith("b.rw5: ")) << log[1].toStdString();  // the pass's report: it ran
  EXPECT_EQ(log[2], messages_[1]);
  EXPECT_EQ(log[3], QStringLiteral("End Processing (") + Path("b.rw5") + QStringLiteral(")"));
  // Even after a failed write the chain comes to its end: the status is cleared and the commands
  // are enabled again, so the user can try once more.
  EXPECT_EQ(Status(*window), "");
  EXPECT_TRUE(Find<QPushButton>(*window, "btProcess")->isEnabled());
}

// While the chain runs, the window handles events, so the user could click again or close it. This
// test looks from inside the chain: the commands are disabled, the input is read-only, and a close
// is put off until the chain is over.
TEST_F(MainWindow, CommandsAreOutOfReachWhileAPassRuns) {
  WriteBytes(Path("s.rw5"), Sample("survpc614-multiple-bp.rw5"));
  const auto window = MakeWindow();
  window->show();
  QCoreApplication::processEvents();
  Find<QLineEdit>(*window, "eInFN")->setText(Path("s.rw5"));
  const char* buttons[] = {
      "btChooseFile", "btReadFile", "btSaveInputChanges", "btProcess", "btWriteFile", "btAddRover"};
  // The starting values are the opposite of what is expected, so the checks fail if the timer's
  // function never runs.
  int enabled_during = -1;
  bool editor_read_only = false;
  bool close_accepted = true;
  // A timer of zero waits for the next time events are handled. Nothing handles them before the
  // click below, so the function runs within the chain.
  QTimer::singleShot(0, window.get(), [&] {
    enabled_during = 0;
    // Each enabled button adds one, so a sum of zero means that all of them were disabled.
    for (const char* button : buttons) enabled_during += Find<QPushButton>(*window, button)->isEnabled();
    enabled_during += Find<QWidget>(*window, "tsConfig")->isEnabled();
    editor_read_only = Find<LineEditor>(*window, "mInputFile")->isReadOnly();
    // The close is refused now but not forgotten: the window closes by itself once the chain has
    // ended, which the last lines of the test wait for.
    close_accepted = window->close();  // waits for the chain to end
  });
  Click(*window, "btReadFile");

  EXPECT_EQ(enabled_during, 0);
  EXPECT_TRUE(editor_read_only);
  EXPECT_FALSE(close_accepted);
  EXPECT_TRUE(Find<QPushButton>(*window, "btProcess")->isEnabled());
  EXPECT_FALSE(Find<LineEditor>(*window, "mInputFile")->isReadOnly());
  // The click has returned, but the postponed close has not happened yet. The settings are written
  // at the close, so the file must appear only after the window has gone.
  EXPECT_FALSE(QFileInfo::exists(SettingsFile()));
  QTRY_VERIFY(!window->isVisible());
  EXPECT_TRUE(QFileInfo::exists(SettingsFile()));
}

// The pass runs beside the window's events: they keep being handled, the status ends on the
// last line reached, and the output and the log arrive when it is over.
TEST_F(MainWindow, WindowAnswersAndShowsProgressWhileALongPassRuns) {
  QByteArray text = WithCrLf(RepeatedSample(300000));
  text += "G0,A1\r\n";  // logged by the pass: too few tokens
  WriteBytes(Path("long.rw5"), text);
  const auto window = MakeWindow();
  window->show();
  QCoreApplication::processEvents();
  Find<QLineEdit>(*window, "eInFN")->setText(Path("long.rw5"));
  QStringList statuses;
  // The status passes through many texts during a single click, and the last one is empty, so each
  // change is collected as it happens.
  QObject::connect(Find<QStatusBar>(*window, "StatusBar"), &QStatusBar::messageChanged, [&](const QString& message) {
    statuses << message;
  });
  // The pass runs between the log's "Begin processing" line and the lines it logs itself.
  int ticks_during_pass = 0;
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    // The log's last line marks the pass from outside: it stays at "Begin processing" until the
    // pass is over and its lines arrive. Ticks before or after that do not count.
    if (LogTail(*window, 1)[0].startsWith(QStringLiteral("Begin processing"))) ++ticks_during_pass;
  });
  ticks.start(1);
  Click(*window, "btReadFile");
  ticks.stop();

  EXPECT_GT(ticks_during_pass, 0) << "no event was handled during the pass";
  const qsizetype write = statuses.indexOf(QStringLiteral("Write output file ") + Path("long.gps"));
  // The index must be above zero because the status just before this one is looked up next.
  ASSERT_GT(write, 0);
  EXPECT_EQ(statuses[write - 1], " @ " + Grouped(300000)) << "the last line, before the output is written";
  EXPECT_EQ(Status(*window), "");
  // The last four lines are this message from the pass, the report line, the "Wrote" line and the
  // end of the pass.
  EXPECT_EQ(LogTail(*window, 4)[0], "Ignoring G0; too few tokens on line " + Grouped(300000));
  const QByteArray written = ReadBytes(Path("long.gps"));
  EXPECT_EQ(Find<LineEditor>(*window, "mOutFile")->fileLineCount(), written.count('\n'));
  // Text put into the output editor by the window is not an edit by the user, so it must not count
  // as modified.
  EXPECT_FALSE(Find<LineEditor>(*window, "mOutFile")->isModified());
}

// The dialog's record goes in as a line of its own before the line with the caret, wherever in
// that line the caret stands, with the heights in force at that place. Cancelling leaves the text
// and its modified state alone.
TEST_F(MainWindow, AddRoverInsertsTheRecordAsAWholeLineInFrontOfTheCaretsLine) {
  struct Case {
    const char* button;
    int selection_start;
    int selection_end;
    QString expected;  // the text afterwards
  };
  // Heights in force on the second line: the job is in US survey feet, HR 2 m.
  const QString text = QStringLiteral("MO,UN2\nLS,HR6.5617\nB");
  // Positions count characters: the second line starts at 7, the third at 19. 2 m is 6.5617 US
  // survey feet, so at 19, after the HR record, the new one repeats 6.5617. At 0 and at 14 that
  // record is not in force yet, which gives 0.0000. A range of 19 to 20 selects "B", and the
  // selection must move along with its line.
  const Case cases[] = {
      {"BitBtn2", 19, 19, QStringLiteral("MO,UN2\nLS,HR6.5617\nLS,HR6.5617\nB")},
      {"BitBtn2", 0, 0, QStringLiteral("LS,HR0.0000\nMO,UN2\nLS,HR6.5617\nB")},
      {"BitBtn2", 14, 14, QStringLiteral("MO,UN2\nLS,HR0.0000\nLS,HR6.5617\nB")},  // no line split
      {"BitBtn2", 19, 20, QStringLiteral("MO,UN2\nLS,HR6.5617\nLS,HR6.5617\nB")},  // "B" selected, kept
      {"btCancel", 19, 19, text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " at " + std::to_string(c.selection_start));
    const auto window = MakeWindow();
    auto* editor = Find<LineEditor>(*window, "mInputFile");
    editor->setPlainText(text);
    // The first call sets the caret and the second extends from there, so equal positions leave
    // nothing selected.
    editor->setCursorPosition(c.selection_start);
    editor->setCursorPosition(c.selection_end, true);
    const QString selected = editor->selectedText();
    // What the last pass left is not what the caret's place has.
    window->State().Rover.HR = 9.0L;
    window->State().HeightUnit = 'M';
    // The focus is put elsewhere first, so the last check of the case shows that the window moved
    // it to the editor.
    Find<QLineEdit>(*window, "eInFN")->setFocus();
    // The dialog holds up the click on "btAddRover" until it is answered. The timer fires within
    // the dialog's own event loop and presses the button there; set up after the click, it would
    // come too late.
    QTimer::singleShot(0, window.get(), [&] {
      auto* dialog = window->findChild<HeightCalculatorDialog*>(QStringLiteral("Form1"));
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "Add Rover HR");
      dialog->findChild<QPushButton*>(c.button)->click();
    });
    Click(*window, "btAddRover");
    // Only the cancelled case expects the text unchanged, so the expected modified state can be
    // derived from the texts.
    const bool inserted = c.expected != text;
    EXPECT_EQ(editor->toPlainText(), c.expected);
    EXPECT_EQ(editor->selectedText(), selected);
    EXPECT_EQ(editor->isModified(), inserted);
    EXPECT_EQ(Find<QPushButton>(*window, "btSaveInputChanges")->isEnabled(), inserted);
    EXPECT_EQ(window->focusWidget(), editor) << "the next key would not go to the text";
  }
}

// The heights at the caret of a field file, not the end's: the dialog offers them and names
// the lines they came from, and HI 2 m gives the rod height the file itself records there.
TEST_F(MainWindow, AddRoverOffersTheHeightsInForceAtTheCaret) {
  WriteBytes(Path("job.rw5"), Sample("survpc706-g0-g3-vectors.rw5"));
  const auto window = MakeWindow();
  Find<QLineEdit>(*window, "eInFN")->setText(Path("job.rw5"));
  Click(*window, "btReadFile");
  auto* editor = Find<LineEditor>(*window, "mInputFile");
  ASSERT_EQ(editor->lineText(40), "LS,HR2.0701");
  editor->setCursorPos({40, 3});
  QString l1_shown;
  QString origin;
  QTimer::singleShot(0, window.get(), [&] {
    auto* dialog = window->findChild<HeightCalculatorDialog*>(QStringLiteral("Form1"));
    ASSERT_NE(dialog, nullptr);
    l1_shown = dialog->findChild<QLineEdit*>(QStringLiteral("eL1"))->text();
    origin = dialog->findChild<QLabel*>(QStringLiteral("lHeightsFrom"))->text();
    auto* hi = dialog->findChild<QLineEdit*>(QStringLiteral("eHI"));
    hi->setText(QStringLiteral("2.000"));
    // setText() clears the field's modified flag. Setting it makes the value look typed, as it
    // would be for a user.
    hi->setModified(true);
    dialog->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
  });
  Click(*window, "btAddRover");
  EXPECT_EQ(l1_shown, "0.07010");
  // The lines named lie before the caret's line, each the place where that value was last set. The
  // offered 0.0701 and the HI of 2.000 make the 2.0701 of the inserted record.
  EXPECT_EQ(origin, "Heights in force at line 41: L1 from line 32, HI from line 40, unit from line 2.");
  EXPECT_EQ(editor->lineText(40), "LS,HR2.0701");
  // The record that was at the caret has moved down by one, followed by the line that came after
  // it before, so nothing was overwritten.
  EXPECT_EQ(editor->lineText(41), "LS,HR2.0701");
  EXPECT_EQ(editor->lineText(42).left(10), "GPS,PN5100");
}

// A job in metres: "6.5 ft" typed into the calculator is 6.5 international feet, 1.98120 m,
// and the record inserted holds metres, as the job's next pass reads them.
TEST_F(MainWindow, AddRoverInAMetreJobReadsFeetAsInternationalFeet) {
  WriteBytes(Path("m.rw5"), "MO,AD0,UN1\r\n");
  const auto window = MakeWindow();
  Find<QLineEdit>(*window, "eInFN")->setText(Path("m.rw5"));
  Click(*window, "btReadFile");
  // The unit comes from the UN1 record in the file just read; the dialog's treatment of "ft"
  // depends on it.
  ASSERT_EQ(window->State().HeightUnit, 'M');
  QString hi_shown;
  QTimer::singleShot(0, window.get(), [&] {
    auto* dialog = window->findChild<HeightCalculatorDialog*>(QStringLiteral("Form1"));
    ASSERT_NE(dialog, nullptr);
    // Key presses and moves of the focus need an active window, and the dialog has only just
    // opened when the timer fires.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    auto* hi = dialog->findChild<QLineEdit*>(QStringLiteral("eHI"));
    hi->setFocus(Qt::TabFocusReason);
    hi->selectAll();
    QTest::keyClicks(hi, QStringLiteral("6.5 ft"));
    // Leaving the field turns the typed text into the job's unit, so the value is read after the
    // Tab and not before.
    QTest::keyClick(hi, Qt::Key_Tab);
    hi_shown = hi->text();
    dialog->findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
  });
  auto* editor = Find<LineEditor>(*window, "mInputFile");
  // The caret goes behind the last line feed, onto the empty last line. The record is inserted in
  // front of that empty line and so becomes the second line of the text.
  editor->setCursorPosition(editor->toPlainText().size());
  Click(*window, "btAddRover");
  EXPECT_EQ(hi_shown, "1.98120");
  EXPECT_EQ(editor->toPlainText(), "MO,AD0,UN1\nLS,HR1.9812\n");
}

// Cancelling comes first, while the name field and the log are still as they were at the start;
// accepting then reads, processes and writes the chosen file without another click.
TEST_F(MainWindow, ChooseFileReadsTheChosenFileAndCancelChangesNothing) {
  WriteBytes(Path("chosen.rw5"), "--c\r\n");
  const auto window = MakeWindow();
  auto* name = Find<QLineEdit>(*window, "eInFN");
  name->setText(Path("other.rw5"));
  // A desktop's own file dialog could not be answered from here.
  Find<QFileDialog>(*window, "OpenFile")->setOption(QFileDialog::DontUseNativeDialog);
  for (const bool accept : {false, true}) {
    const QStringList log_before = LogLines(*window);
    QTimer::singleShot(0, window.get(), [&] {
      auto* dialog = Find<QFileDialog>(*window, "OpenFile");
      // The dialog opens in the folder of the name in the field, even though "other.rw5" itself
      // does not exist.
      EXPECT_EQ(dialog->directory().absolutePath(), QDir(dir_.path()).absolutePath());
      if (!accept) return dialog->reject();
      // Typed, as a user would: selectFile() leaves a focused name edit alone.
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText("chosen.rw5");
      // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
      // through the base class still runs the file dialog's own version.
      static_cast<QDialog*>(dialog)->accept();
    });
    Click(*window, "btChooseFile");
    if (accept) {
      EXPECT_EQ(name->text(), Path("chosen.rw5"));
      // The log had this many lines before the click, so this index is the first line added by it.
      EXPECT_EQ(LogLines(*window)[log_before.size()], QStringLiteral(" Read 1 lines from ") + Path("chosen.rw5"));
      EXPECT_TRUE(QFileInfo::exists(Path("chosen.gps")));
    } else {
      EXPECT_EQ(name->text(), Path("other.rw5"));
      EXPECT_EQ(LogLines(*window), log_before);
    }
  }
}

// A file named at the start is handled once the window is shown, not while it is being built, so
// the test waits for the end of the pass. Of two names the first is used, and the second leaves no
// trace in the log.
TEST_F(MainWindow, CommandLineFileIsReadProcessedAndWrittenWhenShown) {
  const QString input = Path("site1.rw5");
  WriteBytes(input, Sample("survpc614-multiple-bp.rw5"));
  const auto window = MakeWindow({input, Path("second.rw5")});
  window->show();
  QTRY_VERIFY(LogTail(*window, 1)[0].startsWith("End Processing ("));
  const QStringList log = LogLines(*window);
  // Lines up to index 7 are looked up below: four from the start, two about the command line, then
  // the read and the backup.
  ASSERT_GE(log.size(), 11);
  EXPECT_EQ(log.mid(4, 3),
            QStringList({QStringLiteral("User passes file on command line: ") + input,
                         QStringLiteral(" File exists and automatically processed."),
                         QStringLiteral(" Read 199 lines from ") + input}));
  EXPECT_TRUE(log[7].startsWith("Backup of the original written to "));
  EXPECT_FALSE(log.join('\n').contains("second.rw5"));
  EXPECT_TRUE(QFileInfo::exists(Path("site1.gps")));
  EXPECT_TRUE(QFileInfo::exists(Path("site1.bkk")));
  EXPECT_EQ(Find<QTabWidget>(*window, "PageControl1")->currentIndex(), 1);
  ASSERT_TRUE(window->close());
  // The file from the command line has become the current input, so closing stores its name for
  // the next start.
  EXPECT_TRUE(ReadBytes(SettingsFile()).replace('\r', "").contains("InputFilename=" + input.toUtf8() + '\n'));
}

// A name on the command line that does not exist costs two log lines and nothing else: no message
// to answer, no change of page, and the input name from the settings stays.
TEST_F(MainWindow, MissingCommandLineFileIsOnlyLogged) {
  WriteBytes(SettingsFile(), "[OPTIONS]\nInputFilename=kept.rw5\n");
  const QString missing = Path("missing.rw5");
  const auto window = MakeWindow({missing});
  window->show();
  // Four lines from the start and two about the missing file. They come after the window is shown,
  // hence the waiting check.
  QTRY_COMPARE(LogLines(*window).size(), 6);
  EXPECT_EQ(LogTail(*window, 2),
            QStringList({QStringLiteral("User passes file on command line: ") + missing,
                         QStringLiteral(" File '") + missing + QStringLiteral("' does not exist and is ignored.")}));
  EXPECT_EQ(Find<QLineEdit>(*window, "eInFN")->text(), "kept.rw5");
  EXPECT_EQ(Find<QTabWidget>(*window, "PageControl1")->currentIndex(), 0);
  EXPECT_TRUE(messages_.empty());
}

// Each case writes a settings file, opens a window, compares the controls, closes it and reads the
// file again. Bad values are replaced or brought into range, and the file afterwards holds the
// corrected ones.
TEST_F(MainWindow, SettingsAreAppliedAtStartAndWrittenAtClose) {
  struct Case {
    const char* ini;
    int datum;  // selected index
    bool add_gpsw;
    bool debug;
    const char* extension;
    QStringList written;  // lines of the file after closing
  };
  // With two datum items, 7 is out of range and falls back to 1, while -5 becomes -1, which
  // selects neither. "yes" is no number, so AddGPSW keeps its default, but "0x0" is read as zero.
  // DEBUG=2 counts as on and is written back as 1. An empty extension is kept and not replaced by
  // ".GPS", and a size of 100 by 20 is raised to 400 by 150.
  const Case cases[] = {
      {"", 1, true, false, ".GPS", {"AddGPSW=1", "DATUM=1", "DEBUG=0", "OutputFileExtension=.GPS"}},
      {"DATUM=0\n", 0, true, false, ".GPS", {"DATUM=0"}},
      {"DATUM=7\nAddGPSW=yes\n", 1, true, false, ".GPS", {"DATUM=1", "AddGPSW=1"}},
      {"DATUM=-5\nAddGPSW=0x0\nDEBUG=2\nOutputFileExtension=\nWidth=100\nHeight=20\n",
       -1,
       false,
       true,
       "",
       {"DATUM=-1", "AddGPSW=0", "DEBUG=1", "OutputFileExtension=", "Width=400", "Height=150"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    QFile::remove(SettingsFile());
    // An empty text stands for no settings file at all, so that case shows the defaults of a first
    // start.
    if (*c.ini) WriteBytes(SettingsFile(), QByteArray("[OPTIONS]\n") + c.ini);
    const auto window = MakeWindow();
    const auto items = Find<QGroupBox>(*window, "rgDatum")->findChildren<QRadioButton*>();
    ASSERT_EQ(items.size(), 2);
    // For -1 both comparisons are false, so neither button may be checked.
    EXPECT_EQ(items[0]->isChecked(), c.datum == 0);
    EXPECT_EQ(items[1]->isChecked(), c.datum == 1);
    EXPECT_EQ(Find<QCheckBox>(*window, "cbAddGPSW")->isChecked(), c.add_gpsw);
    EXPECT_EQ(Find<QCheckBox>(*window, "cbDEBUG")->isChecked(), c.debug);
    EXPECT_EQ(Find<QLineEdit>(*window, "eOutExt")->text(), c.extension);
    EXPECT_GE(window->width(), 400);
    EXPECT_GE(window->height(), 150);
    ASSERT_TRUE(window->close());

    const QStringList lines = QString::fromUtf8(ReadBytes(SettingsFile())).remove('\r').split('\n', Qt::SkipEmptyParts);
    for (const QString& line : c.written) EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    if (!*c.ini) {  // a new file has the keys in their order
      QStringList keys;
      // "[OPTIONS]" has no equals sign, so section() returns it whole and it stands first in the
      // list. A new key in the settings has to be added to the expected list at its place.
      for (const QString& line : lines) keys << line.section('=', 0, 0);
      EXPECT_EQ(keys,
                QStringList({"[OPTIONS]",
                             "Top",
                             "Left",
                             "Width",
                             "Height",
                             "InputFilename",
                             "OutputFileExtension",
                             "AddGPSW",
                             "DATUM",
                             "DEBUG",
                             "KeepStats",
                             "DoSummary",
                             "Maximized",
                             "DeriveVectors",
                             "Centring",
                             "PPM",
                             "Floor",
                             "Scale",
                             "AdjustNetwork",
                             "RepeatSearchRadius",
                             "RepeatHorizontalTolerance",
                             "RepeatVerticalTolerance",
                             "VectorTolerance",
                             "LoopTolerance",
                             "LoopPpm",
                             "WTestLevel"}));
    }
  }
}

// The check box reaches the pass, and the settings keep it from one start to the next.
TEST_F(MainWindow, DeriveVectorsReachesTheOutputAndSurvivesARestart) {
  const QString input = Path("site.rw5");
  const QString output = Path("site.gps");
  WriteBytes(input, Sample("survpc614-multiple-bp.rw5"));
  // The output is read again at each call, so the count belongs to the latest pass. The line end
  // in front ties the match to the start of a line.
  const auto derived_blocks = [&] {
    return ReadBytes(output).count("\r\n# Vector derived from the base and rover positions");
  };
  {
    const auto window = MakeWindow();
    auto* box = Find<QCheckBox>(*window, "cbDeriveVectors");
    EXPECT_EQ(box->text(), "Derive vectors from rover positions");
    EXPECT_FALSE(box->isChecked());
    Find<QLineEdit>(*window, "eInFN")->setText(input);
    Click(*window, "btReadFile");
    Click(*window, "btProcess");
    EXPECT_EQ(derived_blocks(), 0);
    box->setChecked(true);
    Click(*window, "btProcess");
    EXPECT_EQ(derived_blocks(), 11);  // every rover after a base
    ASSERT_TRUE(window->close());
  }
  EXPECT_TRUE(ReadBytes(SettingsFile()).replace('\r', "").contains("\nDeriveVectors=1\n"));
  // With the old output gone, the blocks counted further down can come only from the second
  // window.
  QFile::remove(output);
  {
    const auto window = MakeWindow();
    auto* box = Find<QCheckBox>(*window, "cbDeriveVectors");
    EXPECT_TRUE(box->isChecked());
    // No name is typed into this window: like the check box, the input name comes from the
    // settings written at the last close.
    Click(*window, "btReadFile");
    Click(*window, "btProcess");
    EXPECT_EQ(derived_blocks(), 11);
    box->setChecked(false);
    ASSERT_TRUE(window->close());
  }
  EXPECT_TRUE(ReadBytes(SettingsFile()).replace('\r', "").contains("\nDeriveVectors=0\n"));
}

// The three answers to the question about unsaved input. Cancel keeps the window open and writes
// nothing, Discard closes and leaves the file as it was, and Save writes the text before closing.
TEST_F(MainWindow, ClosingWithUnsavedInputAsksSaveDiscardOrCancel) {
  struct Case {
    QMessageBox::StandardButton answer;
    bool closes;
    QByteArray file_after;
  };
  const Case cases[] = {
      {QMessageBox::Cancel, false, "--a\r\n"},
      {QMessageBox::Discard, true, "--a\r\n"},
      {QMessageBox::Save, true, "--a\r\nmore\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    // Settings are written when the window really closes, so with the old file removed its
    // presence afterwards shows whether this case closed.
    QFile::remove(SettingsFile());
    WriteBytes(Path("a.rw5"), "--a\r\n");
    questions_.clear();
    answer_ = c.answer;
    const auto window = MakeWindow();
    Find<QLineEdit>(*window, "eInFN")->setText(Path("a.rw5"));
    Click(*window, "btReadFile");
    auto* editor = Find<LineEditor>(*window, "mInputFile");
    // The text ends in a line feed, so the typing starts on a new line: "--a" stays as it is, and
    // after Save the file has "more" as a second line with CRLF.
    editor->setCursorPosition(editor->toPlainText().size());
    QTest::keyClicks(editor, "more");
    QTest::keyClick(editor, Qt::Key_Return);

    EXPECT_EQ(window->close(), c.closes);
    EXPECT_EQ(questions_.size(), 1u);
    EXPECT_EQ(ReadBytes(Path("a.rw5")), c.file_after);
    EXPECT_EQ(QFileInfo::exists(SettingsFile()), c.closes);
  }
  // Nothing unsaved: no question.
  questions_.clear();
  const auto window = MakeWindow();
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(questions_.empty());
}

// A termination signal leaves nobody to answer a question, so the window closes without one and
// unsaved input is not written to its file. The settings are still saved.
TEST_F(MainWindow, TerminationSignalClosesWithoutAskingAndSavesNothingButTheSettings) {
  WriteBytes(Path("a.rw5"), "--a\r\n");
  const auto window = MakeWindow();
  window->show();
  Find<QLineEdit>(*window, "eInFN")->setText(Path("a.rw5"));
  Click(*window, "btReadFile");
  auto* editor = Find<LineEditor>(*window, "mInputFile");
  QTest::keyClicks(editor, "unsaved");
  ASSERT_TRUE(editor->isModified());

  window->CloseBySignal();
  // The window may close a little after the call, once events are handled, so its disappearance is
  // waited for. It was shown at the start, as a window never shown would pass this at once.
  QTRY_VERIFY(!window->isVisible());
  EXPECT_TRUE(questions_.empty());
  EXPECT_EQ(ReadBytes(Path("a.rw5")), "--a\r\n");
  EXPECT_TRUE(ReadBytes(SettingsFile()).replace('\r', "").contains(("InputFilename=" + Path("a.rw5") + '\n').toUtf8()));
}

}  // namespace
}  // namespace tamsel::testing
