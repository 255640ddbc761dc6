// The editor's text without a widget: lines split at every line end, places as offsets, edits
// with their history and the modified state, appended output, the text held with CR LF, and
// the leftovers of edits dropped. No application object is made.
#include "app/line_buffer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tamsel {
namespace {

// Loads through SplitText and Set, so the buffer starts unmodified with an empty history, and the
// edits a test makes are counted from there.
LineBuffer Holding(std::string text) {
  LineBuffer buffer;
  buffer.Set(LineBuffer::SplitText(std::move(text)));
  return buffer;
}

// Inserts text at a place as a user's edit, the caret before and after it at its end.
void Type(LineBuffer& buffer, TextPos at, const QString& text) {
  // The selection passed in is the one Undo hands back. The place after the insertion is known
  // once Edit returns, so the one Redo hands back is recorded in the second call.
  const TextPos end = buffer.Edit(at, at, text, {at, at});
  buffer.SetSelectionAfterEdit({end, end});
}

TEST(LineBuffer, SplitsLinesAtEveryLineEndAndJoinsThemWithLineFeeds) {
  // lines counts the empty line after a final line end, file_lines leaves it out: "a\r\n" has 2
  // and 1. In "\r\r\n\n" the ends are CR, CR LF and LF, so a CR LF pair counts once and the text
  // has 4 and 3. The empty text has one line and no file line.
  struct Case {
    std::string text;
    qsizetype lines;
    qsizetype file_lines;
    std::string joined;
  };
  const Case cases[] = {
      {"", 1, 0, ""},
      {"a\r\nb\nc\rd", 4, 4, "a\nb\nc\nd"},
      {"a\r\n", 2, 1, "a\n"},
      {"\r\r\n\n", 4, 3, "\n\n\n"},
      {"x\r", 2, 1, "x\n"},
      {"Grad \xC2\xB0", 1, 1, "Grad \xC2\xB0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const LineBuffer::SplitText split(c.text);
    EXPECT_EQ(split.fileLineCount(), static_cast<std::size_t>(c.file_lines));
    LineBuffer buffer;
    // An edit first makes the buffer modified and fills the history, so the checks after Set show
    // that it clears both rather than finding them clear.
    Type(buffer, {0, 0}, "old");
    EXPECT_TRUE(buffer.isModified());
    buffer.Set(split);
    EXPECT_EQ(buffer.lineCount(), c.lines);
    EXPECT_EQ(buffer.fileLineCount(), c.file_lines);
    EXPECT_EQ(buffer.fileLinesUtf8().size(), static_cast<std::size_t>(c.file_lines));
    EXPECT_EQ(buffer.toUtf8(), c.joined);
    EXPECT_FALSE(buffer.isModified());
    EXPECT_FALSE(buffer.isUndoAvailable());
  }
  const LineBuffer degree = Holding("Grad \xC2\xB0\r\nx");
  EXPECT_EQ(degree.lineText(0), QStringLiteral("Grad \u00B0"));
  EXPECT_EQ(degree.lineUtf8(0), "Grad \xC2\xB0");
  EXPECT_EQ(degree.fileLinesUtf8(), (std::vector<std::string_view>{"Grad \xC2\xB0", "x"}));
}

TEST(LineBuffer, OffsetsCountUtf16UnitsAndOneForEachLineBreak) {
  // The literals are split because a and b are hex digits and would be taken into the escape
  // before them. The degree sign takes offset 0, a 1, the break 2, the surrogate pair 3 and 4, b
  // 5, the break 6 and c 7, so offset 8 is the end.
  const LineBuffer buffer = Holding(
      "\xC2\xB0"
      "a\n\xF0\x9F\x98\x80"
      "b\nc");
  const struct {
    qsizetype offset;
    TextPos pos;
  } places[] = {{0, {0, 0}}, {2, {0, 2}}, {3, {1, 0}}, {5, {1, 2}}, {7, {2, 0}}, {8, {2, 1}}};
  for (const auto& place : places) {
    EXPECT_EQ(buffer.PosOf(place.offset), place.pos) << place.offset;
    EXPECT_EQ(buffer.OffsetOf(place.pos), place.offset) << place.offset;
  }
  EXPECT_EQ(buffer.PosOf(100), (TextPos{2, 1})) << "past the end: the end";
  EXPECT_EQ(buffer.Clamp({1, 99}), (TextPos{1, 3})) << "a surrogate pair is two units";
  EXPECT_EQ(buffer.Clamp({-1, -1}), (TextPos{0, 0}));
  EXPECT_EQ(buffer.Clamp({9, 0}), (TextPos{2, 0}));
  EXPECT_EQ(buffer.TextBetween({0, 1}, {2, 1}), QStringLiteral("a\n\U0001F600b\nc"));
  EXPECT_EQ(buffer.TextBetween({1, 2}, {1, 3}), "b");
}

TEST(LineBuffer, EditsReplaceRangesAcrossLinesAndGiveTheirEnd) {
  struct Case {
    TextPos from, to;
    QString text;
    TextPos end;
    std::string result;
  };
  const Case cases[] = {
      {{0, 1}, {0, 1}, "x", {0, 2}, "axb\ncd\nef"},
      {{0, 1}, {2, 1}, "", {0, 1}, "af"},
      {{0, 2}, {1, 0}, "", {0, 2}, "abcd\nef"},
      {{1, 1}, {1, 1}, "1\n2\n3", {3, 1}, "ab\nc1\n2\n3d\nef"},
      {{0, 0}, {2, 2}, "\n", {1, 0}, "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    LineBuffer buffer = Holding("ab\r\ncd\r\nef");
    EXPECT_EQ(buffer.Edit(c.from, c.to, c.text, {}), c.end);
    EXPECT_EQ(buffer.toUtf8(), c.result);
    EXPECT_TRUE(buffer.isModified());
    buffer.Undo();
    EXPECT_EQ(buffer.toUtf8(), "ab\ncd\nef");
    buffer.Redo();
    EXPECT_EQ(buffer.toUtf8(), c.result);
  }
}

TEST(LineBuffer, UndoAndRedoFollowTheEditsAndTheModifiedStateFollowsThem) {
  LineBuffer buffer = Holding("ab");
  // Each call is a history step of its own, so one Undo takes back the line feed alone and two
  // more take back d and c.
  Type(buffer, {0, 2}, "c");
  Type(buffer, {0, 3}, "d");
  Type(buffer, {0, 4}, "\n");
  EXPECT_EQ(buffer.toUtf8(), "abcd\n");
  EXPECT_TRUE(buffer.isModified());

  const std::optional<Selection> undone = buffer.Undo();
  ASSERT_TRUE(undone);
  EXPECT_EQ(undone->caret, (TextPos{0, 4})) << "where the caret was before the edit";
  EXPECT_EQ(buffer.toUtf8(), "abcd");
  buffer.Undo();
  buffer.Undo();
  EXPECT_EQ(buffer.toUtf8(), "ab");
  EXPECT_FALSE(buffer.isModified()) << "back where it was set";
  EXPECT_FALSE(buffer.Undo()) << "nothing left";
  EXPECT_EQ(buffer.toUtf8(), "ab");

  const std::optional<Selection> redone = buffer.Redo();
  ASSERT_TRUE(redone);
  EXPECT_EQ(redone->caret, (TextPos{0, 3})) << "where the edit left the caret";
  EXPECT_EQ(buffer.toUtf8(), "abc");
  EXPECT_TRUE(buffer.isModified());

  // Saved here; undoing past the save is a change again, and a new edit ends the redo.
  buffer.setModified(false);
  buffer.Undo();
  EXPECT_TRUE(buffer.isModified());
  Type(buffer, {0, 2}, "X");
  EXPECT_FALSE(buffer.Redo());
  EXPECT_EQ(buffer.toUtf8(), "abX");
  EXPECT_FALSE(buffer.isRedoAvailable());
  // This gives "ab" again, but the saved "abc" lay in the redo steps that typing X threw away, so
  // the buffer stays modified.
  buffer.Undo();
  EXPECT_TRUE(buffer.isModified()) << "the saved text is out of reach";

  // Setting the whole text is no edit: nothing to undo, and unmodified.
  buffer.Set(LineBuffer::SplitText("new"));
  EXPECT_FALSE(buffer.isUndoAvailable());
  EXPECT_FALSE(buffer.isModified());
}

// Typed characters undo a word at a time, erased ones a run at a time; moving the caret, a
// line break, another kind of edit or a save starts a step of its own.
TEST(LineBuffer, UndoStepsAreWordsAndRunsOfErasing) {
  const auto type_run = [](LineBuffer& buffer, TextPos at, const QString& text) {
    for (const QChar c : text) {
      const TextPos end = buffer.Edit(at, at, QString(c), {at, at}, EditRun::kTyping);
      buffer.SetSelectionAfterEdit({end, end});
      at = end;
    }
  };
  LineBuffer buffer = Holding("");
  type_run(buffer, {0, 0}, "hello world");
  EXPECT_EQ(buffer.toUtf8(), "hello world");
  int steps = 0;
  std::vector<std::string> texts;
  while (buffer.Undo()) {
    ++steps;
    texts.push_back(buffer.toUtf8());
  }
  EXPECT_EQ(steps, 2) << "11 characters, two words";
  EXPECT_EQ(texts, (std::vector<std::string>{"hello ", ""}));
  EXPECT_FALSE(buffer.isModified());
  buffer.Redo();
  buffer.Redo();
  EXPECT_EQ(buffer.toUtf8(), "hello world");

  // Backspace five times from the end, then Delete twice at the start: two steps.
  for (int i = 11; i > 6; --i) buffer.Edit({0, i - 1}, {0, i}, QString(), {}, EditRun::kErasingBack);
  EXPECT_EQ(buffer.toUtf8(), "hello ");
  buffer.EndEditRun();  // the caret went to the start
  buffer.Edit({0, 0}, {0, 1}, QString(), {}, EditRun::kErasingForward);
  buffer.Edit({0, 0}, {0, 1}, QString(), {}, EditRun::kErasingForward);
  EXPECT_EQ(buffer.toUtf8(), "llo ");
  buffer.Undo();
  EXPECT_EQ(buffer.toUtf8(), "hello ");
  buffer.Undo();
  EXPECT_EQ(buffer.toUtf8(), "hello world");

  // A caret moved between two characters, and a save, each end the step.
  LineBuffer other = Holding("ab");
  type_run(other, {0, 2}, "c");
  other.EndEditRun();
  type_run(other, {0, 3}, "d");
  other.setModified(false);
  type_run(other, {0, 4}, "e");
  other.Undo();
  EXPECT_EQ(other.toUtf8(), "abcd");
  EXPECT_FALSE(other.isModified()) << "back at the save";
  other.Undo();
  EXPECT_EQ(other.toUtf8(), "abc");
  // Erasing after typing is a step of its own.
  LineBuffer mixed = Holding("");
  type_run(mixed, {0, 0}, "xy");
  mixed.Edit({0, 1}, {0, 2}, QString(), {}, EditRun::kErasingBack);
  mixed.Undo();
  EXPECT_EQ(mixed.toUtf8(), "xy");
}

TEST(LineBuffer, WithoutUndoAnEditStillModifies) {
  LineBuffer buffer = Holding("ab");
  buffer.setUndoRedoEnabled(false);
  Type(buffer, {0, 0}, "x");
  EXPECT_TRUE(buffer.isModified());
  EXPECT_FALSE(buffer.Undo());
  EXPECT_EQ(buffer.toUtf8(), "xab");
}

TEST(LineBuffer, TheOldestEditsGoPastTheHistorysLimitAndWithThemTheWayBackToUnmodified) {
  LineBuffer buffer = Holding("");
  // The first of the 1001 edits falls out of a history that holds 1000, so undoing stops at "x"
  // and can't reach the empty text, the unmodified one.
  for (int i = 0; i < 1001; ++i) Type(buffer, {0, i}, "x");
  int undone = 0;
  while (buffer.Undo()) ++undone;
  EXPECT_EQ(undone, 1000);
  EXPECT_EQ(buffer.toUtf8(), "x") << "the first edit is no longer in the history";
  EXPECT_TRUE(buffer.isModified());
}

TEST(LineBuffer, AppendedTextContinuesTheLastLineAndIsNoEdit) {
  LineBuffer buffer = Holding("x");
  Type(buffer, {0, 0}, "y");
  // Append carries on the last line: "yx" becomes "yx1", and "3" fills the empty line left by the
  // final CR LF. The typed y can't be undone any more afterwards.
  buffer.Append("1\n2\r\n");
  buffer.Append("3");
  EXPECT_EQ(buffer.toUtf8(), "yx1\n2\n3");
  EXPECT_TRUE(buffer.isModified()) << "appending leaves the state as it was";
  EXPECT_FALSE(buffer.isUndoAvailable());

  LineBuffer output;
  output.Append("a\nb");
  EXPECT_EQ(output.lineCount(), 2);
  EXPECT_FALSE(output.isModified());
}

TEST(LineBuffer, TextHeldWithCrLfInOnePieceIsGivenWhole) {
  // held is empty unless the whole text lies in one piece with CR LF between its lines. A text
  // with no line end qualifies, and so does output whose pieces meet in mid-line, as b and c do.
  struct Case {
    const char* name;
    std::string text;
    std::string appended;
    std::optional<std::string_view> held;
  };
  const Case cases[] = {
      {"loaded with CR LF", "a\r\nb\r\n", "", "a\r\nb\r\n"},
      {"one line", "a", "", "a"},
      {"output collected with CR LF", "a\r\nb", "c\r\nd\r\n", "a\r\nbc\r\nd\r\n"},
      {"LF", "a\nb", "", std::nullopt},
      {"mixed", "a\r\nb\nc", "", std::nullopt},
      {"appended with LF", "a\r\n", "b\nc", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineBuffer buffer = Holding(c.text);
    if (!c.appended.empty()) buffer.Append(c.appended);
    EXPECT_EQ(buffer.heldWithCrLf(), c.held);
  }
  LineBuffer edited = Holding("a\r\nb\r\nc");
  Type(edited, {1, 1}, "x");
  EXPECT_EQ(edited.heldWithCrLf(), std::nullopt) << "an edited line lies elsewhere";
}

TEST(LineBuffer, EditsInALongLineLeaveNoGrowingLeftoversAndTheTextStaysWhole) {
  // Every edit writes its line anew; the old copies are dropped once they outweigh the text.
  const std::string long_line(100000, 'x');
  LineBuffer buffer = Holding("first\r\n" + long_line + "\r\nlast");
  for (int i = 0; i < 200; ++i) Type(buffer, {1, 50000 + i}, "a");
  // The expected text has 100,211 bytes, so the limit checked below is 300,633 + 1,048,576 bytes,
  // about 1.35 MB: room for some old copies, but far less than 200 of them.
  const std::string expected =
      "first\n" + long_line.substr(0, 50000) + std::string(200, 'a') + long_line.substr(50000) + "\nlast";
  EXPECT_EQ(buffer.toUtf8(), expected);
  // Some 20 MB without the clean-up.
  EXPECT_LT(buffer.heldBytes(), 3 * expected.size() + (std::size_t{1} << 20));
  // The history must outlive the clean-up: one a goes, leaving 100,000 + 199 units, and the line
  // after it is still whole.
  buffer.Undo();
  EXPECT_EQ(buffer.lineText(1).size(), 100199);
  EXPECT_EQ(buffer.lineText(2), "last");
}

}  // namespace
}  // namespace tamsel
