// The window program under a real X display with a window manager around it, whose frame the
// offscreen platform lacks: restarts keep the size in the settings, a maximised window comes
// back maximised and restores to that size, keys typed on the X keyboard reach the
// commands, and keys and clicks as a person gives them never lose unsaved edits. Each test starts its own X server (on
// a display number it finds free) and its own window manager, and stops both.
#include <QDateTime>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>

#include "window_fixture.h"

namespace tamsel::testing {
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// Waits, for at most ms, until done() holds.
bool WaitUntil(const std::function<bool()>& done, int ms = 20'000) {
  const QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
  return true;
}

class WindowManagerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (const char* program : {"Xvfb", "openbox", "xdotool"}) {
      ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
          << program << " is missing: scripts/bootstrap installs it (Debian packages xvfb, openbox, xdotool)";
    }
    // The server writes the display number it chose to the descriptor named, here its output.
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"),
                   QStringLiteral("1"),
                   QStringLiteral("-screen"),
                   QStringLiteral("0"),
                   QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight),
                   QStringLiteral("-nolisten"),
                   QStringLiteral("tcp")});
    ASSERT_TRUE(server_.waitForStarted(10'000));
    QByteArray number;
    ASSERT_TRUE(WaitUntil([&] {
      server_.waitForReadyRead(100);
      number += server_.readAllStandardOutput();
      return number.contains('\n') || server_.state() == QProcess::NotRunning;
    }));
    ASSERT_TRUE(number.trimmed().size() > 0) << server_.readAllStandardError().toStdString();
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

    // The window manager as installed, away from any configuration of the user's own.
    ASSERT_TRUE(QDir().mkpath(Path("wm-config")));
    QProcessEnvironment wm = QProcessEnvironment::systemEnvironment();
    wm.insert(QStringLiteral("DISPLAY"), display_);
    wm.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("wm-config"));
    window_manager_.setProcessEnvironment(wm);
    window_manager_.start(
        QStringLiteral("openbox"),
        {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + Path("wm-ready")});
    ASSERT_TRUE(window_manager_.waitForStarted(10'000));
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(Path("wm-ready")); })) << "the window manager did not start";
  }

  void TearDown() override {
    for (QProcess* process : {&program_, &window_manager_, &server_}) Stop(*process);
    WindowTest::TearDown();
  }

  static void Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5'000)) {
      process.kill();
      process.waitForFinished(5'000);
    }
  }

  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigDir());
    // Qt's X11 platform opens a D-Bus connection whose buffer the D-Bus library never frees:
    // under the address sanitizer the leak check would fail the program's exit for it.
    WriteBytes(Path("lsan.supp"), "leak:libdbus-1.so\n");
    QString leaks = environment.value(QStringLiteral("LSAN_OPTIONS"));
    if (!leaks.isEmpty()) leaks += QLatin1Char(':');
    environment.insert(QStringLiteral("LSAN_OPTIONS"), leaks + QStringLiteral("suppressions=") + Path("lsan.supp"));
    return environment;
  }

  // xdotool's output for the arguments given.
  QString Xdotool(const QStringList& arguments) const {
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(20'000)) {
      tool.kill();
      tool.waitForFinished();
      ADD_FAILURE() << "xdotool " << arguments.join(' ').toStdString() << " did not end";
      return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
  }

  // Starts the program and waits until its window is shown; its window id.
  QString StartProgram() {
    program_.setProcessEnvironment(Environment());
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program_.start(QStringLiteral(TAMSEL_WINDOW_PROGRAM), {});
    EXPECT_TRUE(program_.waitForStarted(10'000));
    const QString pid = QString::number(program_.processId());
    const QString window = Xdotool({QStringLiteral("search"),
                                    QStringLiteral("--sync"),
                                    QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--pid"),
                                    pid})
                               .section('\n', 0, 0);
    EXPECT_FALSE(window.isEmpty()) << "no window shown";
    return window;
  }

  // Closes the window as a person does, through the window manager, and waits for the end.
  void CloseProgram(const QString& window) {
    Xdotool({QStringLiteral("windowactivate"),
             QStringLiteral("--sync"),
             window,
             QStringLiteral("key"),
             QStringLiteral("--clearmodifiers"),
             QStringLiteral("alt+F4")});
    EXPECT_TRUE(program_.waitForFinished(20'000)) << "the window did not close";
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);
    Stop(program_);
  }

  // The size of the window's contents, as the X server has it.
  QSize ContentsSize(const QString& window) const {
    const QString geometry = Xdotool({QStringLiteral("getwindowgeometry"), window});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(geometry);
    return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
  }

  // The value of a key in the settings file.
  QString Setting(const char* key) const {
    const QString text = QString::fromUtf8(ReadBytes(SettingsFile())).remove('\r');
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^%1=(.*)$").arg(QString::fromLatin1(key)),
                                                             QRegularExpression::MultilineOption)
                                              .match(text);
    return match.hasMatch() ? match.captured(1) : QString();
  }

  // Where a control of a first start lies in the window's contents: the same window built
  // here at the size of a first start shows where the program's own controls are.
  QPoint CentreOf(const char* name) {
    QWidget* control = Layout().findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control ? control->mapTo(&Layout(), control->rect().center()) : QPoint();
  }
  QPoint TabCentre(int index) {
    auto* pages = Layout().findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    QTabBar* bar = pages->tabBar();
    return bar->mapTo(&Layout(), bar->tabRect(index).center());
  }
  TfTamsel& Layout() {
    if (!layout_) {
      layout_ = MakeWindow();
      layout_->show();
      layout_->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(0);
      QCoreApplication::processEvents();
    }
    return *layout_;
  }
  void ClickAt(const QString& window, QPoint at) const {
    Xdotool({QStringLiteral("mousemove"),
             QStringLiteral("--window"),
             window,
             QString::number(at.x()),
             QString::number(at.y()),
             QStringLiteral("click"),
             QStringLiteral("1")});
  }
  void Keys(const QStringList& keys) const {
    Xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")} + keys);
  }
  // Typed on the keyboard; a text beginning with "-" would be taken for an option of the tool.
  void Type(const QString& text) const {
    Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), text});
  }
  // The program's windows on the screen: its main window, and a question it asks.
  int ShownWindows() const {
    return static_cast<int>(Xdotool({QStringLiteral("search"),
                                     QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--pid"),
                                     QString::number(program_.processId())})
                                .split('\n', Qt::SkipEmptyParts)
                                .size());
  }
  // Waits for a question to come up and answers it with a key.
  void AnswerQuestion(const char* key) {
    ASSERT_TRUE(WaitUntil([&] { return ShownWindows() == 2; })) << "no question came";
    QThread::msleep(300);  // until the box has the keyboard
    Keys({QString::fromLatin1(key)});
    ASSERT_TRUE(WaitUntil([&] { return ShownWindows() < 2; })) << "the question stayed";
  }
  // Starts the program and reads name from the job folder as a person does: typed, Enter.
  QString StartWithJob(const QString& input) {
    const QString window = StartProgram();
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    Type(input);
    Keys({QStringLiteral("Return")});
    const QString output = QString(input).replace(".rw5", ".gps");
    EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(output); })) << "Enter did not read the file";
    QThread::msleep(300);
    return window;
  }
  std::map<QString, QByteArray> JobFolder() const { return Snapshot(Path("job")); }

  // A double click on the window manager's title bar, which maximises and restores.
  void DoubleClickTitleBar(int x, int y) const {
    Xdotool({QStringLiteral("mousemove"),
             QString::number(x),
             QString::number(y),
             QStringLiteral("click"),
             QStringLiteral("--repeat"),
             QStringLiteral("2"),
             QStringLiteral("--delay"),
             QStringLiteral("100"),
             QStringLiteral("1")});
  }

  std::unique_ptr<TfTamsel> layout_;
  QString display_;
  QProcess server_;
  QProcess window_manager_;
  QProcess program_;
};

