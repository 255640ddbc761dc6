// The window's log: appended to and trimmed, never cleared.
#pragma once

#include <QString>

class QPlainTextEdit;

namespace tamsel {

// The log keeps at most 261 lines: past 260, the oldest go until 250 remain, then the new
// line is appended; trimming and appending cost one repaint.
void AppendLogLine(QPlainTextEdit* log, const QString& line);

}  // namespace tamsel
