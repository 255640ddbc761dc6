// The log: trimmed from the oldest end, one repaint for trimming and appending.
#include "app/log_memo.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace tamsel {
namespace {

QStringList Lines(const QPlainTextEdit& editor) { return editor.toPlainText().split(QLatin1Char('\n')); }

TEST(LogMemo, GrowsTo261LinesThenDropsTheOldestDownTo250BeforeAppending) {
  QPlainTextEdit log;
  QStringList lines;
  for (int i = 0; i < 260; ++i) lines << QStringLiteral("L%1").arg(i);
  log.setPlainText(lines.join('\n'));
  ASSERT_EQ(Lines(log).size(), 260);

  // 260 lines are not yet too many, so A goes in with nothing dropped and makes 261.
  AppendLogLine(&log, QStringLiteral("A"));
  EXPECT_EQ(Lines(log).size(), 261);
  EXPECT_EQ(Lines(log).front(), "L0");

  // At 261 the 11 oldest lines, L0 to L10, go first, which leaves 250; B then makes 251, with A
  // and B at 249 and 250.
  AppendLogLine(&log, QStringLiteral("B"));
  const QStringList after = Lines(log);
  ASSERT_EQ(after.size(), 251);
  EXPECT_EQ(after.front(), "L11");
  EXPECT_EQ(after.mid(249), QStringList({"A", "B"}));
}

}  // namespace
}  // namespace tamsel
