// The window's working tools: Find and F3 in the Input and Output pages, Go to line with the
// caret's place in the status bar, the job in the title, the menus pressing the buttons,
// recent files kept across a restart, and a dropped file read as Read File reads it.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include "app/find_bar.h"
#include "app/go_to_line_bar.h"
#include "util/version.h"
#include "window_fixture.h"

namespace tamsel::testing {
namespace {

// The tests drive a whole window through its widgets, found by object name, and check what a user
// would see: selections, bar notes, the caret label, the title, menu texts and log lines. The
// fixture's SetUp puts a sample job in the test's own folder. A test reads it by setting the path
// in eInFN and pressing btReadFile, then checks messages_ for complaints before going on. Tests
// that depend on focus or on visible bars take their window from ActiveWindow; the others use
// MakeWindow.
QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// QPushButton::click does nothing on a disabled button, so a button that is wrongly disabled shows
// up as a missing effect in the checks after the call.
void Click(const TfTamsel& window, const char* button) { WindowTest::Find<QPushButton>(window, button)->click(); }

class WindowTools : public WindowTest {
 protected:
  // The base sets up first, because Path and WriteBytes come from it.
  void SetUp() override {
    WindowTest::SetUp();
    job_ = Path("survpc706-g0-g3-vectors.rw5");
    WriteBytes(job_, Sample("survpc706-g0-g3-vectors.rw5"));
  }

  // Focus and shortcuts count only in the active window, so the wait must come before any key is
  // sent. EXPECT is used because gtest's ASSERT macros return void and cannot stand in a function
  // that returns a value.
  std::unique_ptr<TfTamsel> ActiveWindow() {
    auto window = MakeWindow();
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
  }

  static QAction* Action(const TfTamsel& window, const char* name) {
    auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
  }

  static QString CaretPlace(const TfTamsel& window) { return Find<QLabel>(window, "caretPlace")->text(); }

