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

// Line breaks of pasted or typed text become "\n", as the editor holds them.
QString WithLineFeeds(QString text) {
  // CR LF has to go first: were the single CR replaced before it, "a\r\nb" would turn into
  // "a\n\nb" and gain an empty line.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

}  // namespace

// The fixed-width font is what the layout rests on, since columns are turned into pixels by
// counting cells of one width. The viewport fills its own background, so paintEvent draws only
// text, selection and caret.
LineEditor::LineEditor(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// A std::thread destroyed while still joinable ends the program, so the release of an old text is
// waited for here.
LineEditor::~LineEditor() {
  if (release_.joinable()) release_.join();
}

// ---- The text ----

void LineEditor::setPlainText(const QString& text) { setUtf8Text(text.toStdString()); }

void LineEditor::setUtf8Text(std::string text) { setSplitText(SplitText(std::move(text))); }

// The caret and anchor go back to the start before any signal is sent, since their old places may
// lie beyond the new text and slots may ask for them.
void LineEditor::setSplitText(SplitText text) {
  SplitText old = text_.Set(std::move(text));
  constexpr std::size_t kReleaseBeside = std::size_t{4} << 20;
  // An old text of 4 MiB or more (4 << 20 bytes) is moved into a thread whose only work is to
  // destroy it. A smaller one is freed when this method returns. The earlier thread is joined
  // first, because assigning to a joinable std::thread ends the program.
  if (old.reservedBytes() >= kReleaseBeside) {
    if (release_.joinable()) release_.join();
    release_ = std::thread([old = std::move(old)] {});
  }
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

// The caret, the selection and the scroll position stay as they are, so a reader is not pulled to
// the end, and no cursorPositionChanged is sent.
void LineEditor::appendUtf8(std::string_view text) {
  text_.Append(text);
  UpdateScrollBars();
  viewport()->update();
  emit textChanged();
}

QString LineEditor::toPlainText() const { return QString::fromStdString(toUtf8()); }

// ---- Edits and their history ----

void LineEditor::Perform(TextPos from, TextPos to, const QString& text, bool caret_to_end, EditRun run) {
  // Replacing nothing with nothing stops here, so Backspace at the very start or Delete at the
  // very end leaves no undo step and sends no signals.
  if (from == to && text.isEmpty()) return;
  // The selection is handed over as it was before the edit, for undo to give back; the one after
  // the edit is stored below, once the caret has moved, for redo. Read-only mode is not checked
  // here: the callers that act for the user do that, and insertTextAt goes through on purpose.
  const TextPos end = text_.Edit(from, to, text, {caret_, anchor_}, run);
  if (caret_to_end) caret_ = anchor_ = end;
  goal_cell_ = -1;
  text_.SetSelectionAfterEdit({caret_, anchor_});
  TextEdited();
}

void LineEditor::insertText(const QString& text) {
  if (read_only_) return;
  Perform(selectionStartPos(), selectionEndPos(), WithLineFeeds(text), true);
}

// Differs from insertText only in the run it names, kTyping, which lets successive characters
// share an undo step.
void LineEditor::Type(const QString& text) {
  if (read_only_) return;
  Perform(selectionStartPos(), selectionEndPos(), WithLineFeeds(text), true, EditRun::kTyping);
}

void LineEditor::insertTextAt(TextPos at, const QString& text) {
  at = text_.Clamp(at);
  const QString inserted = WithLineFeeds(text);
  const TextPos end = EndOf(at, inserted);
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
  // Perform was told to leave the caret alone, so it stored and signalled the unshifted places.
  // The selection is therefore stored and announced a second time with the shifted ones.
  caret_ = caret;
  anchor_ = anchor;
  text_.SetSelectionAfterEdit({caret_, anchor_});
  viewport()->update();
  emit cursorPositionChanged();
}

// The selection is taken as it comes, without clamping: it was recorded for the very state of the
// text that the undo or redo has just brought back.
void LineEditor::Restore(Selection selection) {
  caret_ = selection.caret;
  anchor_ = selection.anchor;
  goal_cell_ = -1;
  TextEdited();
}

// With no step left to undo, the result is empty and neither the text nor the caret changes and no
// signal goes out.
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

// modified_ holds what listeners were last told, so the signal goes out only on a real change. It
// is set before the signal, so that a slot calling isModified() gets the new value.
void LineEditor::UpdateModified() {
  const bool modified = text_.isModified();
  if (modified == modified_) return;
  modified_ = modified;
  emit modificationChanged(modified_);
}

// The order matters: a scroll bar clamps its value to its range, so the ranges must fit the new
// text before the caret is scrolled into view. The signals come last, when slots find the widget's
// state settled.
void LineEditor::TextEdited() {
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
  // The caret is painted only in an editable editor, so a switch of mode must repaint.
  viewport()->update();
}

void LineEditor::cut() {
  if (read_only_ || !hasSelection()) return;
  copy();
  // Inserting an empty text over the selection is how it is deleted; the copy has to be taken
  // before that.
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
  // The anchor is set directly and MoveCaret does the rest with keep_anchor. The view follows the
  // caret, so it ends up at the last line.
  anchor_ = TextPos{};
  const qsizetype last = lineCount() - 1;
  MoveCaret({last, lineText(last).size()}, true);
}

// Every plain caret movement comes through here, while edits set caret_ themselves and finish in
// TextEdited. Ending the edit run makes characters typed after a move start a new undo step. Only
// the caret is clamped; a kept anchor must already be a valid place. cursorPositionChanged is sent
// even if the caret stays where it was.
void LineEditor::MoveCaret(TextPos pos, bool keep_anchor, bool keep_goal_column) {
  text_.EndEditRun();
  caret_ = text_.Clamp(pos);
  if (!keep_anchor) anchor_ = caret_;
  if (!keep_goal_column) goal_cell_ = -1;
  EnsureCaretVisible();
  RestartBlink();
  viewport()->update();
  emit cursorPositionChanged();
}

// Columns count UTF-16 units, so a surrogate pair is stepped over as two; stopping between its
// halves would let an edit split the character. From a line's end the step leads to the start of
// the next line, and at the end of the text the place stays the same.
TextPos LineEditor::NextChar(TextPos pos) const {
  const QString line = lineText(pos.line);
  if (pos.column >= line.size()) {
    return pos.line + 1 < lineCount() ? TextPos{pos.line + 1, 0} : pos;
  }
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

// Skips the word, or the single other character, at the caret and then the blanks behind it. In
// "foo  bar" column 0 leads to 5; in "a.b" column 1 leads to 2. It stays within the line, except
// that from the line's end it goes to the start of the next one.
TextPos LineEditor::NextWord(TextPos pos) const {
  const QString line = lineText(pos.line);
  qsizetype i = pos.column;
  if (i >= line.size()) return NextChar(pos);
  if (IsWordChar(line[i])) {
    while (i < line.size() && IsWordChar(line[i])) ++i;
  } else if (!line[i].isSpace()) {
    ++i;
  }
  while (i < line.size() && line[i].isSpace()) ++i;
  return {pos.line, i};
}

// The mirror of NextWord: blanks before the caret go first, then a word or one other character. In
// "foo  bar" column 5 leads to 0. With only blanks before the caret it stops at column 0, and from
// there the next call goes to the end of the line above.
TextPos LineEditor::PreviousWord(TextPos pos) const {
  if (pos.column == 0) return PreviousChar(pos);
  const QString line = lineText(pos.line);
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
  // The goal is kept in cells, not columns, so that the caret keeps its place on screen across
  // tabs. It is taken at the first vertical step and kept through the following ones: from cell
  // 10, a line of 3 cells puts the caret at its end, and the next long line brings it back to cell
  // 10. Edits and other moves reset it to -1.
  if (goal_cell_ < 0) goal_cell_ = CellOf(lineText(caret_.line), caret_.column);
  const qsizetype target = std::clamp<qsizetype>(caret_.line + lines, 0, lineCount() - 1);
  MoveCaret({target, ColumnAtCell(lineText(target), static_cast<qreal>(goal_cell_))}, keep_anchor, true);
}

// ---- Keys ----

bool LineEditor::HandleKey(QKeyEvent* event) {
  using Key = QKeySequence::StandardKey;
  // 0: not this motion; 1: move; 2: move and select.
  const auto motion = [event](Key move, Key select) {
    // The result 2 is what becomes keep_anchor below, so a selecting key moves the caret and
    // leaves the anchor.
    return event->matches(move) ? 1 : event->matches(select) ? 2 : 0;
  };
  const qsizetype last = lineCount() - 1;
  const QString caret_line = lineText(caret_.line);
  struct Motion {
    Key move, select;
    TextPos target;
  };
  // Start and end of line and of block share their targets, since a line is never wrapped and so
  // is always a single row. The targets are worked out at each key press, whichever key it is.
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
  // Deletes the selection, or else from the caret to other; a character at a time is a run.
  const auto erase = [this](TextPos other, bool one_char = false) {
    if (read_only_) return;
    if (hasSelection()) {
      insertText(QString());
    } else {
      // A word deleted is an undo step of its own, while single characters join a run by
      // direction. If other equals the caret there is nothing to erase, and Perform returns at
      // once.
      const EditRun run = !one_char        ? EditRun::kNone
                          : other < caret_ ? EditRun::kErasingBack
                                           : EditRun::kErasingForward;
      Perform(std::min(caret_, other), std::max(caret_, other), QString(), true, run);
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
    erase(PreviousWord(caret_));
  } else if (event->matches(Key::DeleteEndOfWord)) {
    // The word deletions must be tested before the plain Backspace below, which looks at the key
    // alone and would take Ctrl+Backspace as well.
    erase(NextWord(caret_));
  } else if (event->key() == Qt::Key_Backspace) {
    erase(PreviousChar(caret_), true);
  } else if (event->matches(Key::Delete)) {
    erase(NextChar(caret_), true);
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // A line break and a tab go through insertText, not Type, so they carry no typing run.
    insertText(QStringLiteral("\n"));
  } else if (event->key() == Qt::Key_Tab && !tab_changes_focus_) {
    insertText(QStringLiteral("\t"));
  } else {
    const QString text = event->text();
    const bool control = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Control characters and keys held with Ctrl or Meta are not text. False makes keyPressEvent
    // pass the key to the base class. In read-only mode the editing keys above change nothing but
    // still count as handled.
    if (text.isEmpty() || control || !text.front().isPrint()) return false;
    Type(text);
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
    if (key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
        key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
        key->matches(QKeySequence::MoveToStartOfDocument) || key->matches(QKeySequence::MoveToEndOfDocument) ||
        (!control && !key->text().isEmpty() && key->text().front().isPrint())) {
      // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press instead of
      // triggering a shortcut; the work itself is done later in HandleKey.
      event->accept();
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress && !tab_changes_focus_) {
    auto* key = static_cast<QKeyEvent*>(event);
    // QWidget's event() would use Tab to move the focus before keyPressEvent saw it, so it is
    // caught here. Shift+Tab arrives as Key_Backtab and still moves the focus back.
    if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      keyPressEvent(key);
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void LineEditor::inputMethodEvent(QInputMethodEvent* event) {
  // Text still being composed leaves the editor untouched; only what is committed is typed, and
  // Type refuses that in read-only mode.
  if (!event->commitString().isEmpty()) Type(event->commitString());
  event->accept();
}

QVariant LineEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return !read_only_;
    case Qt::ImCursorRectangle:
      // CaretRect is in viewport coordinates, while the input method expects the widget's own;
      // with line numbers shown the two differ by the margin's width.
      return CaretRect().translated(viewport()->pos());
    case Qt::ImSurroundingText:
      return lineText(caret_.line);
    case Qt::ImCursorPosition:
      return caret_.column;
    case Qt::ImAnchorPosition:
      // The surrounding text given is the caret's line alone, so positions are columns in it. An
      // anchor on another line cannot be expressed that way and is reported at the caret, as if
      // nothing were selected.
      return anchor_.line == caret_.line ? anchor_.column : caret_.column;
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// ---- Mouse ----

void LineEditor::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  MoveCaret(PosAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

// A point above or below the view gives a row outside it, which PosAt clamps to the text.
void LineEditor::mouseMoveEvent(QMouseEvent* event) {
  // Dragging beyond the view scrolls, since the caret is kept in view.
  if (event->buttons() & Qt::LeftButton) MoveCaret(PosAt(event->position().toPoint()), true);
}

// Widens from the clicked place to both sides while word characters follow: in "foo bar" a double
// click at column 5 selects 4 to 7. Where neither neighbour is a word character, begin equals end
// and only the caret moves.
void LineEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const TextPos at = PosAt(event->position().toPoint());
  const QString line = lineText(at.line);
  qsizetype begin = at.column;
  qsizetype end = at.column;
  while (begin > 0 && IsWordChar(line[begin - 1])) --begin;
  while (end < line.size() && IsWordChar(line[end])) ++end;
  anchor_ = {at.line, begin};
  MoveCaret({at.line, end}, true);
}

void LineEditor::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  // The entries are greyed by the state at the moment the menu opens; the slots check read-only
  // mode again by themselves.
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

}  // namespace tamsel
