// A plain-text editor that holds its text as lines and paints only the lines in view, so that
// a file of a million lines loads in milliseconds and scrolls as lightly as a short one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>

#include "app/line_buffer.h"

namespace tamsel {

// The text is a LineBuffer; the widget adds the caret, the selection, keys, mouse, painting,
// the input method, scrolling and the signals.
class LineEditor : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit LineEditor(QWidget* parent = nullptr);
  ~LineEditor() override;

  // A UTF-8 text split into lines, made on any thread and then taken by setSplitText.
  using SplitText = LineBuffer::SplitText;

  // The whole text, lines split at CR LF, LF and CR. Setting it clears the undo history and
  // the modified flag and puts the caret at the start.
  void setPlainText(const QString& text);
  void setUtf8Text(std::string text);
  void setSplitText(SplitText text);
  QString toPlainText() const;
  // The text as UTF-8 with "\n" between the lines.
  std::string toUtf8() const { return text_.toUtf8(); }
  void clear() { setPlainText(QString()); }
  // Appends text at the very end (a line break in it starts a new line); not undoable, and
  // the undo history is dropped, so a long output costs no memory twice.
  void appendUtf8(std::string_view text);

  // Lines held, an empty last one included (an empty text is one empty line).
  qsizetype lineCount() const { return text_.lineCount(); }
  QString lineText(qsizetype line) const { return text_.lineText(line); }
  // Every line's UTF-8 bytes, without the empty line after a final line break, as a file's
  // lines are counted; valid until the next change of the text.
  std::vector<std::string_view> fileLinesUtf8() const { return text_.fileLinesUtf8(); }
  // Lines as a file counts them: the empty line after a final line break is none.
  qsizetype fileLineCount() const { return text_.fileLineCount(); }
  // The whole text with CR LF between the lines when the editor holds it that way in one
  // piece, as after loading a file with CR LF line ends; valid until the next change.
  std::optional<std::string_view> heldWithCrLf() const { return text_.heldWithCrLf(); }
  // Bytes held for the text, with what earlier edits left behind.
  std::size_t heldBytes() const { return text_.heldBytes(); }
  // A line's UTF-8 bytes, valid until the next change of the text.
  std::string_view lineUtf8(qsizetype line) const { return text_.lineUtf8(line); }

  // A hint shown greyed while the editor holds no text; it is no part of the text.
  void setPlaceholderText(const QString& text);
  QString placeholderText() const { return placeholder_; }

  bool isModified() const { return modified_; }
  void setModified(bool modified);
  bool isReadOnly() const { return read_only_; }
  void setReadOnly(bool read_only);
  // Tab moves the focus on (as in a dialog) instead of typing a tab character.
  void setTabChangesFocus(bool changes) { tab_changes_focus_ = changes; }
  void setUndoRedoEnabled(bool enabled);
  bool isUndoAvailable() const { return text_.isUndoAvailable(); }
  bool isRedoAvailable() const { return text_.isRedoAvailable(); }

  // The caret and the other end of the selection; both equal when nothing is selected.
  TextPos cursorPos() const { return caret_; }
  TextPos anchorPos() const { return anchor_; }
  TextPos selectionStartPos() const { return std::min(caret_, anchor_); }
  TextPos selectionEndPos() const { return std::max(caret_, anchor_); }
  bool hasSelection() const { return caret_ != anchor_; }
  QString selectedText() const;
  void setCursorPos(TextPos pos, bool keep_anchor = false);
  void selectAll();

  // The same places as character offsets from the start, a line break counting one.
  qsizetype cursorPosition() const { return OffsetOf(caret_); }
  qsizetype selectionStart() const { return OffsetOf(selectionStartPos()); }
  qsizetype selectionEnd() const { return OffsetOf(selectionEndPos()); }
  void setCursorPosition(qsizetype offset, bool keep_anchor = false);
  qsizetype OffsetOf(TextPos pos) const { return text_.OffsetOf(pos); }
  TextPos PosOf(qsizetype offset) const { return text_.PosOf(offset); }

  // Types text over the selection, as a user would; sets the modified flag.
  void insertText(const QString& text);
  // Inserts text at a place without touching the selection, which moves along with the text
  // behind it; undoable, sets the modified flag. Read-only mode bars the user, not this.
  void insertTextAt(TextPos at, const QString& text);

  void undo();
  void redo();
  void cut();
  void copy() const;
  void paste();

  // Line numbers in a margin at the left; off by default.
  void setLineNumbersShown(bool shown);
  bool lineNumbersShown() const { return margin_ != nullptr; }
  // The row layout, for what is drawn beside the text: the first line in view, the height of
  // a row, and the top of the first row within the viewport.
  qsizetype firstVisibleLine() const;
  int rowHeight() const { return LineHeight(); }
  static constexpr int textTop() { return kMargin; }
  // Puts a line's start in view with the caret there (0-based), a few lines of context above.
  void goToLine(qsizetype line);
  // Selects [from, to) and puts it in view.
  void selectRange(TextPos from, TextPos to);

  // The lines painted last, for checking that a paint touches only what is in view.
  qsizetype lastPaintedFirst() const { return painted_first_; }
  qsizetype lastPaintedCount() const { return painted_count_; }

 signals:
  void textChanged();
  void modificationChanged(bool modified);
  void cursorPositionChanged();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // A user's edit: replaced, recorded for undo, modified flag and signals.
  void Perform(TextPos from, TextPos to, const QString& text, bool caret_to_end, EditRun run = EditRun::kNone);
  // Typed text over the selection: it joins the characters typed before it in one undo step.
  void Type(const QString& text);
  // After an undo or a redo: the selection it gives back, and the signals.
  void Restore(Selection selection);
  void UpdateModified();

  TextPos NextChar(TextPos pos) const;
  TextPos PreviousChar(TextPos pos) const;
  TextPos NextWord(TextPos pos) const;
  TextPos PreviousWord(TextPos pos) const;
  void MoveCaret(TextPos pos, bool keep_anchor, bool keep_goal_column = false);
  void MoveVertically(qsizetype lines, bool keep_anchor);
  bool HandleKey(QKeyEvent* event);

  // Layout in a fixed-width font: lines are rows, characters are cells, a tab reaches the
  // next multiple of eight cells.
  int LineHeight() const;
  qreal CellWidth() const;
  int VisibleLines() const;
  qsizetype CellOf(const QString& line, qsizetype column) const;
  qsizetype ColumnAtCell(const QString& line, qreal cell) const;
  TextPos PosAt(const QPoint& point) const;
  QRect CaretRect() const;
  void UpdateScrollBars();
  void EnsureCaretVisible();
  void TextEdited();
  void RestartBlink();
  void PlaceMargin();

  static constexpr int kMargin = 4;    // between the frame and the text, as in other text editors
  static constexpr int kTabCells = 8;  // a tab reaches the next multiple of this many cells

  LineBuffer text_;
  TextPos caret_;
  TextPos anchor_;
  qsizetype goal_cell_ = -1;  // the cell that Up and Down aim at
  bool modified_ = false;     // as last told by modificationChanged
  bool read_only_ = false;
  bool tab_changes_focus_ = false;
  bool caret_shown_ = true;
  QBasicTimer blink_;
  // Gives back the memory of a large text replaced: for tens of megabytes that takes the
  // system a while, which the window's thread need not wait for.
  std::thread release_;
  qsizetype painted_first_ = 0;
  qsizetype painted_count_ = 0;
  QString placeholder_;
  QWidget* margin_ = nullptr;  // the line numbers, when shown
};

}  // namespace tamsel