  // Full path of the copy written in SetUp. Besides being read, it is the expected text of the
  // file box, the recent menu entry and the Recent1 setting.
  QString job_;
};

TEST_F(WindowTools, CtrlFFindsATextAndF3TheNextGoingRoundWithANote) {
  const auto window = ActiveWindow();
  auto* editor = Find<LineEditor>(*window, "mInputFile");
  editor->setPlainText("GPS,PN1\n--note\ngps,pn1 again\nend");
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
  // The window can hold several find bars, so the visible one is picked. The first one is only a
  // fallback that lets the visibility check below fail in the ordinary way.
  auto* bar = window->findChildren<FindBar*>().front();
  for (FindBar* each : window->findChildren<FindBar*>()) {
    if (each->isVisible()) bar = each;
  }
  ASSERT_TRUE(bar->isVisible());
  ASSERT_TRUE(bar->textBox()->hasFocus());
  QTest::keyClicks(bar->textBox(), "pn1");
  QTest::keyClick(bar->textBox(), Qt::Key_Return);
  EXPECT_EQ(editor->cursorPos(), (TextPos{0, 7})) << "case does not matter by default";
  EXPECT_EQ(editor->selectedText(), "PN1");
  EXPECT_EQ(CaretPlace(*window), "Line 1, column 8");

  // The key goes to the text box, not the editor: F3 has to work while the focus is still in the
  // bar.
  QTest::keyClick(bar->textBox(), Qt::Key_F3);
  EXPECT_EQ(editor->selectionStartPos(), (TextPos{2, 4}));
  EXPECT_EQ(bar->note(), "");
  QTest::keyClick(bar->textBox(), Qt::Key_F3);
  EXPECT_EQ(editor->selectionStartPos(), (TextPos{0, 4}));
  EXPECT_EQ(bar->note(), "Went round to the top");
  QTest::keyClick(bar->textBox(), Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(editor->selectionStartPos(), (TextPos{2, 4}));
  EXPECT_EQ(bar->note(), "Went round to the bottom");

  bar->textBox()->setText("absent");
  // Called directly rather than by key, to check the return value along with the note.
  EXPECT_FALSE(bar->findNext());
  EXPECT_EQ(bar->note(), "Not found");
  QTest::keyClick(bar->textBox(), Qt::Key_Escape);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(editor->hasFocus());
}

TEST_F(WindowTools, CtrlGGoesToALineOfTheInputOrTheOutputAndTheStatusBarShowsIt) {
  const auto window = ActiveWindow();
  Find<QLineEdit>(*window, "eInFN")->setText(job_);
  Click(*window, "btReadFile");
  ASSERT_TRUE(messages_.empty()) << messages_.front().toStdString();
  auto* pages = Find<QTabWidget>(*window, "PageControl1");
  ASSERT_EQ(pages->currentIndex(), 1) << "the Output page after a read";

  // On the Output page, Go to line works on the output.
  auto* output = Find<LineEditor>(*window, "mOutFile");
  // Focus decides which editor the shortcut serves, so it is set before the key is sent.
  output->setFocus();
  QTest::keyClick(output, Qt::Key_G, Qt::ControlModifier);
  // Starts as null, so that finding no visible bar fails the check below instead of passing with a
  // hidden one.
  GoToLineBar* bar = nullptr;
  for (GoToLineBar* each : window->findChildren<GoToLineBar*>()) {
    if (each->isVisible()) bar = each;
  }
  ASSERT_NE(bar, nullptr);
  QTest::keyClicks(bar->numberBox(), "12");
  QTest::keyClick(bar->numberBox(), Qt::Key_Return);
  // The 12 typed by the user is row 11 in the editor, which counts from 0; the caret goes to the
  // start of the line.
  EXPECT_EQ(output->cursorPos(), (TextPos{11, 0}));
  EXPECT_EQ(CaretPlace(*window), "Line 12, column 1");
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(output->hasFocus());

  // On another page it goes to the Input page; a number past the end is refused with a note.
  pages->setCurrentIndex(3);
  EXPECT_EQ(CaretPlace(*window), "") << "no editor shows";
  // Triggered as an action, since no editor shows on this page to receive the shortcut.
  Action(*window, "actionGoToLine")->trigger();
  EXPECT_EQ(pages->currentIndex(), 0);
  auto* input = Find<LineEditor>(*window, "mInputFile");
  // The earlier bar hid itself after its jump, so the one visible now was opened by this trigger.
  GoToLineBar* input_bar = nullptr;
  for (GoToLineBar* each : window->findChildren<GoToLineBar*>()) {
    if (each->isVisible()) input_bar = each;
  }
  ASSERT_NE(input_bar, nullptr);
  // The limit is taken from the editor, so the test holds for a sample of any length. With 500
  // lines, 501 would be refused and 500 accepted.
  const QString last = QString::number(input->fileLineCount());
  input_bar->numberBox()->setText(QString::number(input->fileLineCount() + 1));
  EXPECT_FALSE(input_bar->go());
  EXPECT_EQ(input_bar->note(), "The text has lines 1 to " + last);
  input_bar->numberBox()->setText(last);
  EXPECT_TRUE(input_bar->go());
  EXPECT_EQ(CaretPlace(*window), "Line " + last + ", column 1");
  EXPECT_TRUE(input->lineNumbersShown());
}

TEST_F(WindowTools, TheTitleNamesTheJobWithItsMarkAndTheRecentFilesOutliveARestart) {
  {
    const auto window = MakeWindow();
    // windowTitle returns the "[*]" placeholder as it was set. Qt draws a star there only while
    // the window is marked modified, which is why the mark is checked through isWindowModified
    // below.
    EXPECT_EQ(window->windowTitle(), Utf8("app_tests (" + VersionCaption() + ", " + BuildCommit() + ")[*]"));
    Find<QLineEdit>(*window, "eInFN")->setText(job_);
    Click(*window, "btReadFile");
    ASSERT_TRUE(messages_.empty()) << messages_.front().toStdString();
    EXPECT_EQ(window->windowTitle(), "survpc706-g0-g3-vectors.rw5[*] — Tamsel");
    Find<LineEditor>(*window, "mInputFile")->insertText("x");
    EXPECT_TRUE(window->isWindowModified()) << "the title shows \"*\"";
    // Takes the "x" back, so that the window closes with the text as it was read.
    Find<LineEditor>(*window, "mInputFile")->undo();
    window->close();
  }
  const QByteArray settings = ReadBytes(SettingsFile());
  // The line breaks on both sides tie the match to a whole line: the key must start it and the
  // path must end it.
  EXPECT_TRUE(settings.contains("\nRecent1=" + job_.toUtf8() + "\n")) << settings.toStdString();

  const auto window = MakeWindow();
  auto* recent = window->findChild<QMenu*>("menuRecent");
  ASSERT_NE(recent, nullptr);
  ASSERT_EQ(recent->actions().size(), 1);
  EXPECT_EQ(recent->actions().front()->text(), job_);
  // Emptied first, so the path found in the box afterwards can only have come from the menu entry.
  Find<QLineEdit>(*window, "eInFN")->clear();
  recent->actions().front()->trigger();
  EXPECT_EQ(Find<QLineEdit>(*window, "eInFN")->text(), job_) << "read through the file box, as Read File reads";
  // Exactly one entry: choosing the recent file reads it once, not twice.
  EXPECT_EQ(LogLines(*window).filter(" Read ").size(), 1);
}

TEST_F(WindowTools, TheMenusPressTheButtonsAndHoldTheSpecifiedCommands) {
  const auto window = MakeWindow();
  QStringList titles;
  for (QAction* menu : window->menuBar()->actions()) titles << menu->text();
  EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Help"}));
  // Returns the entries in menu order without separators. The texts are compared whole, with the
  // "&" of the access key and the shortcut after the tab, so a change to either fails the test.
  const auto items = [&](const char* name) {
    QStringList texts;
    for (QAction* action : window->findChild<QMenu*>(name)->actions()) {
      if (!action->isSeparator()) texts << action->text();
    }
    return texts;
  };
  EXPECT_EQ(items("menuFile"),
            QStringList({"&Open…\tCtrl+O",
                         "Open &Recent",
                         "Read &File",
                         "&Save Changes\tCtrl+S",
                         "&Process\tF5",
                         "Save &Report…",
                         "Save P&lan…",
                         "&Quit"}));
  EXPECT_EQ(items("menuEdit"),
            QStringList({"&Undo\tCtrl+Z",
                         "&Redo\tCtrl+Shift+Z",
                         "&Find…",
                         "Find &Next",
                         "Find Pre&vious",
                         "&Go to Line…",
                         "Add Rover &HR"}));
  EXPECT_EQ(items("menuHelp"), QStringList({"&Manual", "&About Tamsel"}));

  // Process from the menu is the button: with nothing read, its refusal.
  for (QAction* action : window->findChild<QMenu*>("menuFile")->actions()) {
    // If the text no longer matches, nothing is triggered and the message count below fails.
    if (action->text() == "&Process\tF5") action->trigger();
  }
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_.front().startsWith("There is nothing to process")) << messages_.front().toStdString();

  // The box is looked up right after trigger returns, so the action must open it without waiting
  // for it to be closed; a blocking exec would hang the test here.
  Action(*window, "actionAbout")->trigger();
  auto* about = window->findChild<QDialog*>("aboutBox");
  ASSERT_NE(about, nullptr);
  const QString text = about->findChild<QLabel*>("aboutText")->text();
  EXPECT_TRUE(text.contains(Utf8(VersionField(3, false)))) << text.toStdString();
  EXPECT_TRUE(text.contains("MIT licence"));
  EXPECT_TRUE(text.contains("Built with Qt"));
  EXPECT_TRUE(text.contains(Utf8("Commit " + BuildCommit())));
  about->close();

  Action(*window, "actionManual")->trigger();
  auto* manual = window->findChild<QDialog*>("manualWindow");
  ASSERT_NE(manual, nullptr);
  const QString shown = manual->findChild<QTextBrowser*>("manualText")->toPlainText();
  EXPECT_TRUE(shown.contains("The window")) << "the user's part of the README";
  EXPECT_FALSE(shown.contains("For developers"));
  manual->close();
}

TEST_F(WindowTools, AFileDroppedOnTheWindowIsRead) {
  const auto window = ActiveWindow();
  // The drag events keep only a pointer to this data, so it has to outlive them.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(job_)});
  // The platform's drag: entering, then the drop, over the input editor.
  QWidget* target = Find<LineEditor>(*window, "mInputFile")->viewport();
  const QPointF at(20, 20);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  // Sent to the widget under the pointer, the event climbs to the window's filter.
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &drop);
  // Qt creates drop events as not accepted, so this holds only if the window took the drop.
  EXPECT_TRUE(drop.isAccepted());
  // Polls while running the event loop, so the read may take place after the drop event has
  // returned.
  QTRY_COMPARE(LogLines(*window).filter(" Read ").size(), 1);
  EXPECT_EQ(Find<QLineEdit>(*window, "eInFN")->text(), job_);
  EXPECT_EQ(window->windowTitle(), "survpc706-g0-g3-vectors.rw5[*] — Tamsel");

