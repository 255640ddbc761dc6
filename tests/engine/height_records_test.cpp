// Rover antenna heights and the height unit.
#include <gtest/gtest.h>

#include "collecting_sinks.h"

namespace tamsel {
namespace {

using testing::Convert;
using testing::Options;
using Lines = std::vector<std::string>;

// Needs at least one line in out: on an empty list begin() + 1 would already lie past the end.
Lines Body(Lines out) { return Lines(out.begin() + 1, out.end()); }  // without the header

TEST(HeightRecords, WorkedExampleWithDebug) {
  ConversionState state;
  const Lines out = Body(Convert({"MO,UN1",
                                  "--Antenna Type: [ANT1 NONE],RA0.0000m,L10.0625m",
                                  "--Entered Rover HR: 2.0000 m, Vertical",
                                  "LS,HR2.1250"},
                                 Options(false, true),
                                 state));
  EXPECT_EQ(out,
            (Lines{
                "#",
                "# MO,UN1",
                "#> MO sets units to M",
                "#",
                "# --Antenna Type: [ANT1 NONE],RA0.0000m,L10.0625m",
                "#> Rover L1 Offset from '--Antenna...' record: 0.06250 meters.",
                "#               HR 0.06250  HI 0.00000  L1 0.06250",
                "#",
                "# --Entered Rover HR: 2.0000 m, Vertical",
                "#> Rover HI: 2.000000 meters.",
                "#               HR 0.06250  HI 2.00000  L1 0.06250",
                "#> Rover HR: 2.062500 meters.",
                "#               HR 2.06250  HI 2.00000  L1 0.06250",
                "#",
                "# LS,HR2.1250",
                "#> LS record sets Rover HR to 2.125000 meters.",
                "#               HR 2.12500  HI 2.00000  L1 0.06250",
                "#> Derive Rover L1: 0.062500 meters.",
                "#               HR 2.12500  HI 2.06250  L1 0.06250",
            }));
  // 2.125 has an exact binary form, so plain equality needs no tolerance.
  EXPECT_EQ(state.Rover.HR, 2.125L);
}

TEST(HeightRecords, WriteNothingWithoutDebugButTheEcho) {
  ConversionState state;
  const Lines input = {"MO,UN1",
                       "--Antenna Type: [ANT1 NONE],RA0.0000m,L10.0625m",
                       "--Entered Rover HR: 2.0000 m, Vertical",
                       "LS,HR2.1250"};
  EXPECT_TRUE(Body(Convert(input, Options(false), state)).empty());
  // With the third option on, only the two "--" lines are echoed, unchanged after their prefix;
  // the MO and LS records still leave nothing.
  EXPECT_EQ(Body(Convert(input, Options(false, false, true), state)), (Lines{"#  " + input[1], "#  " + input[2]}));
}

struct UnitCase {
  const char* units;
  real metres;
};

class RodHeightUnits : public ::testing::TestWithParam<UnitCase> {};

TEST_P(RodHeightUnits, ConvertTheRodHeight) {
  ConversionState state;
  Lines input;
  // Text without characters adds no MO record, so the height is read in the unit a fresh state
  // starts with.
  if (*GetParam().units) input.push_back(GetParam().units);
  input.push_back("LS,HR6.562");
  Convert(input, Options(false), state);
  // Compared exactly: the two feet give about 2.000102 and 2.000098 m here, a gap that a loose
  // tolerance would hide.
  EXPECT_EQ(state.Rover.HR, GetParam().metres);
}

// The expected values multiply before dividing, as another order could round the last bit
// differently and fail the exact comparison.
INSTANTIATE_TEST_SUITE_P(Cases, RodHeightUnits,
                         ::testing::Values(UnitCase{"MO,UN2", 6.562L * 1200 / 3937},
                                           UnitCase{"MO,UN0", 6.562L * 0.3048L}, UnitCase{"MO,UN1", 6.562L},
                                           UnitCase{"", 6.562L}, UnitCase{"MO,UN01", 6.562L},
                                           UnitCase{"MO,AD0,UN2,SF1.0", 6.562L * 1200 / 3937}));

TEST(HeightRecords, UnknownUnitLeavesTheUnitAndStillWritesItsNotes) {
  ConversionState state;
  const Lines out = Body(Convert({"MO,UN2", "MO,UN5"}, Options(false, true), state));
  EXPECT_EQ(state.HeightUnit, 'F');
  // Skips the three lines that the first MO record wrote, leaving those of UN5, whose note repeats
  // the F kept from UN2.
  EXPECT_EQ(Lines(out.begin() + 3, out.end()), (Lines{"#", "# MO,UN5", "#> MO sets units to F"}));

  ConversionState fresh;
  EXPECT_EQ(Body(Convert({"MO,UN"}, Options(false, true), fresh)).back(), "#> MO sets units to ");
}

TEST(HeightRecords, AntennaLineWithoutL1SetsL1ToZero) {
  ConversionState state;
  Convert({"--Entered Rover HR: 2.0 m",
           "--Antenna Type: [ANT1 NONE],RA0.0000m,L10.0625m",
           "--Antenna Type: [ANT2 NONE],RA0.0000m"},
          Options(false),
          state);
  EXPECT_EQ(state.Rover.L1, 0.0L);
  // HR is worked out again when L1 drops to zero: HI 2.0 + 0 = 2.0.
  EXPECT_EQ(state.Rover.HR, 2.0L);
}

// At latitude and longitude zero, up is the X axis. The marks lie at 10 - 1.5 = 8.5 and 12 - 2 =
// 10, hence DX 1.5; using the later height of 5 would give 7 - 8.5 = -1.5.
TEST(HeightRecords, HeightAfterTheRoverDoesNotMoveItsGroundMark) {
  const Lines base = {
      "BP,PN1,LA0.000000,LN0.000000,EL10.000,AG1.500,PA0.000", "LS,HR2.0", "GPS,PN2,LA0.000000,LN0.000000,EL12.000"};
  Lines with_later_height = base;
  with_later_height.push_back("LS,HR5.0");
  with_later_height.push_back("G1,BP1,PN2,DX1,DY1,DZ1");
  Lines without = base;
  without.push_back("G1,BP1,PN2,DX1,DY1,DZ1");
  ConversionState state;
  const Lines a = Convert(with_later_height, Options(false), state);
  const Lines b = Convert(without, Options(false), state);
  EXPECT_EQ(a.back(), "G1 1-2 1.50000 0.00000 0.00000");
  EXPECT_EQ(a.back(), b.back());
}

}  // namespace
}  // namespace tamsel
