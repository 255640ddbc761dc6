// A pass over a whole text, its lines found as it goes, against the pass over a list of lines.
#include "engine/line_source.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../util/temp_folder.h"
#include "collecting_sinks.h"
#include "engine/gathered_output.h"
#include "engine/read_ahead_lines.h"
#include "engine/record_read_ahead.h"
#include "test_data.h"
#include "util/atomic_file.h"
#include "util/line_splitting.h"
#include "util/text_encoding.h"

namespace tamsel {
namespace {

using testing::CollectingSinks;
using testing::Options;

// Vectors derived from the rover positions: the statistics read, and lines only they read.
PassOptions Deriving() {
  PassOptions options = Options(false, false, true, false);
  options.derive_vectors = true;
  return options;
}

std::vector<std::string> PassOverList(std::string_view text, const PassOptions& options) {
  ConversionState state;
  CollectingSinks sinks;
  ProcessLines(SplitLines(text), options, state, sinks);
  return sinks.out;
}

std::vector<std::string> PassOverText(std::string_view text, const PassOptions& options, std::size_t* count) {
  ConversionState state;
  CollectingSinks sinks;
  TextLineSource source(text);
  ProcessLines(source, options, state, sinks);
  *count = source.count();
  return sinks.out;
}

// Short texts with every kind of line end, and the field samples, which run to thousands of
// lines: longer than one run of the text source.
std::vector<std::string> Texts() {
  std::vector<std::string> texts = {
      "",
      "\r\n",
      "MO,UN2\rLS,HR6.562\r\rGPS,PN7,LA1.0,LN2.0,EL3,--x\nG1,BP,PN7,DX1\r\n--Nor Min: 1 Max: 2",
      "BP,PN1,LA0.000000,LN0.000000,EL10.000,AG1.500,PA0.000\r\nGPS,PN2,LA0.000000,LN0.000000,EL12.000\r\n"
      "G1,BP1,PN2,DX3.501,DY0.002,DZ-0.001\r\n"};
  for (std::string_view name : testing::kFieldSamples) {
    texts.push_back(DecodeText(testing::ReadTestData(name), name).utf8);
  }
  return texts;
}

TEST(TextLineSource, PassOverTextEqualsPassOverItsLines) {
  const std::vector<std::string> texts = Texts();
  for (const PassOptions& options : {Options(true), Options(false, true, true, true)}) {
    for (const std::string& text : texts) {
      std::size_t count = 0;
      EXPECT_EQ(PassOverText(text, options, &count), PassOverList(text, options)) << text.substr(0, 60);
      EXPECT_EQ(count, CountLines(text));
    }
  }
}

// Output gathered in one text, which the pass then builds its lines in; handed on every few
// hundred bytes, so that the blocks end between lines all through a file.
class SmallBlocks : public GatheredOutput {
 public:
  SmallBlocks() : GatheredOutput(300) {}
  std::string Text() const { return handed_on_ + std::string(text()); }

 private:
  void HandOn(std::string& text) override {
    handed_on_ += text;
    text.clear();
  }
  std::string handed_on_;
};

// One pass with its output gathered; the lines handed to the sinks themselves, which must be
// none.
std::vector<std::string> GatheredPass(LineSource& source, const PassOptions& options, SmallBlocks& out) {
  ConversionState state;
  CollectingSinks sinks;
  ProcessLines(source, options, state, sinks, {&out});
  return sinks.out;
}

std::string JoinedWithCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(GatheredOutput, LinesBuiltInPlaceEqualLinesHandedOneByOne) {
  const std::vector<std::string> texts = Texts();
  for (const PassOptions& options :
       {Options(true), Options(false, true, true, true), Options(true, true, false, false), Deriving()}) {
    for (const std::string& text : texts) {
      const std::vector<std::string> expected = PassOverList(text, options);
      SmallBlocks out;
      TextLineSource source(text);
      EXPECT_TRUE(GatheredPass(source, options, out).empty());
      EXPECT_EQ(out.Text(), JoinedWithCrLf(expected)) << text.substr(0, 60);
      EXPECT_EQ(out.lines(), expected.size());
    }
  }
  // Listed lines that hold line breaks are split as before, into the same gathered text.
  const std::vector<std::string_view> lines = {"--Nor Min: 1\rMax: 2", "GPS,PN1\nX,LA0,LN0,EL0"};
  SmallBlocks out;
  ListLineSource source(lines);
  EXPECT_TRUE(GatheredPass(source, Options(false, false, true), out).empty());
  EXPECT_EQ(out.Text(),
            JoinedWithCrLf({"# Generated from /jobs/site1.rw5 at 21/08/2016 09:15:02",
                            "#  --Nor Min: 1",
                            "Max: 2",
                            "# GPS,PN1",
                            "X,LA0,LN0,EL0",
                            "# ***** V1",
                            "C 1",
                            "X '"}));
}

TEST(RecordReadAhead, RecordsReadAheadGiveTheSameOutput) {
  // Rover records and statistics read on the reading thread, in blocks small enough that
  // runs start and end all over a file, against the pass that reads every line itself; on
  // both datums, with and without the summary that reads the statistics.
  std::vector<std::string> texts = Texts();
  texts.push_back(
      "BP,PN1,LA13.0082,LN88.3140800,EL1476.2909,AG1.546,PA0.0701\n"
      "GPS,PN2,LA13.0093,LN-88.5437,EL1439.7,--a\n--Nor Min: 1.5  Max: 2.25\nGPS,PN3,LA91.5,LN271.25,EL-3,--b\n"
      "G1,BP1,PN3,DX1,DY2,DZ3\n--Nor Min: x Max: 'q'\n--Number of Satellites Avg: 29 Min: 28 Max: 30\nGPS,\n");
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  for (const Ellipsoid ellipsoid : {Ellipsoid::GRS80, Ellipsoid::WGS84}) {
    for (PassOptions options : {Options(true, true, true, true), Options(false, true, false, false), Deriving()}) {
      options.ellipsoid = ellipsoid;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string path = folder / ("job" + std::to_string(i) + ".rw5");
        WriteFileAtomically(path, texts[i]);
        RecordReadAhead read_ahead(options);
        StreamedLines streamed(path, 2048, &read_ahead);
        StreamedLineSource source(streamed);
        ConversionState state;
        CollectingSinks sinks;
        ProcessLines(source, options, state, sinks);
        EXPECT_EQ(sinks.out, PassOverList(texts[i], options)) << texts[i].substr(0, 60);
      }
    }
  }
}

// Lines held in a list, as an editor holds them.
class ListHeldLines : public HeldLines {
 public:
  explicit ListHeldLines(const std::vector<std::string_view>& lines) : lines_(lines) {}
  std::size_t count() const override { return lines_.size(); }
  void Get(std::size_t from, std::span<std::string_view> out) const override {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = lines_[from + i];
  }

