// Real field files: each converts with every option on, and every vector that joins the
// base and rover read before it is written ground mark to ground mark.
#include <optional>

#include <gtest/gtest.h>

#include "cli/convert_file.h"
#include "engine/field_index.h"
#include "test_data.h"
#include "util/text_file.h"

namespace tamsel {
namespace {

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// Vectors whose BP and PN name the base and rover records read before them.
std::size_t JoiningVectors(const std::vector<std::string_view>& lines) {
  std::optional<std::string> base;
  std::optional<std::string> rover;
  std::size_t count = 0;
  for (std::string_view line : lines) {
    const FieldIndex fields(line);
    if (line.rfind("BP,", 0) == 0) base = fields.Get("PN");
    if (line.rfind("GPS,", 0) == 0) rover = fields.Get("PN");
    if (line.rfind("G1,", 0) == 0 && base && rover && fields.Get("BP") == *base && fields.Get("PN") == *rover) {
      ++count;
    }
  }
  return count;
}

TEST(Samples, ConvertWithEveryOptionAndGroundMarkVectors) {
  ConvertOptions options;
  options.debug = options.keep_stats = options.summary = true;
  for (std::string_view name : testing::kFieldSamples) {
    SCOPED_TRACE(name);
    const std::string file = testing::TestDataPath(name);
    std::vector<std::string> log;
    ConvertReport report;
    report.log = [&log](std::string_view line) { log.emplace_back(line); };
    const ConvertResult result = ConvertFile(file, options, report, OutputTo::kCaller);
    const DecodedText input = DecodeText(ReadFileBytes(file), file);
    const auto lines = SplitLines(input.utf8);
    EXPECT_EQ(result.input_lines, lines.size());
    const std::string output = DecodeText(result.output_bytes).utf8;
    EXPECT_EQ(Count(output, "# GRP to GRP:\r\n"), JoiningVectors(lines));
    EXPECT_EQ(Count(output, "# ***** V"), Count(input.utf8, "\nGPS,") + (input.utf8.rfind("GPS,", 0) == 0 ? 1 : 0));
    EXPECT_EQ(result.output_lines, Count(output, "\r\n"));
  }
}

}  // namespace
}  // namespace tamsel
