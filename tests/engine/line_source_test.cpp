// A pass over a whole text, its lines found as it goes, against the pass over a list of lines.
#include "engine/line_source.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collecting_sinks.h"
#include "util/text_file.h"

namespace tamsel {
namespace {

using testing::CollectingSinks;
using testing::Options;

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
  const char* folder = std::getenv("TAMSEL_SAMPLES");
  if (folder == nullptr || !std::filesystem::is_directory(folder)) return texts;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".rw5") texts.push_back(DecodeText(ReadFileBytes(entry.path().string())).utf8);
  }
  return texts;
}

TEST(TextLineSource, PassOverTextEqualsPassOverItsLines) {
  const std::vector<std::string> texts = Texts();
  ASSERT_GT(texts.size(), 8u) << "the samples folder (TAMSEL_SAMPLES) is needed";
  for (const PassOptions& options : {Options(true), Options(false, true, true, true)}) {
    for (const std::string& text : texts) {
      std::size_t count = 0;
      EXPECT_EQ(PassOverText(text, options, &count), PassOverList(text, options)) << text.substr(0, 60);
      EXPECT_EQ(count, CountLines(text));
    }
  }
}

TEST(ListLineSource, LineBreaksInsideListedLinesStillEndOutputLines) {
  // The window's lines come from its editor, not from the file splitter.
  const std::vector<std::string_view> lines = {"--Nor Min: 1\rMax: 2", "GPS,PN1\nX,LA0,LN0,EL0"};
  ConversionState state;
  CollectingSinks sinks;
  ProcessLines(lines, Options(false, false, true), state, sinks);
  EXPECT_EQ(sinks.out, (std::vector<std::string>{"# Generated from /jobs/site1.rw5 at 21/08/2016 09:15:02",
                                                 "#  --Nor Min: 1", "Max: 2", "# GPS,PN1", "X,LA0,LN0,EL0",
                                                 "# ***** V1", "C 1", "X '"}));
}

}  // namespace
}  // namespace tamsel