TEST_F(WindowManagerTest, RestartsKeepTheSizeAndAMaximisedWindowComesBackMaximised) {
  // A first start: the designed size, framed by the window manager.
  QString window = StartProgram();
  CloseProgram(window);
  const QString width = Setting("Width");
  const QString height = Setting("Height");
  const QString left = Setting("Left");
  const QString top = Setting("Top");
  ASSERT_FALSE(width.isEmpty());
  EXPECT_GT(height.toInt(), 534) << "the outer height counts the window manager's title bar";

  for (int start = 2; start <= 3; ++start) {
    SCOPED_TRACE(start);
    window = StartProgram();
    CloseProgram(window);
    EXPECT_EQ(Setting("Width"), width);
    EXPECT_EQ(Setting("Height"), height);
    EXPECT_EQ(Setting("Left"), left);
    EXPECT_EQ(Setting("Top"), top);
    EXPECT_EQ(Setting("Maximized"), "0");
  }

  // Maximised by a double click on its title bar, and closed so.
  window = StartProgram();
  DoubleClickTitleBar(left.toInt() + width.toInt() / 2, top.toInt() + 8);
  ASSERT_TRUE(WaitUntil([&] { return ContentsSize(window).width() == kScreenWidth; })) << "not maximised";
  CloseProgram(window);
  EXPECT_EQ(Setting("Maximized"), "1");
  EXPECT_EQ(Setting("Width"), width);
  EXPECT_EQ(Setting("Height"), height);

  // It comes back maximised; restored, it has its normal size again.
  window = StartProgram();
  ASSERT_TRUE(WaitUntil([&] { return ContentsSize(window).width() == kScreenWidth; })) << "not maximised";
  EXPECT_GT(ContentsSize(window).height(), kScreenHeight - 100);
  DoubleClickTitleBar(kScreenWidth / 2, 8);
  ASSERT_TRUE(WaitUntil([&] { return ContentsSize(window).width() < kScreenWidth; })) << "not restored";
  const QSize designed(520, 534);  // the contents of a first start
  EXPECT_TRUE(WaitUntil([&] { return ContentsSize(window) == designed; }))
      << ContentsSize(window).width() << " x " << ContentsSize(window).height();
  CloseProgram(window);
  EXPECT_EQ(Setting("Maximized"), "0");
  EXPECT_EQ(Setting("Width"), width);
  EXPECT_EQ(Setting("Height"), height);
}

