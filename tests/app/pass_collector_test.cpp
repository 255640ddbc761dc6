// What a pass on a worker thread hands the window: every output line, empty ones included,
// the log lines in order, and the line reached.
#include "app/pass_collector.h"

#include <gtest/gtest.h>

#include "app/line_editor.h"
#include "engine/process_lines.h"

namespace tamsel {
namespace {

TEST(PassCollector, KeepsEveryOutputLineAndTheLogInOrder) {
  PassCollector collector;
  EXPECT_EQ(collector.reached(), -1);
  collector.AddOut("");  // an empty first line must not vanish
  collector.AddOut("G0,x");
  collector.AddLog("first");
  collector.AddOut("");
  collector.AddOut("# end");
  collector.AddLog("second");
  collector.Progress(4096);
  EXPECT_EQ(collector.reached(), 4096);
  EXPECT_EQ(collector.TakeLog(), (std::vector<std::string>{"first", "second"}));
  LineEditor editor;
  editor.setUtf8Text(collector.TakeOutput());
  EXPECT_EQ(editor.toPlainText(), "\nG0,x\n\n# end");
  EXPECT_EQ(editor.fileLineCount(), 4);
}

TEST(PassCollector, ReportsTheLineReachedEveryIntervalTheWindowAsksFor) {
  PassCollector collector;
  PassOptions options;
  options.input_name = "x.rw5";
  const std::vector<std::string_view> lines(1000, "G2,VX1,VY2,VZ3");
  ConversionState state;
  ProcessLines(lines, options, state, collector, {nullptr, PassCollector::kProgressEvery});
  EXPECT_EQ(collector.reached(), 960);  // every 64 lines
}

}  // namespace
}  // namespace tamsel
