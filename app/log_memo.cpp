// The window's log: appended to and trimmed in one update.
#include "app/log_memo.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace tamsel {
namespace {

constexpr int kLogTrimAbove = 260;
constexpr int kLogTrimTo = 250;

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

}  // namespace tamsel
