// The four ways the window once replaced field data without a question, played as a surveyor
// plays them: every file of the job folder is compared byte for byte before and after, and
// the answers to the question do what they say.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "util/datetime.h"
#include "window_fixture.h"

namespace tamsel::testing {
namespace {

constexpr const char* kNothingToProcess =
    "There is nothing to process: no file has been read and no text typed. Read a file first "
    "(\"...\" or Read File). Nothing was written.";
constexpr const char* kNoName = "The file box names no file: there is no name to write under. Nothing was written.";
constexpr const char* kNoFileToRead =
    "The file box names no file: there is no file to read. Choose one with \"...\" or type its name. Nothing was read.";
constexpr const char* kNoOutput = "There is no output yet: process a file first. Nothing was written.";

// The output without the line that names the input file and the moment.
QByteArray WithoutGeneratedLine(const QByteArray& output) {
  QByteArrayList lines = output.split('\n');
  lines.removeIf([](const QByteArray& line) { return line.startsWith("# Generated from"); });
  return lines.join('\n');
}

QByteArray GeneratedLine(const QString& input) {
  return "# Generated from " + input.toUtf8() + " at " + QByteArray::fromStdString(LocalDateTimeText()) + "\r\n";
}

class ForeignText : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(Folder()));
    job_a_ = Sample("survpc706-g0-g3-vectors.rw5");
    job_b_ = Sample("survpc614-multiple-bp.rw5");
    WriteBytes(File("a.rw5"), job_a_);
    WriteBytes(File("b.rw5"), job_b_);
  }

  QString Folder() const { return Path("job"); }
  QString File(const char* name) const { return Folder() + QLatin1Char('/') + QString::fromLatin1(name); }
  std::map<QString, QByteArray> Files() const { return Snapshot(Folder()); }

  static void SetBox(const TfTamsel& window, const QString& text) { Find<QLineEdit>(window, "eInFN")->setText(text); }
  static void Click(const TfTamsel& window, const char* button) { Find<QPushButton>(window, button)->click(); }
  // A comment line typed at the start of the input, as an edit a person makes.
  static void TypeAnEdit(const TfTamsel& window) {
    auto* editor = Find<LineEditor>(window, "mInputFile");
    editor->setCursorPos({0, 0});
    QTest::keyClicks(editor, "--edit");
    QTest::keyClick(editor, Qt::Key_Return);
  }
  std::unique_ptr<TfTamsel> WindowWithJobA() {
    auto window = MakeWindow();
    SetBox(*window, File("a.rw5"));
    Click(*window, "btReadFile");
    EXPECT_TRUE(messages_.empty());
    return window;
  }
  int Passes(const TfTamsel& window) const {
    return static_cast<int>(LogLines(window).filter(QStringLiteral("Begin processing ")).size());
  }

  QByteArray job_a_;
  QByteArray job_b_;
};

// 1. Job A read, job B's name typed into the file box, Process.
TEST_F(ForeignText, ProcessUnderAnotherNameAsksFirst) {
  const auto window = WindowWithJobA();
  const auto after_read = Files();
  const QByteArray a_output = ReadBytes(File("a.gps"));
  SetBox(*window, File("b.rw5"));

  Click(*window, "btProcess");  // answered: cancel
  ASSERT_EQ(text_questions_.size(), 1u);
  const TextQuestion& question = text_questions_[0];
  EXPECT_EQ(question.text,
            "The text in the editor came from " + File("a.rw5") + ", but the file box names " + File("b.rw5") + ".");
  EXPECT_EQ(
      question.consequence,
      "Processing it would write " + File("b.gps") + " from that text, as if it came from " + File("b.rw5") + ".");
  EXPECT_EQ(question.read_label, "Read b.rw5 instead");
  EXPECT_EQ(question.use_label, "Use the editor's text for b.rw5");
  EXPECT_EQ(Files(), after_read);
  EXPECT_EQ(Passes(*window), 1);
  EXPECT_TRUE(messages_.empty());

  // "Use the editor's text": B's output from A's text, as asked; B's own file untouched.
  text_answer_ = TextChoice::kUseEditorText;
  Click(*window, "btProcess");
  EXPECT_EQ(text_questions_.size(), 2u);
  auto expected = after_read;
  expected[QStringLiteral("b.gps")] = ReadBytes(File("b.gps"));
  EXPECT_EQ(Files(), expected);
  EXPECT_EQ(WithoutGeneratedLine(expected[QStringLiteral("b.gps")]), WithoutGeneratedLine(a_output));
  EXPECT_TRUE(expected[QStringLiteral("b.gps")].contains(GeneratedLine(File("b.rw5"))));

  // The answer holds for that name: processing again asks nothing.
  Click(*window, "btProcess");
  EXPECT_EQ(text_questions_.size(), 2u);
  EXPECT_EQ(Passes(*window), 3);
}