TEST_F(WindowManagerTest, KeysTypedOnTheKeyboardReachTheCommands) {
  ASSERT_TRUE(QDir().mkpath(Path("job")));
  const QString input = Path("job/a.rw5");
  WriteBytes(input, Sample("worked-example.rw5"));
  const QString window = StartProgram();
  // The file box has the focus at start: a path typed there and Enter read the file.
  Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), input});
  Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(Path("job/a.gps")); })) << "Enter did not read the file";
  EXPECT_TRUE(QFileInfo::exists(Path("job/a.bkk")));

  // F5 processes again.
  ASSERT_TRUE(QFile::remove(Path("job/a.gps")));
  Xdotool({QStringLiteral("key"), QStringLiteral("F5")});
  EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(Path("job/a.gps")); })) << "F5 did not process";
  CloseProgram(window);
  EXPECT_EQ(Setting("InputFilename"), input);
}

// Unsaved edits typed in the editor, then Read File clicked and Enter pressed in the file box:
// each asks, Escape keeps the edits and every file; closing asks again, and Return saves.
TEST_F(WindowManagerTest, AReadAnsweredWithEscapeKeepsTheUnsavedEdits) {
  ASSERT_TRUE(QDir().mkpath(Path("job")));
  const QString input = Path("job/a.rw5");
  const QByteArray original = Sample("survpc614-multiple-bp.rw5");
  WriteBytes(input, original);
  const QString window = StartWithJob(input);
  const auto before = JobFolder();

  ClickAt(window, TabCentre(0));
  ClickAt(window, CentreOf("mInputFile"));
  Keys({QStringLiteral("ctrl+Home")});
  Type(QStringLiteral("TYPED BY HAND"));
  Keys({QStringLiteral("Return")});

  ClickAt(window, CentreOf("btReadFile"));
  AnswerQuestion("Escape");
  EXPECT_EQ(JobFolder(), before);
  ClickAt(window, CentreOf("eInFN"));
  Keys({QStringLiteral("Return")});
  AnswerQuestion("Escape");
  EXPECT_EQ(JobFolder(), before);

  // The edits are still there: closing asks about them, and Return saves them.
  Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  Keys({QStringLiteral("alt+F4")});
  AnswerQuestion("Return");
  ASSERT_TRUE(program_.waitForFinished(20'000)) << "the window did not close";
  EXPECT_TRUE(ReadBytes(input) == "TYPED BY HAND\n" + original);
  EXPECT_EQ(ReadBytes(Path("job/a.bkk")), original);
}

// The caret put on line 41 of a field file by keys, Add Rover HR clicked, HI typed: the record
// has the rod height in force there, goes in as a line of its own, and the next keys typed
// reach the text, not the file box.
TEST_F(WindowManagerTest, AddRoverByKeysInsertsTheHeightInForceAtTheCaret) {
  ASSERT_TRUE(QDir().mkpath(Path("job")));
  const QString input = Path("job/a.rw5");
  const QByteArray original = Sample("survpc706-g0-g3-vectors.rw5");
  WriteBytes(input, original);
  const QString window = StartWithJob(input);

  ClickAt(window, TabCentre(0));
  ClickAt(window, CentreOf("mInputFile"));
  Keys({QStringLiteral("ctrl+Home")});
  Xdotool({QStringLiteral("key"), QStringLiteral("--repeat"), QStringLiteral("40"), QStringLiteral("Down")});
  ClickAt(window, CentreOf("btAddRover"));
  ASSERT_TRUE(WaitUntil([&] { return ShownWindows() == 2; })) << "no dialog came";
  QThread::msleep(300);
  Keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("ctrl+a")});
  // Typed with the decimal separator of the user's region, as the program reads entries.
  SetRegionalFormatForTesting(nullptr);
  const QString decimal = QString::fromStdString(RegionalFormat().decimal);
  SetRegionalFormatForTesting(&kCommaThousands);
  Type(QStringLiteral("2") + decimal + QStringLiteral("000"));
  Keys({QStringLiteral("Return")});
  ASSERT_TRUE(WaitUntil([&] { return ShownWindows() == 1; })) << "the dialog stayed";
  QThread::msleep(300);
  Type(QStringLiteral("NEXT "));
  Keys({QStringLiteral("ctrl+s")});
  ASSERT_TRUE(WaitUntil([&] { return ReadBytes(input) != original; })) << "Ctrl+S saved nothing";

  QList<QByteArray> expected = original.split('\n');
  ASSERT_EQ(expected[40], "LS,HR2.0701");
  expected[40] = "NEXT LS,HR2.0701";
  expected.insert(40, "LS,HR2.0701");
  EXPECT_EQ(ReadBytes(input).split('\n'), expected);
  CloseProgram(window);
}

