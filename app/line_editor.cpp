// The line editor: the caret and the selection over a LineBuffer, keys and mouse, painting
// limited to the rows in view.
#include "app/line_editor.h"

#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

namespace tamsel {
namespace {

constexpr int kMargin = 4;    // between the frame and the text, as in other text editors
constexpr int kTabCells = 8;  // a tab reaches the next multiple of this many cells

// Line breaks of pasted or typed text become "\n", as the editor holds them.
QString WithLineFeeds(QString text) {
  // CR LF goes first: with CR replaced before it, "a\r\nb" would become "a\n\nb" and gain an empty
  // line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

}  // namespace

LineEditor::LineEditor(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  // Qt fills the viewport with the base colour before each paint, so paintEvent draws only text,
  // selection and caret.
  viewport()->setAutoFillBackground(true);
  // Layout counts cells as wide as "0", so places match the glyphs only in a font of fixed pitch.
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

LineEditor::~LineEditor() {
  // Destroying a thread that is still joinable ends the program, so the last release is waited
  // for.
  if (release_.joinable()) release_.join();
}

// ---- The text ----

void LineEditor::setPlainText(const QString& text) { setUtf8Text(text.toStdString()); }

// Splits on the calling thread. For a large file, build the SplitText elsewhere and hand it to
// setSplitText.
void LineEditor::setUtf8Text(std::string text) { setSplitText(SplitText(std::move(text))); }

void LineEditor::setSplitText(SplitText text) {
  SplitText old = text_.Set(std::move(text));
  // Freeing a text of 4 MiB or more is left to a thread of its own, so the window does not wait
  // for it. Smaller ones are freed when this method returns.
  constexpr std::size_t kReleaseBeside = std::size_t{4} << 20;
  if (old.reservedBytes() >= kReleaseBeside) {
    // Assigning to a thread that is still joinable would end the program, so an earlier release is
    // finished first.
    if (release_.joinable()) release_.join();
    release_ = std::thread([old = std::move(old)] {});
  }
  // The old places may lie beyond the new text, so they are reset before anything scrolls, paints
  // or listens.
  caret_ = anchor_ = TextPos{};
  goal_cell_ = -1;
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  UpdateModified();
  UpdateScrollBars();
  viewport()->update();
  emit textChanged();
  emit cursorPositionChanged();
}

// The caret, selection and modified state stay as they are: appending moves no existing place. The
// view does not follow the new text.
void LineEditor::appendUtf8(std::string_view text) {
  text_.Append(text);
  UpdateScrollBars();
  viewport()->update();
  emit textChanged();
}

QString LineEditor::toPlainText() const { return QString::fromStdString(toUtf8()); }

// ---- Edits and their history ----

void LineEditor::Perform(TextPos from, TextPos to, const QString& text, bool caret_to_end) {
  // Nothing replaced by nothing leaves no history entry. Backspace at the start of the text ends
  // here, since PreviousChar gives back the same place.
  if (from == to && text.isEmpty()) return;
  // The selection is handed over before it moves, so undo can put it back; the one after the edit
  // is recorded below for redo.
  const TextPos end = text_.Edit(from, to, text, {caret_, anchor_});
  if (caret_to_end) caret_ = anchor_ = end;
  goal_cell_ = -1;
  text_.SetSelectionAfterEdit({caret_, anchor_});
  TextEdited();
}

// With no selection both ends are the caret and the text is simply inserted. An empty text deletes
// the selection, which cut() and the erasing keys rely on.
void LineEditor::insertText(const QString& text) {
  if (read_only_) return;
  Perform(selectionStartPos(), selectionEndPos(), WithLineFeeds(text), true);
}

void LineEditor::insertTextAt(TextPos at, const QString& text) {
  at = text_.Clamp(at);
  const QString inserted = WithLineFeeds(text);
  const TextPos end = EndOf(at, inserted);
  // Moves a place along with the text behind the insertion. Inserting "ab\nc" at {2, 4} ends at
  // {3, 1}, so {2, 6} becomes {3, 3} and {5, 0} becomes {6, 0}. A place before the insertion
  // stays.
  const auto shifted = [&](TextPos pos) {
    if (pos.line == at.line && pos.column >= at.column) {
      return TextPos{end.line, end.column + pos.column - at.column};
    }
    if (pos.line > at.line) pos.line += end.line - at.line;
    return pos;
  };
  const TextPos caret = shifted(caret_);
  const TextPos anchor = shifted(anchor_);
  Perform(at, at, inserted, false);
  caret_ = caret;
  anchor_ = anchor;
  // Replaces the selection Perform recorded, so that redo brings back the shifted one.
  text_.SetSelectionAfterEdit({caret_, anchor_});
  viewport()->update();
  emit cursorPositionChanged();
}

// The places need no clamping: they were recorded for the very text that the undo or redo has just
// brought back.
void LineEditor::Restore(Selection selection) {
  caret_ = selection.caret;
  anchor_ = selection.anchor;
  goal_cell_ = -1;
  TextEdited();
}

void LineEditor::undo() {
  if (read_only_) return;
  if (const std::optional<Selection> selection = text_.Undo()) Restore(*selection);
}

void LineEditor::redo() {
  if (read_only_) return;
  if (const std::optional<Selection> selection = text_.Redo()) Restore(*selection);
}

void LineEditor::setUndoRedoEnabled(bool enabled) { text_.setUndoRedoEnabled(enabled); }

void LineEditor::setModified(bool modified) {
  text_.setModified(modified);
  UpdateModified();
}

void LineEditor::UpdateModified() {
  const bool modified = text_.isModified();
  // The last state announced is kept in modified_, so the signal is sent only on a real change,
  // however many edits pass through.
  if (modified == modified_) return;
  modified_ = modified;
  emit modificationChanged(modified_);
}

void LineEditor::TextEdited() {
  // The ranges come first: a scroll bar cuts its value to its range, and after Enter on the last
  // line the caret's row can lie past the old maximum. The modified state is settled before
  // textChanged, so listeners find it up to date.
  UpdateScrollBars();
  EnsureCaretVisible();
  RestartBlink();
  viewport()->update();
  UpdateModified();
  emit textChanged();
  emit cursorPositionChanged();
}

void LineEditor::setReadOnly(bool read_only) {
  if (read_only_ == read_only) return;
  read_only_ = read_only;
  setAttribute(Qt::WA_InputMethodEnabled, !read_only);
  // The caret is drawn only in an editable text, so it must appear or vanish now.
  viewport()->update();
}

void LineEditor::cut() {
  if (read_only_ || !hasSelection()) return;
  // Copied first, since the next call removes the selection.
  copy();
  insertText(QString());
}

void LineEditor::copy() const {
  if (hasSelection()) QGuiApplication::clipboard()->setText(selectedText());
}

void LineEditor::paste() {
  const QString text = QGuiApplication::clipboard()->text();
  if (!text.isEmpty()) insertText(text);
}

// ---- Caret and selection ----

QString LineEditor::selectedText() const { return text_.TextBetween(selectionStartPos(), selectionEndPos()); }

void LineEditor::setCursorPosition(qsizetype offset, bool keep_anchor) { MoveCaret(PosOf(offset), keep_anchor); }

void LineEditor::setCursorPos(TextPos pos, bool keep_anchor) { MoveCaret(pos, keep_anchor); }

void LineEditor::selectAll() {
  // The anchor is set directly and kept by MoveCaret, which leaves the caret at the end of the
  // text and scrolls there.
  anchor_ = TextPos{};
  const qsizetype last = lineCount() - 1;
  MoveCaret({last, lineText(last).size()}, true);
}

void LineEditor::MoveCaret(TextPos pos, bool keep_anchor, bool keep_goal_column) {
  // Places from callers may lie outside the text, so they are clamped before the anchor takes them
  // over. Only vertical motion keeps the goal cell; any other move forgets it.
  caret_ = text_.Clamp(pos);
  if (!keep_anchor) anchor_ = caret_;
  if (!keep_goal_column) goal_cell_ = -1;
  EnsureCaretVisible();
  RestartBlink();
  viewport()->update();
  emit cursorPositionChanged();
}

TextPos LineEditor::NextChar(TextPos pos) const {
  const QString line = lineText(pos.line);
  if (pos.column >= line.size()) {
    // At the end of the text the same place comes back, which makes Delete there do nothing.
    return pos.line + 1 < lineCount() ? TextPos{pos.line + 1, 0} : pos;
  }
  // A character beyond the 16-bit range takes two units; stepping over both keeps the caret from
  // landing between its halves.
  const bool pair = line[pos.column].isHighSurrogate() && pos.column + 1 < line.size();
  return {pos.line, pos.column + (pair ? 2 : 1)};
}

TextPos LineEditor::PreviousChar(TextPos pos) const {
  if (pos.column == 0) {
    return pos.line > 0 ? TextPos{pos.line - 1, lineText(pos.line - 1).size()} : pos;
  }
  const QString line = lineText(pos.line);
  const bool pair = pos.column >= 2 && line[pos.column - 1].isLowSurrogate();
  return {pos.line, pos.column - (pair ? 2 : 1)};
}

TextPos LineEditor::NextWord(TextPos pos) const {
  const QString line = lineText(pos.line);
  qsizetype i = pos.column;
  if (i >= line.size()) return NextChar(pos);
  // Passes a word or a single other character, then the blanks after it. From the start of "foo
  // bar" this gives column 5; from the bracket in "foo(bar" it moves just past the bracket.
  if (IsWordChar(line[i])) {
    while (i < line.size() && IsWordChar(line[i])) ++i;
  } else if (!line[i].isSpace()) {
    ++i;
  }
  while (i < line.size() && line[i].isSpace()) ++i;
  return {pos.line, i};
}

TextPos LineEditor::PreviousWord(TextPos pos) const {
  if (pos.column == 0) return PreviousChar(pos);
  const QString line = lineText(pos.line);
  // The mirror of NextWord: blanks first, then a word or one other character. From column 5 of
  // "foo  bar" it goes to 0.
  qsizetype i = std::min(pos.column, line.size());
  while (i > 0 && line[i - 1].isSpace()) --i;
  if (i > 0 && IsWordChar(line[i - 1])) {
    while (i > 0 && IsWordChar(line[i - 1])) --i;
  } else if (i > 0) {
    --i;
  }
  return {pos.line, i};
}

void LineEditor::MoveVertically(qsizetype lines, bool keep_anchor) {
  // Taken once when a run of vertical moves starts and kept until another kind of move or an edit.
  // From cell 10 through a line of three characters, the caret returns to cell 10 on the next long
  // line. Cells rather than columns keep it straight below tabs.
  if (goal_cell_ < 0) goal_cell_ = CellOf(lineText(caret_.line), caret_.column);
  const qsizetype target = std::clamp<qsizetype>(caret_.line + lines, 0, lineCount() - 1);
  MoveCaret({target, ColumnAtCell(lineText(target), static_cast<qreal>(goal_cell_))}, keep_anchor, true);
}

// ---- Keys ----

bool LineEditor::HandleKey(QKeyEvent* event) {
  using Key = QKeySequence::StandardKey;
  // 0: not this motion; 1: move; 2: move and select.
  const auto motion = [event](Key move, Key select) {
    return event->matches(move) ? 1 : event->matches(select) ? 2 : 0;
  };
  const qsizetype last = lineCount() - 1;
  const QString caret_line = lineText(caret_.line);
  struct Motion {
    Key move, select;
    TextPos target;
  };
  // All targets are worked out from the caret as it stands before any move. Lines do not wrap, so
  // start and end of line and of block are the same places.
  const Motion motions[] = {
      {Key::MoveToNextWord, Key::SelectNextWord, NextWord(caret_)},
      {Key::MoveToPreviousWord, Key::SelectPreviousWord, PreviousWord(caret_)},
      {Key::MoveToStartOfLine, Key::SelectStartOfLine, {caret_.line, 0}},
      {Key::MoveToEndOfLine, Key::SelectEndOfLine, {caret_.line, caret_line.size()}},
      {Key::MoveToStartOfBlock, Key::SelectStartOfBlock, {caret_.line, 0}},
      {Key::MoveToEndOfBlock, Key::SelectEndOfBlock, {caret_.line, caret_line.size()}},
      {Key::MoveToStartOfDocument, Key::SelectStartOfDocument, {0, 0}},
      {Key::MoveToEndOfDocument, Key::SelectEndOfDocument, {last, lineText(last).size()}},
  };
  for (const Motion& m : motions) {
    if (const int kind = motion(m.move, m.select)) {
      MoveCaret(m.target, kind == 2);
      return true;
    }
  }
  if (const int kind = motion(Key::MoveToNextChar, Key::SelectNextChar)) {
    // With a selection, Right goes to its end, as in other editors.
    MoveCaret(kind == 1 && hasSelection() ? selectionEndPos() : NextChar(caret_), kind == 2);
    return true;
  }
  if (const int kind = motion(Key::MoveToPreviousChar, Key::SelectPreviousChar)) {
    MoveCaret(kind == 1 && hasSelection() ? selectionStartPos() : PreviousChar(caret_), kind == 2);
    return true;
  }
  if (const int kind = motion(Key::MoveToNextLine, Key::SelectNextLine)) {
    MoveVertically(1, kind == 2);
    return true;
  }
  if (const int kind = motion(Key::MoveToPreviousLine, Key::SelectPreviousLine)) {
    MoveVertically(-1, kind == 2);
    return true;
  }
  if (const int kind = motion(Key::MoveToNextPage, Key::SelectNextPage)) {
    MoveVertically(VisibleLines(), kind == 2);
    return true;
  }
  if (const int kind = motion(Key::MoveToPreviousPage, Key::SelectPreviousPage)) {
    MoveVertically(-VisibleLines(), kind == 2);
    return true;
  }
  // Deletes the selection, or else from the caret to other.
  const auto erase = [this](TextPos other) {
    if (read_only_) return;
    if (hasSelection()) {
      insertText(QString());
    } else {
      // other may lie on either side of the caret; Perform needs the earlier place first.
      Perform(std::min(caret_, other), std::max(caret_, other), QString(), true);
    }
  };
  if (event->matches(Key::SelectAll)) {
    selectAll();
  } else if (event->matches(Key::Copy)) {
    copy();
  } else if (event->matches(Key::Cut)) {
    cut();
  } else if (event->matches(Key::Paste)) {
    paste();
  } else if (event->matches(Key::Undo)) {
    undo();
  } else if (event->matches(Key::Redo)) {
    redo();
  } else if (event->matches(Key::DeleteStartOfWord)) {
    // Tested before the plain Backspace key below, which would otherwise take the same key with
    // its modifier and delete only one character.
    erase(PreviousWord(caret_));
  } else if (event->matches(Key::DeleteEndOfWord)) {
    erase(NextWord(caret_));
  } else if (event->key() == Qt::Key_Backspace) {
    erase(PreviousChar(caret_));
  } else if (event->matches(Key::Delete)) {
    erase(NextChar(caret_));
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    insertText(QStringLiteral("\n"));
  } else if (event->key() == Qt::Key_Tab && !tab_changes_focus_) {
    insertText(QStringLiteral("\t"));
  } else {
    const QString text = event->text();
    const bool control = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Keys without printable text, or held with Control or Meta, are not typed. False hands them
    // to the base class.
    if (text.isEmpty() || control || !text.front().isPrint()) return false;
    insertText(text);
  }
  return true;
}

void LineEditor::keyPressEvent(QKeyEvent* event) {
  if (HandleKey(event)) {
    event->accept();
  } else {
    QAbstractScrollArea::keyPressEvent(event);
  }
}

bool LineEditor::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // The editor's own keys win over the window's shortcuts while it has the focus.
    auto* key = static_cast<QKeyEvent*>(event);
    const bool control = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Accepting the event makes Qt deliver the key as an ordinary press. Printable characters are
    // included, so a shortcut of a single letter does not swallow typing.
    if (key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
        key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
        key->matches(QKeySequence::MoveToStartOfDocument) || key->matches(QKeySequence::MoveToEndOfDocument) ||
        (!control && !key->text().isEmpty() && key->text().front().isPrint())) {
      event->accept();
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress && !tab_changes_focus_) {
    auto* key = static_cast<QKeyEvent*>(event);
    // QWidget would use Tab to move the focus before keyPressEvent sees it, so it is passed on
    // directly. Shift+Tab arrives as Key_Backtab and still moves the focus.
    if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      keyPressEvent(key);
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void LineEditor::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) insertText(event->commitString());
  event->accept();
}

QVariant LineEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return !read_only_;
    case Qt::ImCursorRectangle:
      // CaretRect counts from the viewport's corner, the input method from the widget's.
      return CaretRect().translated(viewport()->pos());
    case Qt::ImSurroundingText:
      // The input method is given the caret's line only, so positions are columns in that line. An
      // anchor on another line cannot be expressed and is reported at the caret.
      return lineText(caret_.line);
    case Qt::ImCursorPosition:
      return caret_.column;
    case Qt::ImAnchorPosition:
      return anchor_.line == caret_.line ? anchor_.column : caret_.column;
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// ---- Mouse ----

void LineEditor::mousePressEvent(QMouseEvent* event) {
  // Other buttons leave the selection alone, so a right click can open the menu for it.
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  MoveCaret(PosAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void LineEditor::mouseMoveEvent(QMouseEvent* event) {
  // Dragging beyond the view scrolls, since the caret is kept in view.
  if (event->buttons() & Qt::LeftButton) MoveCaret(PosAt(event->position().toPoint()), true);
}

void LineEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const TextPos at = PosAt(event->position().toPoint());
  const QString line = lineText(at.line);
  // Grows both ways over word characters. Between two other characters neither loop moves and the
  // selection is empty.
  qsizetype begin = at.column;
  qsizetype end = at.column;
  while (begin > 0 && IsWordChar(line[begin - 1])) --begin;
  while (end < line.size() && IsWordChar(line[end])) ++end;
  // The anchor goes to the word's start and the caret to its end, so a drag or Shift that follows
  // extends from the start.
  anchor_ = {at.line, begin};
  MoveCaret({at.line, end}, true);
}

void LineEditor::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // The entries are enabled for the state at the moment the menu opens. Read-only text still
  // offers Copy and Select All.
  const bool editable = !read_only_;
  menu.addAction(tr("&Undo"), this, &LineEditor::undo)->setEnabled(editable && isUndoAvailable());
  menu.addAction(tr("&Redo"), this, &LineEditor::redo)->setEnabled(editable && isRedoAvailable());
  menu.addSeparator();
  menu.addAction(tr("Cu&t"), this, &LineEditor::cut)->setEnabled(editable && hasSelection());
  menu.addAction(tr("&Copy"), this, &LineEditor::copy)->setEnabled(hasSelection());
  menu.addAction(tr("&Paste"), this, &LineEditor::paste)
      ->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
  menu.addSeparator();
  menu.addAction(tr("Select All"), this, &LineEditor::selectAll);
  menu.exec(event->globalPos());
}

// ---- Layout and painting ----

int LineEditor::LineHeight() const { return std::max(1, QFontMetrics(font()).lineSpacing()); }

qreal LineEditor::CellWidth() const {
  // Kept as a fraction, since a rounding error would add up over a long line. At least 1, because
  // positions are divided by it.
  return std::max<qreal>(1, QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0')));
}

// Only rows that fit whole are counted. With a height of 104 and lines of 16, (104 - 4) / 16 gives
// 6. At least 1, so that paging moves even in a tiny view.
int LineEditor::VisibleLines() const { return std::max(1, (viewport()->height() - kMargin) / LineHeight()); }

qsizetype LineEditor::CellOf(const QString& line, qsizetype column) const {
  column = std::min(column, line.size());
  qsizetype cells = 0;
  for (qsizetype i = 0; i < column; ++i) {
    if (line[i] == QLatin1Char('\t')) {
      // From cell 3 a tab leads to 8, from cell 8 to 16. A surrogate pair takes one cell, counted
      // at its first half.
      cells = (cells / kTabCells + 1) * kTabCells;
    } else if (!line[i].isLowSurrogate()) {
      ++cells;
    }
  }
  return cells;
}

qsizetype LineEditor::ColumnAtCell(const QString& line, qreal cell) const {
  qsizetype cells = 0;
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i].isLowSurrogate()) continue;
    const qsizetype width = line[i] == QLatin1Char('\t') ? (cells / kTabCells + 1) * kTabCells - cells : 1;
    // Picks the nearer edge of the character: 2.4 gives column 2 and 2.6 column 3. For a tab at
    // the line's start, 8 cells wide, the change comes at cell 4. A low surrogate is never
    // returned, so a click cannot land inside a pair.
    if (cell < static_cast<qreal>(cells) + static_cast<qreal>(width) / 2) return i;
    cells += width;
  }
  return line.size();
}

