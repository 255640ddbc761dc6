// The window on what a data collector, a broken copy or a failing disk can hand it: one error
// box naming the file and the cause, the window still there, and the input, an existing
// output and the backup copy byte for byte as they were.
#include <map>
#include <random>
#include <string>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "util/datetime.h"
#include "util/text_file_testing.h"
#include "window_fixture.h"

namespace tamsel {
namespace {

using testing::WindowTest;
using BadInputWindow = WindowTest;
using namespace std::string_literals;

const QByteArray kOldOutput = "G1 old-output 1 2 3\r\n";
const QByteArray kBackup = "BP,PN1,LA0.0,LN0.0,EL10.0\r\n";

QByteArray Bytes(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

class Job {
 public:
  explicit Job(const QString& folder) : folder_(folder) { EXPECT_TRUE(QDir().mkpath(folder)); }
  void Write(const QByteArray& input, bool with_backup = true) const {
    WindowTest::WriteBytes(Input(), input);
    WindowTest::WriteBytes(Output(), kOldOutput);
    if (with_backup) WindowTest::WriteBytes(Backup(), kBackup);
  }
  QString Input() const { return folder_ + "/job.rw5"; }
  QString Output() const { return folder_ + "/job.gps"; }
  QString Backup() const { return folder_ + "/job.bkk"; }
  const QString& Folder() const { return folder_; }

 private:
  QString folder_;
};

// Reads the file as a user does: its name in the box, then "Read File".
void Read(TfTamsel& window, const QString& path) {
  WindowTest::Find<QLineEdit>(window, "eInFN")->setText(path);
  WindowTest::Find<QPushButton>(window, "btReadFile")->click();
}

QByteArray Header(const QString& input) {
  return ".GPS WEIGHT COVARIANCE\r\n# Generated from " + input.toUtf8() + " at " +
         QByteArray::fromStdString(LocalDateTimeText()) + "\r\n";
}

TEST_F(BadInputWindow, ReadableOdditiesAreProcessedAndTouchNothingButTheOutput) {
  struct Case {
    const char* what;
    QByteArray input;
    QByteArray after_header;  // empty: only the header is checked
  };
  const Case cases[] = {
      {"an empty file gives the header alone", "", ""},
      {"invalid UTF-8 is read and written as Windows-1252",
       "GPS,PN7,LA0.0,LN0.0,EL1.0,--Caf\xE9 \x80 mark\r\n",
       "# GPS,PN7,LA0.0,LN0.0,EL1.0,--Caf\xE9 \x80 mark\r\n# ***** V1\r\nC 7 'Caf\xE9 \x80 mark\r\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Job job(Path(QString::number(++n)));
    job.Write(c.input);
    messages_.clear();
    const auto window = MakeWindow();
    Read(*window, job.Input());
    EXPECT_TRUE(messages_.empty()) << messages_.front().toStdString();
    const QByteArray written = ReadBytes(job.Output());
    EXPECT_TRUE(written.startsWith(Header(job.Input()))) << written.left(200).toStdString();
    if (c.input.isEmpty() || !c.after_header.isEmpty()) {
      EXPECT_EQ(written.mid(Header(job.Input()).size()), c.after_header);
    }
    EXPECT_EQ(ReadBytes(job.Input()), c.input);
    EXPECT_EQ(ReadBytes(job.Backup()), kBackup);
    EXPECT_EQ(Snapshot(job.Folder()).size(), 3u);
  }
}

TEST_F(BadInputWindow, RefusedFilesShowOneMessageAndChangeNothing) {
  struct Case {
    const char* what;
    QString message_file;  // in the job folder
    QString cause;
    void (*prepare)(const Job&);
  };
  const Case cases[] = {
      // A program or an image read by mistake, as the converter refuses it.
      {"random binary bytes",
       "job.rw5",
       "not an RW5 text file.",
       [](const Job& job) {
         std::mt19937 random(1471770902);
         std::string binary(64 * 1024, '\0');
         for (char& byte : binary) byte = static_cast<char>(random());
         binary[0] = 'x';  // not a byte-order mark
         WriteBytes(job.Input(), Bytes(binary));
       }},
      {"NUL bytes inside lines",
       "job.rw5",
       "not an RW5 text file.",
       [](const Job& job) { WriteBytes(job.Input(), Bytes("G2,VX1\0,VY2,VZ3\r\nG3,XY1,XZ2,YZ3\r\n"s)); }},
      {"a byte Windows-1252 leaves undefined",
       "job.rw5",
       "not an RW5 text file.",
       [](const Job& job) { WriteBytes(job.Input(), "GPS,PN7,LA0.0,LN0.0,EL1.0,--Caf\xE9 \x81\r\n"); }},
      {"UTF-16 with an odd number of bytes",
       "job.rw5",
       "not a valid UTF-16 text file (odd number of bytes).",
       [](const Job& job) { WriteBytes(job.Input(), Bytes("\xFF\xFEG\0P\0S\0,"s)); }},
      {"a folder given as input",
       "job.rw5",
       "is a folder.",
       [](const Job& job) {
         QFile::remove(job.Input());
         QDir().mkpath(job.Input());
       }},
      // Stands in for an unreadable file when running as root, whom permission bits do not
      // bind: the same failure to open, with another cause.
      {"a link that leads round in a circle",
       "job.rw5",
       "Too many levels of symbolic links.",
       [](const Job& job) {
         QFile::remove(job.Input());
         ASSERT_EQ(::symlink("job.rw5", job.Input().toUtf8().constData()), 0);
       }},
      {"an output name that is an existing folder",
       "job.gps",
       "is a folder.",
       [](const Job& job) {
         QFile::remove(job.Output());
         QDir().mkpath(job.Output());
         WriteBytes(job.Output() + "/inside.txt", "kept\r\n");
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Job job(Path(QString::number(++n)));
    job.Write("G2,VX1,VY2,VZ3\r\n");
    c.prepare(job);
    const auto before = Snapshot(job.Folder());
    messages_.clear();
    const auto window = MakeWindow();
    Read(*window, job.Input());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], job.Folder() + "/" + c.message_file + ": " + c.cause);
    EXPECT_EQ(Snapshot(job.Folder()), before);
    if (QFileInfo(job.Output()).isDir()) {
      EXPECT_EQ(ReadBytes(job.Output() + "/inside.txt"), "kept\r\n");
    }
  }
}

TEST_F(BadInputWindow, UnreadableFileAndUnwritableFolder) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permission bits do not bind root; the failures to open and to write are covered by the "
                    "circular link and the full disk, and the converter's tests run these cases as another user";
  }
  const Job job(Path("job"));
  job.Write("G2,VX1,VY2,VZ3\r\n");
  ASSERT_EQ(::chmod(job.Input().toUtf8().constData(), 0), 0);
  auto before = Snapshot(job.Folder());  // the unreadable file reads as empty here
  const auto window = MakeWindow();
  Read(*window, job.Input());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], job.Input() + ": Permission denied.");
  EXPECT_EQ(Snapshot(job.Folder()), before);

