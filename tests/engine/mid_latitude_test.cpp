// The mid-latitude fixture through the pass on both ellipsoids, against figures worked out
// with GeographicLib: a pass that used the wrong ellipsoid would show in the debug lines.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collecting_sinks.h"
#include "geodesy/ellipsoid.h"
#include "mid_latitude_reference.h"
#include "util/text_file.h"

namespace tamsel {
namespace {

using testing::MidLatitudeLines;
using testing::MidLatitudeReference;
using Lines = std::vector<std::string>;

// The fixture converted with debug information on the ellipsoid given (0 GRS80, 1 WGS84).
Lines ConvertFixture(int datum) {
  const DecodedText text =
      DecodeText(ReadFileBytes(std::string(std::getenv("TAMSEL_TEST_DATA")) + "/mid-latitude.rw5"));
  const std::vector<std::string_view> views = SplitLines(text.utf8);
  PassOptions options = testing::Options(true, true);
  options.ellipsoid = EllipsoidOfDatumIndex(datum);
  ConversionState state;
  return testing::Convert(Lines(views.begin(), views.end()), options, state);
}

// The lines following `head` in out, as many as count.
Lines After(const Lines& out, const std::string& head, std::size_t count) {
  const auto at = std::find(out.begin(), out.end(), head);
  if (at == out.end() || static_cast<std::size_t>(out.end() - at) <= count) return {};
  return Lines(at + 1, at + 1 + static_cast<std::ptrdiff_t>(count));
}

class MidLatitudeFixture : public ::testing::TestWithParam<int> {};

TEST_P(MidLatitudeFixture, DebugLinesAndVectorAgreeWithTheReference) {
  const MidLatitudeLines expected = MidLatitudeReference(GetParam());
  ASSERT_TRUE(expected.unambiguous);
  const Lines out = ConvertFixture(GetParam());

  // A point's description: ID, phase centre twice, its ECEF, heights, ground mark twice, its ECEF.
  const Lines base = After(out, "# BASE", 8);
  ASSERT_EQ(base.size(), 8u);
  EXPECT_EQ(base[3], expected.base_pc);
  EXPECT_EQ(base[7], expected.base_grp);
  const Lines rover = After(out, "# ROVER", 9);
  ASSERT_EQ(rover.size(), 9u);
  EXPECT_EQ(rover[3], expected.rover_pc);
  EXPECT_EQ(rover[7], expected.rover_grp);
  EXPECT_EQ(rover[8], expected.deltas);
  EXPECT_EQ(After(out, "# GRP to GRP:", 1), Lines{expected.vector});
}

INSTANTIATE_TEST_SUITE_P(Ellipsoids, MidLatitudeFixture, ::testing::Values(0, 1));

TEST(MidLatitudeFixture, TheEllipsoidsGiveOtherCoordinates) {
  const MidLatitudeLines grs80 = MidLatitudeReference(0);
  const MidLatitudeLines wgs84 = MidLatitudeReference(1);
  EXPECT_NE(grs80.base_pc, wgs84.base_pc);
  EXPECT_NE(grs80.base_grp, wgs84.base_grp);
  EXPECT_NE(grs80.rover_pc, wgs84.rover_pc);
  EXPECT_NE(grs80.rover_grp, wgs84.rover_grp);
  EXPECT_NE(ConvertFixture(0), ConvertFixture(1));
}

}  // namespace
}  // namespace tamsel
