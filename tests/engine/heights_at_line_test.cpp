// The heights in force at a line: what the height records above it set.
#include "engine/heights_at_line.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "test_data.h"
#include "util/line_splitting.h"

namespace tamsel {
namespace {

TEST(HeightsAtLine, AFieldFileAtARoverRecordHasTheAntennaAndTheEnteredHeightAbove) {
  const std::string text = testing::ReadTestData("survpc706-g0-g3-vectors.rw5");
  const std::vector<std::string_view> lines = SplitLines(text);
  ASSERT_GT(lines.size(), 41U);
  ASSERT_EQ(lines[40], "LS,HR2.0701");
  // The caret on line 41: the 40 lines above it count, the record on it does not.
  const HeightsInForce heights = HeightsAfterLines(std::span(lines).first(40));
  EXPECT_NEAR(heights.state.Rover.L1, 0.0701L, 1e-12L);
  EXPECT_NEAR(heights.state.Rover.HI, 2.0L, 1e-12L);
  EXPECT_NEAR(heights.state.Rover.HR, 2.0701L, 1e-12L);
  EXPECT_EQ(heights.state.HeightUnit, 'M');
  EXPECT_EQ(heights.l1_line, 32U);  // the rover's antenna, after the base's
  EXPECT_EQ(heights.hi_line, 40U);
  EXPECT_EQ(heights.unit_line, 2U);
  // Further down the file the heights are those of the records nearer the place, not the
  // end's.
  const HeightsInForce at_start = HeightsAfterLines(std::span(lines).first(14));
  EXPECT_EQ(at_start.l1_line, 0U);
  EXPECT_EQ(at_start.hi_line, 0U);
  EXPECT_EQ(at_start.state.Rover.L1, 0);
}

TEST(HeightsAtLine, EachRecordSetsItsHeightAndDerivesAnother) {
  struct Case {
    std::vector<std::string_view> lines;
    long double hr, hi, l1;
    char unit;
    std::size_t hr_line, hi_line, l1_line;
  };
  const Case cases[] = {
      {{}, 0, 0, 0, 0, 0, 0, 0},
      // A rod height in feet of a job in US survey feet: HR in metres, HI = HR - L1.
      {{"MO,AD0,UN2", "--Antenna Type: [A],L10.0625m", "LS,HR6.5617"},
       6.5617L * 1200 / 3937,
       6.5617L * 1200 / 3937 - 0.0625L,
       0.0625L,
       'F',
       3,
       3,
       2},
      // The entered height after the rod height wins; the antenna after it derives HR anew.
      {{"LS,HR2.5", "--Entered Rover HR: 1.8000 m, Vertical", "--Antenna Type: [B],L10.1000m"},
       1.9L,
       1.8L,
       0.1L,
       0,
       3,
       2,
       3},
      // A unit code left out keeps the unit; base records touch no rover height.
      {{"MO,UN1", "MO,AD0", "BP,PN0,AG1.8500,PA0.0701", "GPS,PN1,LA1,LN1,EL1"}, 0, 0, 0, 'M', 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.empty() ? std::string("no lines") : std::string(c.lines.back()));
    const HeightsInForce heights = HeightsAfterLines(c.lines);
    EXPECT_NEAR(heights.state.Rover.HR, c.hr, 1e-12L);
    EXPECT_NEAR(heights.state.Rover.HI, c.hi, 1e-12L);
    EXPECT_NEAR(heights.state.Rover.L1, c.l1, 1e-12L);
    EXPECT_EQ(heights.state.HeightUnit, c.unit);
    EXPECT_EQ(heights.hr_line, c.hr_line);
    EXPECT_EQ(heights.hi_line, c.hi_line);
    EXPECT_EQ(heights.l1_line, c.l1_line);
  }
}

}  // namespace
}  // namespace tamsel