  // Two files, or text, are no file to read.
  QMimeData two;
  // The same path twice still counts as two files; the number of URLs decides, not whether they
  // differ.
  two.setUrls({QUrl::fromLocalFile(job_), QUrl::fromLocalFile(job_)});
  QDragEnterEvent refused(at.toPoint(), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

}  // namespace
}  // namespace tamsel::testing

namespace tamsel::testing {
namespace {

// Pictures for people to look at: the Input page with its line numbers and the find bar, at
// the default size and maximised, the File menu open, and the About box.
TEST_F(WindowTools, Screenshots) {
  const QString folder = QStringLiteral(TAMSEL_SCREENSHOT_DIR);
  ASSERT_TRUE(QDir().mkpath(folder));
  const auto window = ActiveWindow();
  Find<QLineEdit>(*window, "eInFN")->setText(job_);
  Click(*window, "btReadFile");
  ASSERT_TRUE(messages_.empty());
  // The read left the Output page in front, and the picture is to show the input.
  Find<QTabWidget>(*window, "PageControl1")->setCurrentIndex(0);
  Action(*window, "actionGoToLine")->trigger();
  for (GoToLineBar* bar : window->findChildren<GoToLineBar*>()) {
    if (bar->isVisible()) {
      bar->numberBox()->setText("40");
      bar->go();
    }
  }
  Action(*window, "actionFind")->trigger();
  for (FindBar* bar : window->findChildren<FindBar*>()) {
    if (bar->isVisible()) {
      bar->textBox()->setText("G1");
      bar->findNext();
    }
  }
  // Lets pending layout and paint work finish before the window is grabbed.
  QCoreApplication::processEvents();
  EXPECT_TRUE(window->grab().save(folder + "/tools-input-default.png"));
  window->showMaximized();
  // The resize from maximising arrives through the event loop, so the second picture waits for it.
  QTest::qWait(50);
  EXPECT_TRUE(window->grab().save(folder + "/tools-input-maximised.png"));
  window->showNormal();

  auto* file = window->findChild<QMenu*>("menuFile");
  // popup returns at once, unlike exec, so the open menu can be grabbed and then closed.
  file->popup(window->mapToGlobal(QPoint(0, window->menuBar()->height())));
  QTest::qWait(50);
  EXPECT_TRUE(file->grab().save(folder + "/tools-file-menu.png"));
  file->close();
  Action(*window, "actionAbout")->trigger();
  auto* about = window->findChild<QDialog*>("aboutBox");
  ASSERT_NE(about, nullptr);
  QTest::qWait(50);
  EXPECT_TRUE(about->grab().save(folder + "/tools-about.png"));
  about->close();
}

}  // namespace
}  // namespace tamsel::testing
