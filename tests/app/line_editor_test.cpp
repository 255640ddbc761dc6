// The line editor over its text: keyboard and mouse editing, selection, clipboard, the caret
// through undo and redo, the modified flag's signal, insertion beside the caret, and a large
// text painted only where it shows.
#include "app/line_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace tamsel {
namespace {

// The text with the caret shown as "|" and, when there is one, the anchor as "^".
QString Marked(const LineEditor& editor) {
  // The text must not itself hold "|" or "^", or the marks could not be told from it.
  QString text = editor.toPlainText();
  const qsizetype caret = editor.cursorPosition();
  // The caret is read as an offset but the anchor as a line and column, so the anchor is converted
  // before the two are compared.
  const qsizetype anchor = editor.OffsetOf(editor.anchorPos());
  if (anchor != caret) {
    // The mark at the larger offset goes in first, so the smaller offset still fits. With "abcd",
    // anchor 3 and caret 0, the text becomes "abc^d" and then "|abc^d"; the other order would put
    // the anchor one place too early.
    text.insert(std::max(caret, anchor), caret > anchor ? u'|' : u'^');
    text.insert(std::min(caret, anchor), caret > anchor ? u'^' : u'|');
  } else {
    text.insert(caret, u'|');
  }
  return text;
}

// The modifiers default to none, so a plain key in a case is written as {Qt::Key_Left}.
struct Key {
  int key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

TEST(LineEditor, SettingTheTextClearsTheModifiedFlagAndPutsTheCaretAtTheStart) {
  LineEditor editor;
  editor.setPlainText("ab");
  editor.setCursorPosition(2);
  editor.setModified(true);
  // The spy starts after setModified(true), so the one signal counted below is the flag being
  // cleared by the new text.
  QSignalSpy modification(&editor, &LineEditor::modificationChanged);
  // CR LF and a lone CR both end a line, which makes three lines, and both come back as a line
  // feed.
  editor.setUtf8Text("a\r\nGrad \xC2\xB0\rc");
  EXPECT_EQ(editor.lineCount(), 3);
  EXPECT_EQ(editor.toPlainText(), QStringLiteral("a\nGrad \u00B0\nc"));
  EXPECT_FALSE(editor.isModified());
  EXPECT_EQ(modification.count(), 1);
  // The caret stood at 2 before, so 0 shows that it was moved and not merely left alone.
  EXPECT_EQ(editor.cursorPosition(), 0);
}

TEST(LineEditor, KeysEditAndMoveAsInATextEditor) {
  struct Case {
    const char* name;
    QString text;
    // An offset in which a line break counts as one: in "ab\ncd", 2 is the end of the first line
    // and 3 the start of the second.
    qsizetype caret;
    std::vector<Key> keys;
    QString expected;  // text with the caret as "|" and the anchor as "^"
  };
  // The column is remembered across short lines: from column 3 of "abcd", Down stops at the end of
  // "x", and the next Down returns to column 3. A plain Right with 1 to 3 selected stops at 3, the
  // end of the selection, rather than moving on to 4.
  const Case cases[] = {
      {"backspace joins lines", "ab\ncd", 3, {{Qt::Key_Backspace}}, "ab|cd"},
      {"delete joins lines", "ab\ncd", 2, {{Qt::Key_Delete}}, "ab|cd"},
      {"backspace at the start", "ab", 0, {{Qt::Key_Backspace}}, "|ab"},
      {"delete at the end", "ab", 2, {{Qt::Key_Delete}}, "ab|"},
      {"enter splits", "abcd", 2, {{Qt::Key_Return}}, "ab\n|cd"},
      {"home and end", "ab\ncd", 4, {{Qt::Key_Home}, {Qt::Key_Right}, {Qt::Key_End}}, "ab\ncd|"},
      {"left and right cross lines", "ab\ncd", 2, {{Qt::Key_Right}, {Qt::Key_Left}, {Qt::Key_Left}}, "a|b\ncd"},
      {"ctrl home and end",
       "ab\ncd\nef",
       4,
       {{Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Home, Qt::ControlModifier}},
       "|ab\ncd\nef"},
      {"down keeps the column over a short line",
       "abcd\nx\nabcd",
       3,
       {{Qt::Key_Down}, {Qt::Key_Down}},
       "abcd\nx\nabc|d"},
      {"up from the first line stays", "abcd", 2, {{Qt::Key_Up}}, "ab|cd"},
      {"shift selects across lines",
       "ab\ncd",
       1,
       {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier}},
       "a^b\ncd|"},
      {"shift end then shift home",
       "abcd",
       2,
       {{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Home, Qt::ShiftModifier}},
       "|ab^cd"},
      {"right ends a selection at its end",
       "abcd",
       1,
       {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right}},
       "abc|d"},
      {"typing replaces the selection", "ab\ncd", 1, {{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_X}}, "ax|d"},
      {"backspace removes the selection",
       "abcd",
       3,
       {{Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Backspace}},
       "a|d"},
      {"select all", "ab\ncd", 2, {{Qt::Key_A, Qt::ControlModifier}}, "^ab\ncd|"},
      {"tab is a character", "ab", 1, {{Qt::Key_Tab}}, "a\t|b"},
      {"ctrl right jumps a word",
       "GPS,PN10 x",
       0,
       {{Qt::Key_Right, Qt::ControlModifier}, {Qt::Key_Right, Qt::ControlModifier}},
       "GPS,|PN10 x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new editor for each case, so no selection, history or remembered column carries over from
    // the case before.
    LineEditor editor;
    editor.setPlainText(c.text);
    editor.setCursorPosition(c.caret);
    for (const Key& key : c.keys) QTest::keyClick(&editor, static_cast<Qt::Key>(key.key), key.modifiers);
    EXPECT_EQ(Marked(editor), c.expected);
  }
}

TEST(LineEditor, PageKeysMoveByTheLinesInView) {
  LineEditor editor;
  // The page keys depend on how many lines fit the view, so the editor needs a size and has to be
  // shown first.
  editor.resize(300, 200);
  editor.show();
  std::string text;
  // The last line feed opens one more, empty line, so there are 101 lines, enough for two pages
  // down without reaching the end.
  for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\n";
  editor.setUtf8Text(text);
  QTest::keyClick(&editor, Qt::Key_PageDown);
  const qsizetype page = editor.cursorPos().line;
  EXPECT_GT(page, 3);
  EXPECT_LT(page, 20);
  QTest::keyClick(&editor, Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(editor.cursorPos().line, 2 * page);
  // Shift leaves the anchor where the first page ended, so the selection spans the second page.
  EXPECT_EQ(editor.anchorPos().line, page);
  EXPECT_GT(editor.verticalScrollBar()->value(), 0) << "the caret is kept in view";
  QTest::keyClick(&editor, Qt::Key_PageUp);
  EXPECT_EQ(editor.cursorPos().line, page);
}

TEST(LineEditor, ReadOnlyRefusesEditsButMovesSelectsAndCopies) {
  LineEditor editor;
  editor.setPlainText("abc");
  editor.setReadOnly(true);
  QTest::keyClicks(&editor, "xy");
  QTest::keyClick(&editor, Qt::Key_Backspace);
  QTest::keyClick(&editor, Qt::Key_Delete);
  QTest::keyClick(&editor, Qt::Key_Return);
  EXPECT_EQ(editor.toPlainText(), "abc");
  EXPECT_FALSE(editor.isModified());
  // The caret is still at 0 because the refused keys did not move it, so the whole text is
  // selected.
  QTest::keyClick(&editor, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(editor.selectedText(), "abc");
  // The program itself may still insert, as the window does while a command runs.
  editor.insertTextAt({0, 0}, "z");
  EXPECT_EQ(editor.toPlainText(), "zabc");
  // The inserted "z" pushed the selection along with its text, so the copy gives "abc" and not
  // "zab".
  QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "abc");
}

TEST(LineEditor, ClipboardCutCopyAndPasteWithAnyLineEnds) {
  LineEditor editor;
  editor.setPlainText("one\ntwo");
  editor.setCursorPosition(2);
  // The true moves the caret and leaves the anchor at 2, so offsets 2 to 5 are selected, across
  // the line break.
  editor.setCursorPosition(5, true);  // "e\nt"
  QTest::keyClick(&editor, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "e\nt");
  EXPECT_EQ(Marked(editor), "on|wo");
  // The clipboard still holds the cut text, so it is replaced first. CR LF and CR must each arrive
  // as one line break, which gives the lines "onA", "B" and "Cwo".
  QGuiApplication::clipboard()->setText("A\r\nB\rC");
  QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Marked(editor), "onA\nB\nC|wo");
  EXPECT_EQ(editor.lineCount(), 3);
  EXPECT_TRUE(editor.isModified());
}

TEST(LineEditor, UndoAndRedoFollowTheEditsAndTheModifiedFlagFollowsThem) {
  LineEditor editor;
  editor.setPlainText("ab");
  QSignalSpy modification(&editor, &LineEditor::modificationChanged);
  editor.setCursorPosition(2);
  // Two letters typed in a row join into one undo step, while the Return after them starts
  // another. The first undo below therefore takes back just the line break.
  QTest::keyClicks(&editor, "cd");
  QTest::keyClick(&editor, Qt::Key_Return);
  EXPECT_EQ(editor.toPlainText(), "abcd\n");
  EXPECT_TRUE(editor.isModified());
  EXPECT_EQ(modification.count(), 1) << "told once, not at every key";

  QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Marked(editor), "abcd|");
  editor.undo();  // the two letters typed one after the other are one step
  EXPECT_EQ(Marked(editor), "ab|");
  EXPECT_FALSE(editor.isModified()) << "back where it was loaded";
  // With an empty history this must do nothing, and it must not emit the signal either, as the
  // count of 3 below relies on it.
  editor.undo();  // nothing left
  EXPECT_EQ(editor.toPlainText(), "ab");