TEST_F(ForeignText, ProcessAnsweredReadReadsTheFileNamed) {
  const auto window = WindowWithJobA();
  const auto after_read = Files();
  SetBox(*window, File("b.rw5"));
  text_answer_ = TextChoice::kRead;
  Click(*window, "btProcess");
  ASSERT_EQ(text_questions_.size(), 1u);
  // B read, its first backup written, and B's own output.
  auto expected = after_read;
  expected[QStringLiteral("b.bkk")] = job_b_;  // the original's bytes
  expected[QStringLiteral("b.gps")] = ReadBytes(File("b.gps"));
  EXPECT_EQ(Files(), expected);
  EXPECT_TRUE(expected[QStringLiteral("b.gps")].contains(GeneratedLine(File("b.rw5"))));
  EXPECT_NE(WithoutGeneratedLine(expected[QStringLiteral("b.gps")]), WithoutGeneratedLine(after_read.at("a.gps")));
  EXPECT_EQ(LogLines(*window).filter(" Read ").last(), " Read 199 lines from " + File("b.rw5"));
}

// 1, continued. One character edited, Save Changes: B's RW5 was never read.
TEST_F(ForeignText, SaveOverAFileNeverReadAsksAndKeepsItsFirstVersion) {
  const auto window = WindowWithJobA();
  const QByteArray a_output = ReadBytes(File("a.gps"));
  SetBox(*window, File("b.rw5"));
  TypeAnEdit(*window);
  const auto before = Files();

  Click(*window, "btSaveInputChanges");  // answered: cancel
  ASSERT_EQ(text_questions_.size(), 1u);
  EXPECT_EQ(text_questions_[0].consequence,
            "Save Changes would replace " + File("b.rw5") + " with that text, after keeping it as the backup copy " +
                File("b.bkk") + ". Reading it discards the changes not saved in the editor.");
  EXPECT_EQ(text_questions_[0].use_label, "Save the editor's text to b.rw5");
  EXPECT_EQ(Files(), before);
  EXPECT_TRUE(Find<LineEditor>(*window, "mInputFile")->isModified());

  // "Use the editor's text": B's first version becomes its backup, then B takes the text.
  text_answer_ = TextChoice::kUseEditorText;
  Click(*window, "btSaveInputChanges");
  const auto after = Files();
  EXPECT_EQ(after.at("b.bkk"), job_b_);
  EXPECT_EQ(after.at("b.rw5"), "--edit\n" + job_a_);  // with the LF line ends A was read with
  EXPECT_EQ(WithoutGeneratedLine(after.at("b.gps")), WithoutGeneratedLine(a_output));
  for (const char* unchanged : {"a.rw5", "a.bkk", "a.gps"}) {
    EXPECT_EQ(after.at(unchanged), before.at(unchanged)) << unchanged;
  }
  const QStringList log = LogTail(*window, 6);  // the last three: the pass's report, Wrote, End
  EXPECT_EQ(log[0], "Backup of the original written to " + File("b.bkk"));
  EXPECT_EQ(log[1], "Input file modifications saved to " + File("b.rw5"));
  EXPECT_TRUE(log[2].startsWith("Begin processing " + File("b.rw5")));

  // The text belongs to B now: another save asks nothing, and the backup stays the first.
  TypeAnEdit(*window);
  Click(*window, "btSaveInputChanges");
  EXPECT_EQ(text_questions_.size(), 2u);
  EXPECT_EQ(ReadBytes(File("b.rw5")), "--edit\n--edit\n" + job_a_);
  EXPECT_EQ(ReadBytes(File("b.bkk")), job_b_);
}

