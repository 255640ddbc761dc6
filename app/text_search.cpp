// Find in lines: one line at a time, the start line split at the starting column.
#include "app/text_search.h"

#include <algorithm>

namespace tamsel {

std::optional<FoundText> FindInLines(qsizetype line_count, const std::function<QString(qsizetype)>& line_text,
                                     const QString& needle, TextPos start, bool forward, Qt::CaseSensitivity cs) {
  if (needle.isEmpty() || line_count <= 0) return std::nullopt;
  start.line = std::clamp<qsizetype>(start.line, 0, line_count - 1);
  const auto found = [&](qsizetype line, qsizetype column, bool wrapped) {
    return FoundText{{line, column}, {line, column + needle.size()}, wrapped};
  };
  if (forward) {
    // The start line from the caret, the lines after it, then from the top to the start line.
    for (qsizetype step = 0; step <= line_count; ++step) {
      const qsizetype line = (start.line + step) % line_count;
      const bool wrapped = start.line + step >= line_count;
      const QString text = line_text(line);
      const qsizetype from = step == 0 ? start.column : 0;
      const qsizetype column = text.indexOf(needle, from, cs);
      if (column < 0) continue;
      // Round again on the start line, only what lies before the caret is new.
      if (step == line_count && column >= start.column) break;
      return found(line, column, wrapped);
    }
    return std::nullopt;
  }
  for (qsizetype step = 0; step <= line_count; ++step) {
    const qsizetype line = ((start.line - step) % line_count + line_count) % line_count;
    const bool wrapped = start.line - step < 0;
    const QString text = line_text(line);
    // A match must end at start.column at the latest on the start line.
    qsizetype column = -1;
    if (step == 0) {
      const qsizetype latest = start.column - needle.size();
      column = latest < 0 ? -1 : text.lastIndexOf(needle, latest, cs);
    } else {
      column = text.lastIndexOf(needle, -1, cs);
    }
    if (column < 0) continue;
    if (step == line_count && column + needle.size() <= start.column) break;
    return found(line, column, wrapped);
  }
  return std::nullopt;
}

}  // namespace tamsel
