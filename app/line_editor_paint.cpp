// The line editor's layout in a fixed-width font, its painting limited to the rows in view,
// the line-number margin's place, and the caret's blinking.
#include <cmath>

#include <QFocusEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include "app/line_editor.h"
#include "app/line_number_margin.h"

namespace tamsel {

// ---- Layout and painting ----

int LineEditor::LineHeight() const { return std::max(1, QFontMetrics(font()).lineSpacing()); }

// The width is a fraction of a pixel where the font has one, and callers multiply before rounding,
// so that errors do not add up along a line. The minimum of 1 keeps the divisions by it valid.
qreal LineEditor::CellWidth() const {
  return std::max<qreal>(1, QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0')));
}

// Counts only rows that fit whole: a viewport 410 high with rows of 20 gives (410 - 4) / 20 = 20.
// It is at least 1, so Page Up and Page Down move even in a tiny window.
int LineEditor::VisibleLines() const { return std::max(1, (viewport()->height() - kMargin) / LineHeight()); }

// Cells before a column, counted from the line's start because a tab's width depends on what
// precedes it. In "a\tb" column 1 is cell 1, column 2 is cell 8 and column 3 is cell 9. A
// surrogate pair takes one cell, counted at its first half.
qsizetype LineEditor::CellOf(const QString& line, qsizetype column) const {
  column = std::min(column, line.size());
  qsizetype cells = 0;
  for (qsizetype i = 0; i < column; ++i) {
    if (line[i] == QLatin1Char('\t')) {
      cells = (cells / kTabCells + 1) * kTabCells;
    } else if (!line[i].isLowSurrogate()) {
      ++cells;
    }
  }
  return cells;
}

// The inverse of CellOf, rounding to the nearer edge of a character. A tab that begins at cell 3
// is 5 wide, so cells below 5.5 give the tab's column and later ones the column after it. Low
// surrogates are skipped, so the result never falls inside a pair; beyond the text it is the
// line's end.
qsizetype LineEditor::ColumnAtCell(const QString& line, qreal cell) const {
  qsizetype cells = 0;
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i].isLowSurrogate()) continue;
    const qsizetype width = line[i] == QLatin1Char('\t') ? (cells / kTabCells + 1) * kTabCells - cells : 1;
    if (cell < static_cast<qreal>(cells) + static_cast<qreal>(width) / 2) return i;
    cells += width;
  }
  return line.size();
}

TextPos LineEditor::PosAt(const QPoint& point) const {
  const int y = point.y() - kMargin;
  // Division in C++ rounds toward zero, which would make points just above the text row 0. With
  // rows of 20, y = -1 to -20 gives row -1 and y = -21 gives row -2, so dragging above the top
  // scrolls up.
  const qsizetype row = y < 0 ? -1 - (-y - 1) / LineHeight() : y / LineHeight();
  const qsizetype line = std::clamp<qsizetype>(verticalScrollBar()->value() + row, 0, lineCount() - 1);
  const qreal cell = (point.x() - kMargin + horizontalScrollBar()->value()) / CellWidth();
  return {line, ColumnAtCell(lineText(line), cell)};
}

// In viewport coordinates, and possibly outside the viewport when the caret is scrolled out of
// view.
QRect LineEditor::CaretRect() const {
  const qreal x = kMargin - horizontalScrollBar()->value() +
                  static_cast<qreal>(CellOf(lineText(caret_.line), caret_.column)) * CellWidth();
  const qsizetype row = caret_.line - verticalScrollBar()->value();
  return QRect(static_cast<int>(std::floor(x)), kMargin + static_cast<int>(row) * LineHeight(), 1, LineHeight());
}

void LineEditor::UpdateScrollBars() {
  const int visible = VisibleLines();
  QScrollBar* vertical = verticalScrollBar();
  // The vertical bar counts lines and the horizontal one pixels. With 100 lines and 20 visible the
  // last top line is 80, which puts the final line at the bottom.
  vertical->setRange(0, static_cast<int>(std::max<qsizetype>(0, lineCount() - visible)));
  vertical->setPageStep(visible);
  vertical->setSingleStep(1);
  QScrollBar* horizontal = horizontalScrollBar();
  // The widest line is estimated from its UTF-8 bytes, which saves measuring every line: a
  // character takes at least one byte, so apart from tabs the estimate is never too small. The
  // extra cell leaves room for the caret at the line's end.
  const qreal content = static_cast<qreal>(text_.widestBytes() + 1) * CellWidth() + 2 * kMargin;
  // The cap at 1 << 30 keeps the conversion to int from overflowing for extremely long lines.
  const qreal range = std::min<qreal>(content - viewport()->width(), 1 << 30);
  horizontal->setRange(0, std::max(0, static_cast<int>(std::ceil(range))));
  horizontal->setPageStep(viewport()->width());
  horizontal->setSingleStep(static_cast<int>(std::ceil(CellWidth())));
}