  editor.redo();
  EXPECT_EQ(Marked(editor), "abcd|");
  EXPECT_TRUE(editor.isModified());
  // One signal per change of state: set by the typing, cleared by the second undo, set again by
  // the redo.
  EXPECT_EQ(modification.count(), 3);

  // Setting the whole text is no edit: nothing to undo, and the flag is clear.
  editor.setPlainText("new");
  EXPECT_FALSE(editor.isUndoAvailable());
  EXPECT_FALSE(editor.isModified());
}

// Eleven characters typed are two undo steps, a word each; Backspace held down is one; a click
// between two keys ends the step.
TEST(LineEditor, UndoGoesAWordOrARunOfErasingAtATime) {
  LineEditor editor;
  QTest::keyClicks(&editor, "hello world");
  int steps = 0;
  // The loop runs on isUndoAvailable, so the history has to report itself empty once the first
  // step is undone. The two steps are "world" and "hello ", the space belonging to the word before
  // it.
  while (editor.isUndoAvailable()) {
    editor.undo();
    ++steps;
  }
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(editor.toPlainText(), "");

  editor.setPlainText("one two");
  editor.setCursorPosition(7);
  for (int i = 0; i < 3; ++i) QTest::keyClick(&editor, Qt::Key_Backspace);
  EXPECT_EQ(editor.toPlainText(), "one ");
  editor.setCursorPosition(0);  // a move ends the run
  QTest::keyClick(&editor, Qt::Key_Delete);
  EXPECT_EQ(editor.toPlainText(), "ne ");
  editor.undo();
  EXPECT_EQ(editor.toPlainText(), "one ");
  // The three Backspaces come back together, with the caret at 7, where it stood before the first
  // of them.
  editor.undo();
  EXPECT_EQ(Marked(editor), "one two|");
  EXPECT_FALSE(editor.isUndoAvailable());
}

