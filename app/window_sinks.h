// The window's side of a conversion pass: output editor, log, status bar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <QElapsedTimer>
#include <QString>

#include "engine/sinks.h"

class QPlainTextEdit;
class QStatusBar;

namespace tamsel {

class LineEditor;

// The log keeps at most 261 lines: past 260, the oldest go until 250 remain, then the new
// line is appended; trimming and appending cost one repaint.
void AppendLogLine(QPlainTextEdit* log, const QString& line);

// Output lines are collected and handed to the editor in batches, at the moments the event
// loop runs and at Flush(); a million lines must not mean a million re-layouts.
class WindowSinks final : public Sinks {
 public:
  WindowSinks(LineEditor* out, QPlainTextEdit* log, QStatusBar* status);

  void AddOut(std::string_view line) override;
  void AddLog(std::string_view line) override;
  // Sets the text on every call; lets waiting events run at most every ~30 ms.
  void ShowStatus(std::string_view text) override;
  // The line count in the status bar. Between two runs of the event loop nobody can see the
  // status bar, so the text is made only for the line that is current when events run (and
  // at Flush); a million status texts would cost more than the pass itself. Asked for every
  // 64th line: a look at the clock on every line was a sixth of a long pass, and 64 lines
  // take microseconds.
  void Progress(std::int64_t line_index) override;

  // The last line of the pass, for the status Flush shows: the pass reports only every
  // progress_every-th line.
  void NoteLastLine(std::int64_t line_index) { pending_progress_ = line_index; }

  // Sets the text and lets waiting events run now: for the few status texts of a command.
  void ShowStatusNow(const QString& text);
  // Empties the output editor for a new pass.
  void BeginOutput();
  // Appends the collected output lines to the editor and shows the latest progress.
  void Flush();

 private:
  void FlushOutput();
  void RunEvents();
  bool EventsDue() const;

  LineEditor* out_;
  QPlainTextEdit* log_;
  QStatusBar* status_;
  std::string pending_;  // collected lines, CR LF between them
  bool has_pending_ = false;
  std::int64_t pending_progress_ = -1;  // a line index not yet shown
  bool out_has_lines_ = false;  // an empty first line leaves the editor looking empty
  QElapsedTimer since_events_;
};

}  // namespace tamsel
