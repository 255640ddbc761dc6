// Finding a text in an editor's lines, forwards or backwards from a place, wrapping round the
// end once. Plain Qt Core: the editors' Find and the tests use it alike.
#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "app/line_buffer.h"

namespace tamsel {

struct FoundText {
  TextPos from;
  TextPos to;
  bool wrapped = false;  // found only after going round the end (or the start)
};

// Lines are asked for by index, 0 to line_count - 1. Forwards the search starts at start,
// backwards it looks for a match ending at start at the latest. A needle holds no line break;
// an empty one is never found.
std::optional<FoundText> FindInLines(qsizetype line_count, const std::function<QString(qsizetype)>& line_text,
                                     const QString& needle, TextPos start, bool forward, Qt::CaseSensitivity cs);

}  // namespace tamsel