  ASSERT_EQ(::chmod(job.Input().toUtf8().constData(), 0644), 0);
  ASSERT_EQ(::chmod(job.Folder().toUtf8().constData(), 0555), 0);
  before = Snapshot(job.Folder());
  messages_.clear();
  Read(*window, job.Input());
  ::chmod(job.Folder().toUtf8().constData(), 0755);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], job.Output() + ": Permission denied.");
  EXPECT_EQ(Snapshot(job.Folder()), before);
}

TEST_F(BadInputWindow, FiftyMegabyteLineIsProcessed) {
  QByteArray line = "G0,A1,";
  line.reserve(50 * 1024 * 1024 + 64);
  while (line.size() < 50 * 1024 * 1024) line += "2014-01-02 ";
  const Job job(Path("job"));
  job.Write(line + "\r\nG2,VX1,VY2,VZ3\r\n");
  const auto window = MakeWindow();
  Read(*window, job.Input());
  EXPECT_TRUE(messages_.empty());
  const QByteArray written = ReadBytes(job.Output());
  const qsizetype g0 = Header(job.Input()).size();
  EXPECT_TRUE(written.startsWith(Header(job.Input())));
  EXPECT_EQ(written.mid(g0, 20), "G0 'V1 A1 2014 01 02");
  EXPECT_EQ(written.indexOf('-', g0), -1);
  // "G0 'V1 " in place of "G0,", the comma a blank, the last field's trailing blank trimmed.
  EXPECT_EQ(written.size(), g0 + line.size() + 3 + 2 + 10);
  EXPECT_TRUE(written.endsWith("\r\nG2 1 2 3\r\n"));
  EXPECT_EQ(ReadBytes(job.Backup()), kBackup);
}

// A disk that fills while the window writes: the output over an old one, and the first
// backup copy of a file read for the first time.
TEST_F(BadInputWindow, FullDiskKeepsTheOldOutputAndLeavesNoPartialBackup) {
  QByteArray input;
  for (int i = 0; i < 20000; ++i) input += "G2,VX" + QByteArray::number(i) + ",VY0.000002,VZ0.000003\r\n";
  const Job job(Path("job"));
  for (const bool with_backup : {true, false}) {
    SCOPED_TRACE(with_backup ? "the backup is there" : "the backup is written first");
    job.Write(input, with_backup);
    if (!with_backup) QFile::remove(job.Backup());
    const auto before = Snapshot(job.Folder());
    messages_.clear();
    const auto window = MakeWindow();
    SetWriteFailureForTesting(4096);
    Read(*window, job.Input());
    SetWriteFailureForTesting(std::nullopt);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], (with_backup ? job.Output() : job.Backup()) + ": No space left on device.");
    EXPECT_EQ(Snapshot(job.Folder()), before);
    // Once there is room again the same read goes through.
    messages_.clear();
    Read(*window, job.Input());
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(ReadBytes(job.Output()).startsWith(Header(job.Input())));
  }
}

}  // namespace
}  // namespace tamsel