void LineEditor::EnsureCaretVisible() {
  QScrollBar* vertical = verticalScrollBar();
  const int visible = VisibleLines();
  if (caret_.line < vertical->value()) {
    vertical->setValue(static_cast<int>(caret_.line));
  } else if (caret_.line >= vertical->value() + visible) {
    vertical->setValue(static_cast<int>(caret_.line - visible + 1));
  }
  QScrollBar* horizontal = horizontalScrollBar();
  const qreal cell = CellWidth();
  const int x = static_cast<int>(static_cast<qreal>(CellOf(lineText(caret_.line), caret_.column)) * cell);
  const int room = viewport()->width() - 2 * kMargin;
  if (x < horizontal->value()) {
    horizontal->setValue(x);
  } else if (x + static_cast<int>(std::ceil(cell)) > horizontal->value() + room) {
    const int value = x + static_cast<int>(std::ceil(cell)) - room;
    // Tabs may reach beyond the width that the byte lengths promise.
    if (value > horizontal->maximum()) horizontal->setMaximum(value);
    horizontal->setValue(value);
  }
}

void LineEditor::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect area = event->rect();
  const int line_height = LineHeight();
  const qreal cell = CellWidth();
  const qsizetype top = verticalScrollBar()->value();
  const int scroll_x = horizontalScrollBar()->value();
  const qsizetype first = top + std::max(0, area.top() - kMargin) / line_height;
  // If the area to paint lies below the text, last is less than first: the count becomes 0 and the
  // loop does not run.
  const qsizetype last = std::min<qsizetype>(lineCount() - 1, top + std::max(0, area.bottom() - kMargin) / line_height);
  painted_first_ = first;
  painted_count_ = std::max<qsizetype>(0, last - first + 1);

  // Cells in view; a very long line is drawn only where it shows.
  const qreal first_cell = std::max<qreal>(0, (scroll_x - kMargin) / cell);
  const qreal last_cell = (scroll_x + viewport()->width()) / cell + 1;
  const QFontMetrics metrics(font());
  const QPalette& colors = palette();
  const TextPos selection_start = selectionStartPos();
  const TextPos selection_end = selectionEndPos();
  painter.setFont(font());

  for (qsizetype line = first; line <= last; ++line) {
    const int y = kMargin + static_cast<int>(line - top) * line_height;
    const QString text = lineText(line);
    // Starting at a whole cell includes the character cut by the left edge, and one more character
    // is taken at the right for the same reason.
    const qsizetype from = ColumnAtCell(text, std::floor(first_cell));
    const qsizetype to = std::min(text.size(), ColumnAtCell(text, last_cell) + 1);
    const auto x_of = [&](qsizetype column) {
      return kMargin - scroll_x + static_cast<qreal>(CellOf(text, column)) * cell;
    };
    // Tabs become blanks up to their stop, so that the glyphs land on their cells.
    QString shown;
    shown.reserve(to - from);
    // Counting goes on from the cell where the visible part begins, not from 0, or tab stops would
    // shift as the view scrolls sideways. A tab at cell 10 reaches stop 16 and becomes 6 blanks.
    qsizetype cells = CellOf(text, from);
    for (qsizetype i = from; i < to; ++i) {
      if (text[i] == QLatin1Char('\t')) {
        const qsizetype stop = (cells / kTabCells + 1) * kTabCells;
        shown += QString(stop - cells, QLatin1Char(' '));
        cells = stop;
      } else {
        shown += text[i];
        if (!text[i].isLowSurrogate()) ++cells;
      }
    }
    const QPointF baseline(x_of(from), y + metrics.ascent());
    painter.setPen(colors.color(QPalette::Text));
    painter.drawText(baseline, shown);

    if (hasSelection() && line >= selection_start.line && line <= selection_end.line) {
      const qsizetype begin = line == selection_start.line ? selection_start.column : 0;
      const qreal left = x_of(begin);
      // A selected line break shows as one cell past the line's end.
      const qreal right = line == selection_end.line ? x_of(selection_end.column) : x_of(text.size()) + cell;
      const QRectF band(left, y, right - left, line_height);
      // The band covers the text already drawn, and the same string is drawn again from the same
      // baseline, clipped to the band. The glyphs thus fall exactly where they were, and one that
      // the band's edge cuts shows both colours.
      painter.fillRect(band, colors.color(QPalette::Highlight));
      painter.save();
      painter.setClipRect(band);
      painter.setPen(colors.color(QPalette::HighlightedText));
      painter.drawText(baseline, shown);
      painter.restore();
    }
  }
  if (lineCount() == 1 && lineUtf8(0).empty() && !placeholder_.isEmpty()) {
    painter.setPen(colors.color(QPalette::PlaceholderText));
    painter.drawText(QPointF(kMargin - scroll_x, kMargin + metrics.ascent()), placeholder_);
  }
  // Losing the focus hides the caret through hasFocus(), whatever state the blinking had reached.
  if (hasFocus() && !read_only_ && caret_shown_) {
    painter.fillRect(CaretRect(), colors.color(QPalette::Text));
  }
}