 private:
  const std::vector<std::string_view>& lines_;
};

// Work that fails on its third run.
class FailingWork : public BlockWork {
 public:
  void Prepare(std::span<const std::string_view>, std::any&) override {
    if (++runs_ == 3) throw std::runtime_error("no memory left");
  }

 private:
  int runs_ = 0;
};

TEST(ReadAheadLineSource, GivesTheLinesAndTheirRecordsAsTheListPassReadsThem) {
  const std::vector<std::string> texts = Texts();
  for (const PassOptions& options : {Options(true), Options(false, true, true, true), Deriving()}) {
    for (const std::string& text : texts) {
      const std::vector<std::string_view> lines = SplitLines(text);
      const ListHeldLines held(lines);
      RecordReadAhead read_ahead(options);
      for (BlockWork* work : {static_cast<BlockWork*>(&read_ahead), static_cast<BlockWork*>(nullptr)}) {
        ReadAheadLineSource source(held, work);
        ConversionState state;
        CollectingSinks sinks;
        ProcessLines(source, options, state, sinks);
        EXPECT_EQ(sinks.out, PassOverList(text, options)) << text.substr(0, 60);
        EXPECT_EQ(source.given(), lines.size());
      }
    }
  }
}

TEST(ReadAheadLineSource, FailedWorkEndsThePassWithItsErrorAndAnUnfinishedSourceStops) {
  std::vector<std::string> storage(20000, "--Nor Min: 1 Max: 2");
  const std::vector<std::string_view> lines(storage.begin(), storage.end());
  const ListHeldLines held(lines);
  {
    FailingWork work;
    ReadAheadLineSource source(held, &work);
    std::size_t given = 0;
    EXPECT_THROW(
        {
          for (std::span<const std::string_view> run = source.NextLines(); !run.empty(); run = source.NextLines()) {
            given += run.size();
          }
        },
        std::runtime_error);
    EXPECT_GT(given, 0u);  // the runs before the failure were given
    EXPECT_LT(given, lines.size());
  }
  // Left after its first run: ending it does not wait for lines nobody takes.
  ReadAheadLineSource source(held, nullptr);
  EXPECT_FALSE(source.NextLines().empty());
}

TEST(ListLineSource, LineBreaksInsideListedLinesStillEndOutputLines) {
  // The window's lines come from its editor, not from the file splitter.
  const std::vector<std::string_view> lines = {"--Nor Min: 1\rMax: 2", "GPS,PN1\nX,LA0,LN0,EL0"};
  ConversionState state;
  CollectingSinks sinks;
  ProcessLines(lines, Options(false, false, true), state, sinks);
  EXPECT_EQ(sinks.out,
            (std::vector<std::string>{"# Generated from /jobs/site1.rw5 at 21/08/2016 09:15:02",
                                      "#  --Nor Min: 1",
                                      "Max: 2",
                                      "# GPS,PN1",
                                      "X,LA0,LN0,EL0",
                                      "# ***** V1",
                                      "C 1",
                                      "X '"}));
}

}  // namespace
}  // namespace tamsel
