// The window's sinks: batched output, the trimmed log, a throttled status bar.
#include "app/window_sinks.h"

#include "app/line_editor.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace tamsel {
namespace {

constexpr int kLogTrimAbove = 260;
constexpr int kLogTrimTo = 250;
constexpr qint64 kEventIntervalMs = 30;

}  // namespace

void AppendLogLine(QPlainTextEdit* log, const QString& line) {
  QTextDocument* document = log->document();
  const int lines = document->blockCount();
  if (lines > kLogTrimAbove) {
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, lines - kLogTrimTo);
    cursor.removeSelectedText();
  }
  // Both edits land before the next paint event, so the log repaints once; appending this way
  // also keeps the view at the newest line when it was there.
  log->appendPlainText(line);
}

WindowSinks::WindowSinks(LineEditor* out, QPlainTextEdit* log, QStatusBar* status)
    : out_(out), log_(log), status_(status) {
  progress_every = 64;
}

void WindowSinks::AddOut(std::string_view line) {
  // CR LF between the lines: the editor then holds the output as the file's bytes.
  if (has_pending_) pending_ += "\r\n";
  pending_.append(line);
  has_pending_ = true;
}

void WindowSinks::AddLog(std::string_view line) {
  AppendLogLine(log_, QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

bool WindowSinks::EventsDue() const {
  return !since_events_.isValid() || since_events_.elapsed() >= kEventIntervalMs;
}

void WindowSinks::ShowStatus(std::string_view text) {
  pending_progress_ = -1;
  status_->showMessage(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  if (EventsDue()) RunEvents();
}

void WindowSinks::Progress(std::int64_t line_index) {
  if (!EventsDue()) {
    pending_progress_ = line_index;
    return;
  }
  Sinks::Progress(line_index);  // through ShowStatus, which lets the events run
}

void WindowSinks::ShowStatusNow(const QString& text) {
  pending_progress_ = -1;
  status_->showMessage(text);
  RunEvents();
}

void WindowSinks::BeginOutput() {
  pending_.clear();
  has_pending_ = false;
  pending_progress_ = -1;
  out_->clear();
  out_has_lines_ = false;
}

void WindowSinks::Flush() {
  FlushOutput();
  if (pending_progress_ >= 0) Sinks::Progress(pending_progress_);
}

void WindowSinks::FlushOutput() {
  if (!has_pending_) return;
  if (out_has_lines_) out_->appendUtf8("\r\n");
  out_->appendUtf8(pending_);
  out_has_lines_ = true;
  pending_.clear();
  has_pending_ = false;
}

void WindowSinks::RunEvents() {
  FlushOutput();
  QCoreApplication::processEvents();
  since_events_.start();
}

}  // namespace tamsel