// The output edited by hand (Ctrl+A and a key), then Output clicked, F5 pressed and Read File
// clicked: each asks, and Escape writes and replaces nothing.
TEST_F(WindowManagerTest, HandEditedOutputIsNeitherWrittenNorReplacedWhenEscapeAnswers) {
  ASSERT_TRUE(QDir().mkpath(Path("job")));
  const QString input = Path("job/a.rw5");
  WriteBytes(input, Sample("worked-example.rw5"));
  const QString window = StartWithJob(input);
  const auto before = JobFolder();

  ClickAt(window, TabCentre(1));
  ClickAt(window, CentreOf("mOutFile"));
  Keys({QStringLiteral("ctrl+a"), QStringLiteral("x")});
  ClickAt(window, CentreOf("btWriteFile"));
  AnswerQuestion("Escape");
  EXPECT_EQ(JobFolder(), before);
  Keys({QStringLiteral("F5")});
  AnswerQuestion("Escape");
  EXPECT_EQ(JobFolder(), before);
  ClickAt(window, CentreOf("btReadFile"));
  AnswerQuestion("Escape");
  EXPECT_EQ(JobFolder(), before);
  CloseProgram(window);
  EXPECT_EQ(JobFolder(), before);
}

// Find, F3 and Go to line typed on the X keyboard, seen in the file Ctrl+S saves; the title
// names the job read.
TEST_F(WindowManagerTest, FindAndGoToLineWorkFromTheKeyboardAndTheTitleNamesTheJob) {
  ASSERT_TRUE(QDir().mkpath(Path("job")));
  const QString input = Path("job/b.rw5");
  WriteBytes(input, "JB,NMb\r\n--PN1 first\r\n--pn1 second\r\n--third\r\n");
  const QString window = StartProgram();
  Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), input});
  Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(Path("job/b.gps")); })) << "Enter did not read the file";
  EXPECT_TRUE(WaitUntil([&] {
    return Xdotool({QStringLiteral("getwindowname"), window}) == "b.rw5 — Tamsel";
  })) << Xdotool({QStringLiteral("getwindowname"), window}).toStdString();

  // The Input page's tab, at the left under the buttons, as a person clicks it.
  Xdotool({QStringLiteral("mousemove"),
           QStringLiteral("--window"),
           window,
           QStringLiteral("33"),
           QStringLiteral("92"),
           QStringLiteral("click"),
           QStringLiteral("1")});
  const auto keys = [&](const QStringList& names) {
    for (const QString& name : names)
      Xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20"), name});
  };
  const auto type = [&](const QString& text) {
    Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
  };
  keys({QStringLiteral("ctrl+f")});
  type(QStringLiteral("pn1"));
  keys({QStringLiteral("Return"), QStringLiteral("F3"), QStringLiteral("Escape")});
  type(QStringLiteral("ZZ"));  // over the second match, which F3 selected
  keys({QStringLiteral("ctrl+g")});
  type(QStringLiteral("4"));
  keys({QStringLiteral("Return")});
  type(QStringLiteral("X"));  // at the start of line 4
  keys({QStringLiteral("ctrl+s")});
  EXPECT_TRUE(WaitUntil([&] { return ReadBytes(input) == "JB,NMb\r\n--PN1 first\r\n--ZZ second\r\nX--third\r\n"; }))
      << ReadBytes(input).toStdString();
  CloseProgram(window);
}