TEST(LineEditor, InsertionBesideTheCaretKeepsTheSelectionOnItsText) {
  struct Case {
    qsizetype anchor, caret;
    QString expected;
  };
  // The insertion goes in at offset 2, before "B", in the first three cases and is three units
  // long, so a caret or anchor there or later moves by 3: {2, 3} becomes {5, 6}. Swapping anchor
  // and caret must keep the direction of the selection.
  const Case cases[] = {
      {2, 2, "A\n\nR\n|B"},
      {2, 3, "A\n\nR\n^B|"},
      {3, 2, "A\n\nR\n|B^"},
      {0, 0, "\nR\n|A\nB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    LineEditor editor;
    editor.setPlainText("A\nB");
    // The first call puts anchor and caret together, and the second moves the caret alone. With
    // equal values nothing is selected.
    editor.setCursorPosition(c.anchor);
    editor.setCursorPosition(c.caret, true);
    editor.insertTextAt(editor.selectionStartPos(), "\nR\n");
    EXPECT_EQ(Marked(editor), c.expected);
    EXPECT_TRUE(editor.isModified());
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), "A\nB");
    // Undo has to bring back the caret from before the insertion, not leave it where the text was
    // removed.
    EXPECT_EQ(editor.cursorPosition(), c.caret);
    editor.redo();
    EXPECT_EQ(Marked(editor), c.expected) << "redone, the selection is on its text again";
  }
}

TEST(LineEditor, TheCaretTakesASurrogatePairAsOneCharacter) {
  LineEditor editor;
  editor.setPlainText(QStringLiteral("\u00B0a\n\U0001F600b\nc"));
  // Offset 3 is just before the pair, which takes up units 3 and 4, so one step right lands on 5.
  editor.setCursorPosition(3);
  QTest::keyClick(&editor, Qt::Key_Right);
  EXPECT_EQ(editor.cursorPosition(), 5) << "a surrogate pair is one character";
  // Both units must go together; removing one would leave half a pair, which is not a character.
  QTest::keyClick(&editor, Qt::Key_Backspace);
  EXPECT_EQ(editor.toPlainText(), QStringLiteral("\u00B0a\nb\nc"));
}