// 2. A restart: the last name is back in the file box, the editor holds nothing.
TEST_F(ForeignText, RestartWithTheLastNameAndNoTextWritesNothing) {
  {
    const auto first = WindowWithJobA();
    ASSERT_TRUE(first->close());
  }
  const auto before = Files();
  const auto window = MakeWindow();
  ASSERT_EQ(Find<QLineEdit>(*window, "eInFN")->text(), File("a.rw5"));

  Click(*window, "btProcess");
  Click(*window, "btWriteFile");
  EXPECT_EQ(messages_, (std::vector<QString>{kNothingToProcess, kNoOutput}));
  // Guidance on what to do first, with the information icon.
  EXPECT_EQ(message_kinds_, (std::vector<MessageKind>{MessageKind::kGuidance, MessageKind::kGuidance}));
  EXPECT_EQ(LogTail(*window, 2), QStringList({kNothingToProcess, kNoOutput}));
  EXPECT_EQ(Passes(*window), 0);
  EXPECT_EQ(Files(), before);

  // One key typed and Save Changes: asked, and cancelled.
  QTest::keyClicks(Find<LineEditor>(*window, "mInputFile"), "x");
  Click(*window, "btSaveInputChanges");
  ASSERT_EQ(text_questions_.size(), 1u);
  EXPECT_EQ(text_questions_[0].text, "The text in the editor was not read from " + File("a.rw5") + ": it was typed.");
  EXPECT_EQ(text_questions_[0].read_label, "Read a.rw5 instead");
  EXPECT_EQ(Files(), before);

  // "Read that file instead": the job comes back into the editor, and its output is written
  // again as it was.
  text_answer_ = TextChoice::kRead;
  Click(*window, "btSaveInputChanges");
  EXPECT_EQ(Files(), before);
  EXPECT_FALSE(Find<LineEditor>(*window, "mInputFile")->isModified());
  EXPECT_EQ(Passes(*window), 1);
}

// 2, answered the other way: the typed text does replace the job, whose first backup stays.
TEST_F(ForeignText, RestartTypedTextSavedWhenTheUserSaysSo) {
  {
    const auto first = WindowWithJobA();
    ASSERT_TRUE(first->close());
  }
  const auto before = Files();
  const auto window = MakeWindow();
  QTest::keyClicks(Find<LineEditor>(*window, "mInputFile"), "x");
  text_answer_ = TextChoice::kUseEditorText;
  Click(*window, "btSaveInputChanges");
  ASSERT_EQ(text_questions_.size(), 1u);
  EXPECT_TRUE(text_questions_[0].consequence.contains("its backup copy " + File("a.bkk") + " stays as it is"));
  const auto after = Files();
  EXPECT_EQ(after.at("a.rw5"), "x");
  EXPECT_EQ(after.at("a.bkk"), before.at("a.bkk"));
  EXPECT_EQ(after.at("a.gps"), ".GPS WEIGHT COVARIANCE\r\n" + GeneratedLine(File("a.rw5")));
  EXPECT_EQ(after.at("b.rw5"), job_b_);
}

// 3. An empty file box: nothing is written under an extension alone, wherever that would be.
TEST_F(ForeignText, EmptyFileBoxIsRefused) {
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(Folder()));
  const auto window = WindowWithJobA();
  TypeAnEdit(*window);
  const auto before = Files();
  for (const QString& box : {QString(), QStringLiteral("  "), Folder() + '/', File(".rw5")}) {
    SCOPED_TRACE(box.toStdString());
    messages_.clear();
    message_kinds_.clear();
    SetBox(*window, box);
    Click(*window, "btProcess");
    Click(*window, "btSaveInputChanges");
    Click(*window, "btWriteFile");
    Click(*window, "btReadFile");
    EXPECT_EQ(messages_, (std::vector<QString>{kNoName, kNoName, kNoName, kNoFileToRead}));
    EXPECT_EQ(message_kinds_, std::vector<MessageKind>(4, MessageKind::kRefusal));
    EXPECT_EQ(LogTail(*window, 4), QStringList({kNoName, kNoName, kNoName, kNoFileToRead}));
    EXPECT_EQ(Files(), before);
  }
  EXPECT_TRUE(text_questions_.empty());
  EXPECT_EQ(Passes(*window), 1);
  QDir::setCurrent(previous);
}