// The Open dialog, a name typed into it and Enter, as a person opens a file: nothing of the
// dialog stays on the screen (its name box's completion list least of all), and the next
// click reaches the window.
TEST_F(WindowManagerTest, TheOpenDialogLeavesNoWindowBehind) {
  ASSERT_TRUE(QDir().mkpath(Path("job")));
  const QString first = Path("job/site1.rw5"), second = Path("job/site2.rw5");
  WriteBytes(first, "JB,NMsite1\r\n--one\r\n");
  WriteBytes(second, "JB,NMsite2\r\n--two\r\n");
  const QString window = StartProgram();
  Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  ClickAt(window, CentreOf("btChooseFile"));
  ASSERT_TRUE(WaitUntil([&] { return ShownWindows() == 2; })) << "the Open dialog did not come";
  QThread::msleep(500);  // until the dialog has the keyboard
  // The name box holds the file box's name: replaced by one typed a key at a time, so that
  // the completion list comes up as it does for a person.
  Keys({QStringLiteral("ctrl+a")});
  Type(Path("job/site"));
  QThread::msleep(500);
  Type(QStringLiteral("2.rw5"));
  QThread::msleep(500);
  Keys({QStringLiteral("Return")});
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(Path("job/site2.gps")); })) << "the chosen file was not read";
  QThread::msleep(500);
  EXPECT_EQ(ShownWindows(), 1) << "a window of the dialog stayed on the screen";

  // The next click reaches the window: the Settings page's tab, then a key typed there.
  ClickAt(window, TabCentre(2));
  EXPECT_TRUE(WaitUntil([&] { return Xdotool({QStringLiteral("getwindowname"), window}) == "site2.rw5 — Tamsel"; }));
  ClickAt(window, CentreOf("btReadFile"));
  // Read File pressed by that click reads the file again: its pass writes the output anew.
  const QDateTime written = QFileInfo(Path("job/site2.gps")).lastModified();
  QThread::msleep(1100);
  ClickAt(window, CentreOf("btReadFile"));
  EXPECT_TRUE(WaitUntil([&] { return QFileInfo(Path("job/site2.gps")).lastModified() > written; }))
      << "the click after the dialog did not reach the window";
  CloseProgram(window);
}

}  // namespace
}  // namespace tamsel::testing