TEST(LineEditor, MouseSetsTheCaretExtendsWithShiftAndSelectsByDragAndWord) {
  QWidget window;
  // The window becomes the parent of both widgets and deletes them when it goes out of scope.
  auto* editor = new LineEditor(&window);
  auto* button = new QPushButton("next", &window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(editor);
  layout->addWidget(button);
  // Without this Tab would type a tab character, as the "tab is a character" case expects.
  editor->setTabChangesFocus(true);
  editor->setPlainText("GPS,PN10\nLS,HR2.000\nshort");
  window.resize(400, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  const qreal cell = QFontMetricsF(editor->font()).horizontalAdvance(u'0');
  const int line_height = QFontMetrics(editor->font()).lineSpacing();
  // Turns a line and column into a point in the view, assuming a margin of 4 pixels and a font
  // whose characters are all as wide as "0". The extra pixel lands just right of the column's left
  // edge, so the click picks that column and not the next; vertically it aims at the middle of the
  // line.
  const auto at = [&](qsizetype line, qsizetype column) {
    return QPoint(static_cast<int>(4 + cell * static_cast<qreal>(column) + 1),
                  static_cast<int>(4 + line_height * line + line_height / 2));
  };
  // Mouse events go to the viewport, the child widget that shows the text, so the points are
  // relative to it.
  QWidget* view = editor->viewport();
  QTest::mouseClick(view, Qt::LeftButton, {}, at(1, 3));
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_EQ(editor->cursorPos(), (TextPos{1, 3}));
  QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, at(0, 4));
  EXPECT_EQ(editor->selectedText(), "PN10\nLS,");
  QTest::mouseClick(view, Qt::LeftButton, {}, at(2, 40));
  EXPECT_EQ(editor->cursorPos(), (TextPos{2, 5})) << "beyond the end of a line";

  QTest::mousePress(view, Qt::LeftButton, {}, at(0, 1));
  // Built by hand so that the event carries the left button as held down while naming no button as
  // its cause, as a real move during a drag does.
  QMouseEvent drag(
      QEvent::MouseMove, at(1, 2), view->mapToGlobal(at(1, 2)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &drag);
  QTest::mouseRelease(view, Qt::LeftButton, {}, at(1, 2));
  EXPECT_EQ(editor->selectedText(), "PS,PN10\nLS");

  // Column 5 is the "2" in "LS,HR2.000". Letters and digits form one word, and the comma and the
  // point end it.
  QTest::mouseDClick(view, Qt::LeftButton, {}, at(1, 5));
  EXPECT_EQ(editor->selectedText(), "HR2");

  // In the window's focus order, Tab moves on rather than typing.
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_TRUE(button->hasFocus());
  EXPECT_EQ(editor->toPlainText(), "GPS,PN10\nLS,HR2.000\nshort");
}

TEST(LineEditor, AMillionLinesLoadWholeAndAPaintTouchesOnlyTheLinesInView) {
  std::string text;
  // The text ends with a line break, so an empty line follows the millionth: 1000001 lines, the
  // last with index 1000000.
  for (int i = 0; i < 1000000; ++i) text += "GPS,PN" + std::to_string(i) + ",LA40.1,LN-105.2\r\n";
  LineEditor editor;
  editor.resize(500, 400);
  editor.show();
  // The text is moved from here, so it must not be read again below.
  editor.setUtf8Text(std::move(text));
  EXPECT_EQ(editor.lineCount(), 1000001);
  EXPECT_EQ(editor.lineText(999999), "GPS,PN999999,LA40.1,LN-105.2");

  // Grabbing the viewport paints it at once, so the figures read next belong to this paint and do
  // not wait for the event loop.
  const auto painted = [&] {
    editor.viewport()->grab();
    return std::pair(editor.lastPaintedFirst(), editor.lastPaintedCount());
  };
  const int in_view = editor.verticalScrollBar()->pageStep();
  EXPECT_GT(in_view, 5);
  EXPECT_EQ(painted().first, 0);
  // One line more than a full page is allowed, for a line partly in view at the bottom edge.
  EXPECT_LE(painted().second, in_view + 1);
  EXPECT_GE(painted().second, in_view);

  editor.verticalScrollBar()->setValue(500000);
  EXPECT_EQ(painted().first, 500000);
  EXPECT_LE(painted().second, in_view + 1);

  // Ctrl+End reaches the last line and scrolls it into view.
  QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(editor.cursorPos(), (TextPos{1000000, 0}));
  EXPECT_EQ(editor.verticalScrollBar()->value(), editor.verticalScrollBar()->maximum());
  // The scroll bar counts in lines, and its last position puts the final full page in view.
  EXPECT_EQ(editor.verticalScrollBar()->maximum(), 1000001 - in_view);

  // An edit in the middle changes one line and keeps the others.
  editor.setCursorPos({500000, 0});
  QTest::keyClicks(&editor, "--");
  EXPECT_EQ(editor.lineText(500000), "--GPS,PN500000,LA40.1,LN-105.2");
  EXPECT_EQ(editor.lineText(500001), "GPS,PN500001,LA40.1,LN-105.2");
  EXPECT_EQ(editor.lineCount(), 1000001);
}

}  // namespace
}  // namespace tamsel
