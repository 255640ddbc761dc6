// The line-number margin: numbers of the rows in view, painted from the editor's row layout.
#include "app/line_number_margin.h"

#include <algorithm>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "app/line_editor.h"

namespace tamsel {
namespace {

constexpr int kPadding = 4;  // between the numbers and either side of the margin

}  // namespace

LineNumberMargin::LineNumberMargin(LineEditor* editor) : QWidget(editor), editor_(editor) {
  setObjectName(QStringLiteral("lineNumbers"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
}

int LineNumberMargin::widthNeeded() const {
  int digits = 1;
  for (qsizetype count = std::max<qsizetype>(1, editor_->lineCount()); count >= 10; count /= 10) ++digits;
  digits = std::max(digits, 3);  // the margin does not jump while a short text grows
  const QFontMetrics metrics(editor_->font());
  return 2 * kPadding + digits * metrics.horizontalAdvance(QLatin1Char('9'));
}

void LineNumberMargin::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QPalette& colors = palette();
  painter.fillRect(event->rect(), colors.color(QPalette::Window));
  painter.setPen(colors.color(QPalette::Mid));
  painter.drawLine(width() - 1, event->rect().top(), width() - 1, event->rect().bottom());

  QFont font = editor_->font();
  QFont bold = font;
  bold.setBold(true);
  const int row = editor_->rowHeight();
  const qsizetype first = editor_->firstVisibleLine();
  const qsizetype rows = height() / row + 1;
  const qsizetype last = std::min(editor_->lineCount() - 1, first + rows);
  const qsizetype caret_line = editor_->cursorPos().line;
  // The empty line after a final line break is no line of the file: it gets no number.
  const qsizetype numbered = std::max<qsizetype>(editor_->fileLineCount(), 1);
  const QColor number_color = colors.color(QPalette::PlaceholderText);
  for (qsizetype line = first; line <= last && line < numbered; ++line) {
    const int y = LineEditor::textTop() + static_cast<int>(line - first) * row;
    const bool current = line == caret_line;
    painter.setFont(current ? bold : font);
    painter.setPen(current ? colors.color(QPalette::WindowText) : number_color);
    painter.drawText(
        QRect(0, y, width() - kPadding, row), Qt::AlignRight | Qt::AlignVCenter, QString::number(line + 1));
  }
}

void LineNumberMargin::mousePressEvent(QMouseEvent* event) {
  // A click on a number puts the caret at the start of its line, as in other editors.
  if (event->button() != Qt::LeftButton) return;
  const int y = static_cast<int>(event->position().y()) - LineEditor::textTop();
  const qsizetype line = editor_->firstVisibleLine() + std::max(0, y) / editor_->rowHeight();
  editor_->setFocus(Qt::MouseFocusReason);
  editor_->setCursorPos({std::min(line, editor_->lineCount() - 1), 0});
}

}  // namespace tamsel