void LineEditor::setPlaceholderText(const QString& text) {
  placeholder_ = text;
  viewport()->update();
}

void LineEditor::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
  PlaceMargin();
}

void LineEditor::setLineNumbersShown(bool shown) {
  if (shown == lineNumbersShown()) return;
  if (!shown) {
    // Deleting the margin also removes its connections, as it is the context object of each of
    // them; no lambda can run with a stale pointer.
    delete margin_;
    margin_ = nullptr;
    setViewportMargins(0, 0, 0, 0);
    return;
  }
  auto* margin = new LineNumberMargin(this);
  margin_ = margin;
  const auto repaint = [margin] { margin->update(); };
  // A changed text may need a different width for its numbers, so the margin is placed anew;
  // moving the caret or scrolling only repaints it.
  connect(this, &LineEditor::textChanged, margin, [this] { PlaceMargin(); });
  connect(this, &LineEditor::cursorPositionChanged, margin, repaint);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, margin, repaint);
  margin->show();
  PlaceMargin();
}

void LineEditor::PlaceMargin() {
  auto* margin = static_cast<LineNumberMargin*>(margin_);
  if (!margin) return;
  const int width = margin->widthNeeded();
  // Changing the viewport's margins resizes the viewport, which leads back here through
  // resizeEvent. Setting them only when the width differs ends that cycle.
  if (viewportMargins().left() != width) setViewportMargins(width, 0, 0, 0);
  const QRect frame = contentsRect();
  margin->setGeometry(frame.left(), frame.top(), width, viewport()->height());
  margin->update();
}

qsizetype LineEditor::firstVisibleLine() const { return verticalScrollBar()->value(); }

void LineEditor::goToLine(qsizetype line) {
  line = std::clamp<qsizetype>(line, 0, lineCount() - 1);
  // The line lands a few rows below the top, so that what leads to it shows too.
  constexpr qsizetype kContext = 3;
  verticalScrollBar()->setValue(static_cast<int>(std::max<qsizetype>(0, line - kContext)));
  horizontalScrollBar()->setValue(0);
  MoveCaret({line, 0}, false);
}

// The first move drops the old selection and sets the anchor at from, clamped; the second extends
// it. The caret ends at to, so that is the end sure to be in view, and cursorPositionChanged is
// sent twice.
void LineEditor::selectRange(TextPos from, TextPos to) {
  MoveCaret(from, false);
  MoveCaret(to, true);
}

// The distances are not needed, since paintEvent reads the positions from the scroll bars.
void LineEditor::scrollContentsBy(int, int) { viewport()->update(); }

void LineEditor::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // Row height and cell width come from the font, so the scroll ranges have to be worked out
    // again.
    UpdateScrollBars();
    viewport()->update();
  }
}

void LineEditor::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
  viewport()->update();
}

void LineEditor::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  blink_.stop();
  viewport()->update();
}

// Called after edits and moves too, so that the caret stays lit while it is in motion. The flash
// time covers a full cycle of on and off, so the timer runs at half of it: 1000 ms gives a switch
// every 500 ms. A time of 0 means no blinking, and the caret stays on.
void LineEditor::RestartBlink() {
  caret_shown_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (hasFocus() && flash > 0) {
    blink_.start(flash / 2, this);
  } else {
    blink_.stop();
  }
}

void LineEditor::timerEvent(QTimerEvent* event) {
  if (event->timerId() != blink_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  caret_shown_ = !caret_shown_;
  // Only the caret's rectangle is repainted, so a blink costs one row at most, and painted_first_
  // and painted_count_ then describe that small paint.
  viewport()->update(CaretRect());
}

}  // namespace tamsel
