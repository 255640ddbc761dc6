// The window's sinks: log trimming, batched output, the status text.
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/line_editor.h"
#include "app/window_sinks.h"
#include "util/numbers.h"

namespace tamsel {
namespace {

const NumberFormat kCommaThousands{",", "."};

QStringList Lines(const QPlainTextEdit& editor) {
  return editor.toPlainText().split(QLatin1Char('\n'));
}

TEST(WindowSinks, LogGrowsTo261LinesThenDropsTheOldestDownTo250BeforeAppending) {
  QPlainTextEdit log;
  QStringList lines;
  for (int i = 0; i < 260; ++i) lines << QStringLiteral("L%1").arg(i);
  log.setPlainText(lines.join('\n'));
  ASSERT_EQ(Lines(log).size(), 260);

  AppendLogLine(&log, QStringLiteral("A"));
  EXPECT_EQ(Lines(log).size(), 261);
  EXPECT_EQ(Lines(log).front(), "L0");

  AppendLogLine(&log, QStringLiteral("B"));
  const QStringList after = Lines(log);
  ASSERT_EQ(after.size(), 251);
  EXPECT_EQ(after.front(), "L11");
  EXPECT_EQ(after.mid(249), QStringList({"A", "B"}));
}

TEST(WindowSinks, OutputArrivesInBatchesAndKeepsEveryLineEmptyOnesIncluded) {
  LineEditor out;
  QPlainTextEdit log;
  QStatusBar status;
  out.setPlainText(QStringLiteral(".output."));
  WindowSinks sinks(&out, &log, &status);
  sinks.BeginOutput();
  EXPECT_EQ(out.toPlainText(), "");

  // An empty first line, handed over alone, must not be swallowed by the empty document.
  sinks.AddOut("");
  sinks.Flush();
  sinks.AddOut("G0,x");
  EXPECT_EQ(out.toPlainText(), "") << "nothing before the next flush";
  sinks.AddOut("");
  sinks.AddOut("# end");
  sinks.Flush();
  EXPECT_EQ(out.toPlainText(), "\nG0,x\n\n# end");
}

TEST(WindowSinks, StatusTextIsSetOnEveryCallAndEventsRunAtMostEvery30Ms) {
  LineEditor out;
  QPlainTextEdit log;
  QStatusBar status;
  WindowSinks sinks(&out, &log, &status);
  sinks.BeginOutput();
  int timer_runs = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++timer_runs; });
  timer.start(0);

  sinks.AddOut("first");
  sinks.ShowStatus(" @ 1");  // the first call lets events run, and hands the output over
  EXPECT_EQ(status.currentMessage(), " @ 1");
  EXPECT_EQ(out.toPlainText(), "first");
  const int after_first = timer_runs;
  EXPECT_GE(after_first, 1);
  sinks.AddOut("second");
  for (int i = 2; i < 1000; ++i) sinks.ShowStatus(" @ " + std::to_string(i));
  EXPECT_EQ(status.currentMessage(), " @ 999");
  // A thousand calls within a few milliseconds run the events at most a few times.
  EXPECT_LE(timer_runs - after_first, 3);
}

TEST(WindowSinks, ProgressShowsTheCurrentLineWheneverEventsRunAndAtFlush) {
  SetRegionalFormatForTesting(&kCommaThousands);
  LineEditor out;
  QPlainTextEdit log;
  QStatusBar status;
  WindowSinks sinks(&out, &log, &status);
  sinks.BeginOutput();
  sinks.Progress(0);  // events are due at the start: shown at once
  EXPECT_EQ(status.currentMessage(), " @    0");
  for (int line = 1; line < 12345; ++line) sinks.Progress(line);
  sinks.Flush();
  EXPECT_EQ(status.currentMessage(), " @ 12,344") << "the latest line, not a stale one";

  // A text shown after the last progress stays.
  sinks.Progress(20000);
  sinks.ShowStatus("Write output file x.gps");
  sinks.Flush();
  EXPECT_EQ(status.currentMessage(), "Write output file x.gps");
  SetRegionalFormatForTesting(nullptr);
}

}  // namespace
}  // namespace tamsel
