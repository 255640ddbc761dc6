// Where each derived vector's precision came from, as the report's text and JSON name it.
#include "engine/quality/derived_precisions.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "collecting_sinks.h"
#include "engine/line_source.h"
#include "engine/quality/collector.h"
#include "engine/quality/report_json.h"
#include "engine/quality/report_text.h"
#include "test_data.h"
#include "util/text_file.h"

namespace tamsel {
namespace {

QualityReport DerivedReportOf(std::string_view sample) {
  const DecodedText text = DecodeText(testing::ReadTestData(sample), sample);
  QualityCollector collector(std::string{sample});
  PassOptions options = testing::Options(true);
  options.derive_vectors = true;
  options.quality = &collector;
  ConversionState state;
  testing::CollectingSinks sinks;
  TextLineSource lines(text.utf8);
  ProcessLines(lines, options, state, sinks);
  return collector.Finish();
}

// survx4's first rover: NRMS and ERMS averages with a VSDV and no VSIG, in the report's
// table and its JSON with their lines.
TEST(DerivedPrecisions, TheLinesEachCameFromInTheReport) {
  const QualityReport r = DerivedReportOf("survx4-argentina-crlf.rw5");
  // 555 derived, less the four whose names the adjustment program cannot read, written as comments.
  ASSERT_EQ(r.derived_precisions.size(), 551u);
  const DerivedPrecision& first = r.derived_precisions.front();
  EXPECT_EQ(first.line, 23);
  EXPECT_EQ(first.from, "0");
  EXPECT_EQ(first.to, "1");
  EXPECT_EQ(first.precision.source, PrecisionSource::kNrmsErmsVsdv);
  EXPECT_EQ(first.precision.lines, (std::array<std::int64_t, 3>{36, 37, 39}));
  const std::string text = ReportText(r);
  EXPECT_NE(text.find("Precisions of the derived vectors"), std::string::npos);
  EXPECT_NE(text.find("\n   23  0     1         0.0031  0.0031  0.0060  nrms-erms-vsdv  36, 37, 39\n"),
            std::string::npos);
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(ReportJson(r));
  const nlohmann::ordered_json& entry = json["derived_precisions"][0];
  EXPECT_EQ(entry["source"], "nrms-erms-vsdv");
  EXPECT_EQ(entry["lines"], (std::vector<int>{36, 37, 39}));
  EXPECT_EQ(entry["line"], 23);
  EXPECT_DOUBLE_EQ(entry["up"].get<double>(), 0.006);  // the VSDV average as given
}

}  // namespace
}  // namespace tamsel
