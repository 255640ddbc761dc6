// The window program started with a file, as a file manager starts it: it writes the same
// output as the converter, the backup, and on SIGTERM closes and saves its settings. Its
// --help and --version answer on a terminal without a display.
#include <signal.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include "util/version.h"
#include "window_fixture.h"

namespace tamsel::testing {
namespace {

using WindowProgram = WindowTest;

// The output without the line that names the input file and the moment.
QByteArrayList WithoutGeneratedLine(const QByteArray& output) {
  QByteArrayList lines = output.split('\n');
  lines.removeIf([](const QByteArray& line) { return line.startsWith("# Generated from"); });
  return lines;
}

TEST_F(WindowProgram, WritesWhatTheConverterWritesAndSavesSettingsOnSigterm) {
  const QByteArray sample = Sample("survpc706-g0-g3-vectors.rw5");
  ASSERT_FALSE(sample.isEmpty());
  ASSERT_TRUE(QDir().mkpath(Path("window")) && QDir().mkpath(Path("convert")));
  const QString input = Path("window/site.rw5");
  WriteBytes(input, sample);
  WriteBytes(Path("convert/site.rw5"), sample);

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_CONFIG_HOME", ConfigDir());
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess window;
  window.setProcessEnvironment(environment);
  window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  window.start(QStringLiteral(TAMSEL_WINDOW_PROGRAM), {input});
  ASSERT_TRUE(window.waitForStarted());

  // The output is renamed into place whole, so once it is there it is complete.
  const QDeadlineTimer deadline(60'000);
  while (!QFileInfo::exists(Path("window/site.gps")) && !deadline.hasExpired()) {
    QThread::msleep(50);
  }
  ASSERT_TRUE(QFileInfo::exists(Path("window/site.gps")));
  ASSERT_EQ(::kill(static_cast<pid_t>(window.processId()), SIGTERM), 0);
  ASSERT_TRUE(window.waitForFinished(30'000));
  EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(window.exitCode(), 0);

  QProcess convert;
  convert.setProcessEnvironment(environment);
  convert.start(qEnvironmentVariable("TAMSEL_CONVERT"), {Path("convert/site.rw5")});
  ASSERT_TRUE(convert.waitForFinished(60'000));
  ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();

  const QByteArray from_window = ReadBytes(Path("window/site.gps"));
  const QByteArray from_converter = ReadBytes(Path("convert/site.gps"));
  ASSERT_FALSE(from_converter.isEmpty());
  EXPECT_EQ(WithoutGeneratedLine(from_window), WithoutGeneratedLine(from_converter));
  EXPECT_EQ(ReadBytes(Path("window/site.bkk")), sample);
  EXPECT_TRUE(ReadBytes(SettingsFile()).replace('\r', "").contains("InputFilename=" + input.toUtf8() + '\n'));
}

TEST_F(WindowProgram, HelpAndVersionNeedNoDisplay) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
  const auto run = [&](const QString& argument) {
    QProcess window;
    window.setProcessEnvironment(environment);
    window.start(QStringLiteral(TAMSEL_WINDOW_PROGRAM), {argument});
    EXPECT_TRUE(window.waitForFinished(30'000)) << argument.toStdString();
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit) << argument.toStdString();
    EXPECT_EQ(window.exitCode(), 0) << argument.toStdString();
    EXPECT_EQ(window.readAllStandardError(), QByteArray()) << argument.toStdString();
    return window.readAllStandardOutput().toStdString();
  };
  EXPECT_EQ(run("--version"), VersionText("tamsel"));
  EXPECT_EQ(run("--version").rfind("tamsel (Tamsel) " + VersionField(3, false) + ", " + BuildCommit() + "\n", 0), 0u);
  const std::string help = run("--help");
  EXPECT_EQ(help.rfind("Usage: tamsel [FILE]\n", 0), 0u) << help;
  EXPECT_NE(help.find("--version"), std::string::npos) << help;
  EXPECT_EQ(run("-h"), help);
}

}  // namespace
}  // namespace tamsel::testing