// 4. A read that fails leaves the old text in the editor, and the name of the file that
// failed in the box.
TEST_F(ForeignText, AfterAFailedReadTheOldTextIsNotWrittenUnderTheNewName) {
  ASSERT_TRUE(QDir().mkpath(File("folder.rw5")));
  ASSERT_TRUE(QFile::link(File("loop.rw5"), File("loop.rw5")));
  const auto window = WindowWithJobA();
  const auto before = Files();
  for (const char* failing : {"folder.rw5", "loop.rw5"}) {
    SCOPED_TRACE(failing);
    messages_.clear();
    text_questions_.clear();
    SetBox(*window, File(failing));
    Click(*window, "btReadFile");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(LogTail(*window, 1)[0], messages_[0]);

    Click(*window, "btProcess");  // answered: cancel
    ASSERT_EQ(text_questions_.size(), 1u);
    EXPECT_TRUE(text_questions_[0].read_label.isEmpty()) << "no file there to read";
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Passes(*window), 1);
  }
}

// "Output" under another name than the output was produced for.
TEST_F(ForeignText, OutputUnderAnotherNameAsksFirst) {
  const auto window = WindowWithJobA();
  const QByteArray a_output = ReadBytes(File("a.gps"));
  SetBox(*window, File("b.rw5"));
  const auto before = Files();
  Click(*window, "btWriteFile");
  ASSERT_EQ(text_questions_.size(), 1u);
  EXPECT_EQ(text_questions_[0].text,
            "The output shown was produced from " + File("a.rw5") + ", but the file box names " + File("b.rw5") + ".");
  EXPECT_EQ(text_questions_[0].use_label, "Write the output shown to b.gps");
  EXPECT_EQ(Files(), before);

  text_answer_ = TextChoice::kUseEditorText;
  Click(*window, "btWriteFile");
  EXPECT_EQ(ReadBytes(File("b.gps")), a_output);
  EXPECT_EQ(ReadBytes(File("b.rw5")), job_b_);
  EXPECT_FALSE(QFileInfo::exists(File("b.bkk")));
}

// Keys a person expects: Enter in the file box reads the file, F5 processes, Ctrl+S saves,
// Ctrl+O opens the dialog; the title carries the mark of unsaved input.
TEST_F(ForeignText, KeysReachTheirCommands) {
  const auto window = MakeWindow();
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* box = Find<QLineEdit>(*window, "eInFN");
  box->setFocus();
  QTest::keyClicks(box, File("a.rw5"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(LogLines(*window).filter(" Read ").size(), 1);
  EXPECT_TRUE(QFileInfo::exists(File("a.gps")));
  EXPECT_TRUE(QFileInfo::exists(File("a.bkk")));

  auto* editor = Find<LineEditor>(*window, "mInputFile");
  Find<QTabWidget>(*window, "PageControl1")->setCurrentIndex(0);
  editor->setFocus();
  EXPECT_FALSE(window->isWindowModified());
  QTest::keyClicks(editor, "--k");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(window->isWindowModified());

  QTest::keyClick(editor, Qt::Key_F5);
  EXPECT_EQ(Passes(*window), 2);
  EXPECT_EQ(ReadBytes(File("a.rw5")), job_a_);

  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadBytes(File("a.rw5")), "--k\n" + job_a_);
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_EQ(Passes(*window), 3);

  auto* dialog = Find<QFileDialog>(*window, "OpenFile");
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  bool opened = false;
  QTimer::singleShot(0, window.get(), [&] {
    opened = dialog->isVisible();
    dialog->reject();
  });
  QTest::keyClick(editor, Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace tamsel::testing
