// How the pass delivers its lines: handed over one by one or built in place in a gathered
// text, the same lines either way, and a failure to take them ends the pass with its error.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collecting_sinks.h"
#include "engine/gathered_output.h"
#include "engine/line_source.h"

namespace tamsel {
namespace {

using testing::CollectingSinks;
using testing::Options;
using Lines = std::vector<std::string>;

Lines SplitCrLf(std::string_view text) {
  Lines lines;
  for (std::size_t end; (end = text.find("\r\n")) != std::string_view::npos; text.remove_prefix(end + 2)) {
    lines.emplace_back(text.substr(0, end));
  }
  EXPECT_TRUE(text.empty()) << "the last line lacks its CR LF";
  return lines;
}

TEST(PassOutput, AFileNameWithLineBreaksGivesTheSameLinesHandedOverOrGathered) {
  // The name is no input line: even lines built in place are split at its breaks.
  PassOptions options = Options(true, true);
  options.input_name = "/jobs/a\nb\r\nc\rd.rw5";
  const std::string text = "BP,PN1,LA0,LN0,EL10,AG1.5,PA0\r\nGPS,PN2,LA0,LN0,EL12\r\n";
  const Lines expected_head = {
      ".GPS WEIGHT COVARIANCE", "# Generated from /jobs/a", "b", "c", "d.rw5 at 21/08/2016 09:15:02"};

  ConversionState state;
  CollectingSinks handed_over;
  TextLineSource by_line(text);
  ProcessLines(by_line, options, state, handed_over);
  ASSERT_GT(handed_over.out.size(), expected_head.size());
  EXPECT_EQ(Lines(handed_over.out.begin(), handed_over.out.begin() + 5), expected_head);

  CollectingSinks none;
  GatheredOutput gathered;
  TextLineSource in_place(text);
  ProcessLines(in_place, options, state, none, {&gathered});
  EXPECT_TRUE(none.out.empty());
  EXPECT_EQ(SplitCrLf(gathered.text()), handed_over.out);
  EXPECT_EQ(gathered.lines(), handed_over.out.size());
}

// Takes a few lines, then fails as a full disk or a closed window would.
class FailingSinks : public CollectingSinks {
 public:
  void AddOut(std::string_view line) override {
    if (out.size() == 3) throw std::runtime_error("no room left");
    CollectingSinks::AddOut(line);
  }
};

class FailingBlocks : public GatheredOutput {
 public:
  FailingBlocks() : GatheredOutput(64) {}

 private:
  void HandOn(std::string&) override { throw std::runtime_error("no room left"); }
};

TEST(PassOutput, AFailureToTakeALineEndsThePassWithItsError) {
  const std::vector<std::string_view> lines(50, "G2,VX1,VY2,VZ3");
  ConversionState state;
  FailingSinks sinks;
  EXPECT_THROW(ProcessLines(lines, Options(false), state, sinks), std::runtime_error);
  EXPECT_EQ(sinks.out.size(), 3u);

  const std::string text(std::string(1000, '\n') + "G2,VX1,VY2,VZ3\nG3,XY1\n");
  CollectingSinks log;
  FailingBlocks blocks;
  TextLineSource source(text);
  EXPECT_THROW(ProcessLines(source, Options(false, true, true, true), state, log, {&blocks}), std::runtime_error);
}

}  // namespace
}  // namespace tamsel