TextPos LineEditor::PosAt(const QPoint& point) const {
  const int y = point.y() - kMargin;
  // Integer division rounds towards zero, which would put points just above the text in row 0.
  // With lines of 16, y = -1 gives row -1 and y = -17 row -2, so dragging upwards scrolls.
  const qsizetype row = y < 0 ? -1 - (-y - 1) / LineHeight() : y / LineHeight();
  const qsizetype line = std::clamp<qsizetype>(verticalScrollBar()->value() + row, 0, lineCount() - 1);
  const qreal cell = (point.x() - kMargin + horizontalScrollBar()->value()) / CellWidth();
  return {line, ColumnAtCell(lineText(line), cell)};
}

QRect LineEditor::CaretRect() const {
  const qreal x = kMargin - horizontalScrollBar()->value() +
                  static_cast<qreal>(CellOf(lineText(caret_.line), caret_.column)) * CellWidth();
  // Negative or past the last row when the caret is scrolled out of view; the rectangle then lies
  // outside the viewport.
  const qsizetype row = caret_.line - verticalScrollBar()->value();
  return QRect(static_cast<int>(std::floor(x)), kMargin + static_cast<int>(row) * LineHeight(), 1, LineHeight());
}

void LineEditor::UpdateScrollBars() {
  const int visible = VisibleLines();
  QScrollBar* vertical = verticalScrollBar();
  // The vertical bar counts lines, the horizontal one pixels. 100 lines with 30 visible give 0 to
  // 70, so the last line can reach the bottom but not go higher.
  vertical->setRange(0, static_cast<int>(std::max<qsizetype>(0, lineCount() - visible)));
  vertical->setPageStep(visible);
  vertical->setSingleStep(1);
  QScrollBar* horizontal = horizontalScrollBar();
  // Byte lengths spare decoding every line, at the price of too wide a range for text beyond
  // ASCII. One more cell leaves room for the caret after the last character.
  const qreal content = static_cast<qreal>(text_.widestBytes() + 1) * CellWidth() + 2 * kMargin;
  // Capped before the conversion, as the width of a huge line may not fit an int.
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
    // The caret's whole cell is brought in at the right edge, not just its left side.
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
  // Only rows touched by the area to repaint are drawn; a blink of the caret repaints its own row
  // alone.
  const qsizetype first = top + std::max(0, area.top() - kMargin) / line_height;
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
    const qsizetype from = ColumnAtCell(text, std::floor(first_cell));
    // One column more than the edge asks for, so that a character cut by the right edge is still
    // drawn.
    const qsizetype to = std::min(text.size(), ColumnAtCell(text, last_cell) + 1);
    const auto x_of = [&](qsizetype column) {
      return kMargin - scroll_x + static_cast<qreal>(CellOf(text, column)) * cell;
    };
    // Tabs become blanks up to their stop, so that the glyphs land on their cells.
    QString shown;
    shown.reserve(to - from);
    // Counting starts at the cell of the first character shown, so tab stops stay those of the
    // whole line. A tab at cell 5 becomes three blanks even when the line is drawn from there.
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

    // The selected part is drawn a second time over its band, with the same string and baseline
    // but clipped, so the glyphs stay exactly in place and only change colour.
    if (hasSelection() && line >= selection_start.line && line <= selection_end.line) {
      // A selection over several lines starts at its column on the first line and at the left
      // margin on the others.
      const qsizetype begin = line == selection_start.line ? selection_start.column : 0;
      const qreal left = x_of(begin);
      // A selected line break shows as one cell past the line's end.
      const qreal right = line == selection_end.line ? x_of(selection_end.column) : x_of(text.size()) + cell;
      const QRectF band(left, y, right - left, line_height);
      painter.fillRect(band, colors.color(QPalette::Highlight));
      // The clip must end with this line, or the next ones would be cut to its band.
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
  // Painted last, so that neither the text nor a selection covers it.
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
}

// Repaints the view instead of shifting its pixels; the cost stays bounded, as only rows in view
// are drawn.
void LineEditor::scrollContentsBy(int, int) { viewport()->update(); }

void LineEditor::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // Row height and cell width follow the font, and with them both scroll ranges.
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
  // paintEvent draws no caret without the focus, so the timer has nothing to do.
  blink_.stop();
  viewport()->update();
}

void LineEditor::RestartBlink() {
  // Shown at once after every move or edit, so the caret stays solid while keys are being pressed.
  caret_shown_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (hasFocus() && flash > 0) {
    // The flash time covers one full cycle, on and off, so the caret changes at half of it: every
    // 500 ms for 1000. Zero or less means no blinking, and the caret stays shown.
    blink_.start(flash / 2, this);
  } else {
    blink_.stop();
  }
}

void LineEditor::timerEvent(QTimerEvent* event) {
  // Other timers belong to the base class and must reach it.
  if (event->timerId() != blink_.timerId()) {
    QAbstractScrollArea::timerEvent(event);
    return;
  }
  caret_shown_ = !caret_shown_;
  viewport()->update(CaretRect());
}

}  // namespace tamsel
