// Shared set-up of the window tests: a temporary folder for every file (the settings file
// included), fixed separators and date, and message boxes answered without a modal loop.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/line_editor.h"
#include "app/main_window.h"
#include "app/message_boxes.h"
#include "geodesy/ellipsoid.h"
#include "test_data.h"
#include "util/numbers.h"

// Readable failure messages for Qt's texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace tamsel::testing {

class WindowTest : public ::testing::Test {
 public:
  static QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }
  static void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  // A file of tests/data; a missing one fails the test, naming it.
  static QByteArray Sample(const char* name) { return QByteArray::fromStdString(ReadTestData(name)); }
  // Every entry of a folder: files with their bytes, folders marked as such.
  static std::map<QString, QByteArray> Snapshot(const QString& folder) {
    std::map<QString, QByteArray> entries;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
      entries[entry.fileName()] = entry.isDir() ? QByteArray("<folder>") : ReadBytes(entry.filePath());
    }
    return entries;
  }

  template <typename Control>
  static Control* Find(const TfTamsel& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  static QStringList LogLines(const TfTamsel& window) {
    return Find<QPlainTextEdit>(window, "LogMemo")->toPlainText().split(QLatin1Char('\n'));
  }
  // The last n lines of the log.
  static QStringList LogTail(const TfTamsel& window, int n) {
    const QStringList lines = LogLines(window);
    return lines.mid(std::max<qsizetype>(0, lines.size() - n));
  }

 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir().mkpath(ConfigDir()));
    saved_config_home_ = qgetenv("XDG_CONFIG_HOME");
    saved_epoch_ = qgetenv("SOURCE_DATE_EPOCH");
    qputenv("XDG_CONFIG_HOME", ConfigDir().toUtf8());
    qputenv("SOURCE_DATE_EPOCH", "1471770902");
    SetRegionalFormatForTesting(&kCommaThousands);
    SetMessageBoxHookForTesting([this](MessageKind kind, const QString&, const QString& text) {
      messages_.push_back(text);
      message_kinds_.push_back(kind);
    });
    SetQuestionHookForTesting([this](const QString&, const QString& text) {
      questions_.push_back(text);
      return answer_;
    });
    SetTextQuestionHookForTesting([this](const TextQuestion& question) {
      text_questions_.push_back(question);
      return text_answer_;
    });
    SetChangedFileHookForTesting([this](const QString& text) {
      changed_questions_.push_back(text);
      return changed_answer_;
    });
  }

  void TearDown() override {
    SetMessageBoxHookForTesting({});
    SetQuestionHookForTesting({});
    SetTextQuestionHookForTesting({});
    SetChangedFileHookForTesting({});
    SetRegionalFormatForTesting(nullptr);
    qputenv("XDG_CONFIG_HOME", saved_config_home_);
    if (saved_epoch_.isNull()) {
      qunsetenv("SOURCE_DATE_EPOCH");
    } else {
      qputenv("SOURCE_DATE_EPOCH", saved_epoch_);
    }
  }

  QString ConfigDir() const { return dir_.filePath(QStringLiteral("config")); }
  QString SettingsFile() const { return ConfigDir() + QStringLiteral("/Tamsel.ini"); }
  QString Path(const QString& name) const { return dir_.filePath(name); }

  std::unique_ptr<TfTamsel> MakeWindow(QStringList arguments = {}) {
    return std::make_unique<TfTamsel>(std::move(arguments));
  }

  static inline const NumberFormat kCommaThousands{",", "."};

  QTemporaryDir dir_;
  std::vector<QString> messages_;           // texts of message boxes
  std::vector<MessageKind> message_kinds_;  // and their kinds, in the same order
  std::vector<QString> questions_;          // texts of closing questions
  QMessageBox::StandardButton answer_ = QMessageBox::Cancel;
  // Questions before writing under a name the text does not belong to, and their answer.
  std::vector<TextQuestion> text_questions_;
  TextChoice text_answer_ = TextChoice::kCancel;
  // Questions before saving over a file changed on disk since it was read, and their answer.
  std::vector<QString> changed_questions_;
  ChangedFileChoice changed_answer_ = ChangedFileChoice::kCancel;

 private:
  QByteArray saved_config_home_;
  QByteArray saved_epoch_;
};

}  // namespace tamsel::testing
