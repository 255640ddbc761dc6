// Find in an editor's lines: forwards and backwards from the caret, case, and going round the
// end of the text with the note that it did.
#include "app/text_search.h"

#include <vector>

#include <gtest/gtest.h>

namespace tamsel {
namespace {

std::optional<FoundText> Find(const std::vector<QString>& lines, const QString& needle, TextPos start, bool forward,
                              Qt::CaseSensitivity cs = Qt::CaseInsensitive) {
  return FindInLines(
      static_cast<qsizetype>(lines.size()),
      [&](qsizetype line) { return lines[static_cast<std::size_t>(line)]; },
      needle,
      start,
      forward,
      cs);
}

TEST(TextSearch, FindsFromTheCaretAndGoesRoundTheEndOnce) {
  const std::vector<QString> lines = {"BP,PNbase", "GPS,PN101", "--gps,pn101 again", "end"};
  struct Case {
    const char* needle;
    TextPos start;
    bool forward;
    Qt::CaseSensitivity cs;
    std::optional<TextPos> from;  // none: not found
    bool wrapped;
  };
  const Case cases[] = {
      {"pn101", {0, 0}, true, Qt::CaseInsensitive, TextPos{1, 4}, false},
      {"pn101", {1, 9}, true, Qt::CaseInsensitive, TextPos{2, 6}, false},  // the next one, after the caret
      {"pn101", {1, 9}, true, Qt::CaseSensitive, TextPos{2, 6}, false},
      {"PN101", {1, 9}, true, Qt::CaseSensitive, TextPos{1, 4}, true},  // round the end, back to the first
      {"PNbase", {0, 1}, true, Qt::CaseInsensitive, TextPos{0, 3}, false},
      {"bp,", {0, 1}, true, Qt::CaseInsensitive, TextPos{0, 0}, true},  // before the caret on its own line
      {"pn101", {2, 6}, false, Qt::CaseInsensitive, TextPos{1, 4}, false},
      {"pn101", {1, 4}, false, Qt::CaseInsensitive, TextPos{2, 6}, true},  // round the start
      {"again", {3, 3}, false, Qt::CaseInsensitive, TextPos{2, 12}, false},
      {"missing", {2, 0}, true, Qt::CaseInsensitive, std::nullopt, false},
      {"missing", {2, 0}, false, Qt::CaseInsensitive, std::nullopt, false},
      {"", {0, 0}, true, Qt::CaseInsensitive, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.needle << " from " << c.start.line << ':' << c.start.column
                                    << (c.forward ? " forwards" : " backwards"));
    const std::optional<FoundText> found = Find(lines, QString::fromLatin1(c.needle), c.start, c.forward, c.cs);
    ASSERT_EQ(found.has_value(), c.from.has_value());
    if (!found) continue;
    EXPECT_EQ(found->from, *c.from);
    EXPECT_EQ(found->to, (TextPos{c.from->line, c.from->column + qsizetype(qstrlen(c.needle))}));
    EXPECT_EQ(found->wrapped, c.wrapped);
  }
}

TEST(TextSearch, TheOnlyMatchIsFoundAgainFromItsOwnEnd) {
  // F3 on the one match there is: the same match, after going round.
  const std::vector<QString> lines = {"a", "xy", "b"};
  const std::optional<FoundText> found = Find(lines, "xy", {1, 2}, true);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->from, (TextPos{1, 0}));
  EXPECT_TRUE(found->wrapped);
  const std::optional<FoundText> back = Find(lines, "xy", {1, 0}, false);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->from, (TextPos{1, 0}));
  EXPECT_TRUE(back->wrapped);
}

}  // namespace
}  // namespace tamsel
