// The converter's --datum on the mid-latitude fixture, against figures worked out with
// GeographicLib: an ignored or misread --datum shows in the debug lines.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mid_latitude_reference.h"
#include "run_process.h"

namespace tamsel {
namespace {

using testing::MidLatitudeLines;
using testing::MidLatitudeReference;
using testing::RunProcess;
using Lines = std::vector<std::string>;

// The output lines of the converter on the fixture with debug information and the options given.
Lines ConvertFixture(std::vector<std::string> options) {
  const std::string input = std::string(std::getenv("TAMSEL_TEST_DATA")) + "/mid-latitude.rw5";
  options.insert(options.begin(), {"--stdout", "--debug"});
  options.push_back(input);
  const auto result = RunProcess(std::getenv("TAMSEL_CONVERT"), options, {"SOURCE_DATE_EPOCH=1471770902", "TZ=UTC"});
  EXPECT_EQ(result.status, 0) << result.err;
  Lines lines;
  for (std::size_t from = 0; from < result.out.size();) {
    const std::size_t end = result.out.find("\r\n", from);
    if (end == std::string::npos) break;
    lines.push_back(result.out.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

// The lines a pass writes in which the ellipsoid shows, in the order it writes them.
Lines ExpectedLines(const MidLatitudeLines& reference) {
  return {reference.base_pc,
          reference.base_grp,
          reference.rover_pc,
          reference.rover_grp,
          reference.deltas,
          reference.vector};
}

Lines LinesOfTheSameKinds(const Lines& out) {
  Lines kept;
  for (const std::string& line : out) {
    if (line.find(" ECEF X ") != std::string::npos || line.starts_with("#  dX ") || line.starts_with("G1 1-2 ")) {
      kept.push_back(line);
    }
  }
  return kept;
}

TEST(ConverterDatum, Grs80AndWgs84GiveTheReferenceFigures) {
  const MidLatitudeLines grs80 = MidLatitudeReference(0);
  const MidLatitudeLines wgs84 = MidLatitudeReference(1);
  ASSERT_TRUE(grs80.unambiguous && wgs84.unambiguous);
  ASSERT_NE(grs80.base_grp, wgs84.base_grp);

  EXPECT_EQ(LinesOfTheSameKinds(ConvertFixture({"--datum", "grs80"})), ExpectedLines(grs80));
  EXPECT_EQ(LinesOfTheSameKinds(ConvertFixture({"--datum", "wgs84"})), ExpectedLines(wgs84));
  // WGS84 is the default.
  EXPECT_EQ(LinesOfTheSameKinds(ConvertFixture({})), ExpectedLines(wgs84));
}

}  // namespace
}  // namespace tamsel
