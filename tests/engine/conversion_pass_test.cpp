// The pass over vector records: header, G0 to G3, the comment echo, progress and the log.
#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "collecting_sinks.h"
#include "geodesy/ellipsoid.h"
#include "util/numbers.h"

namespace tamsel {
namespace {

using testing::CollectingSinks;
using testing::Convert;
using testing::Options;
using Lines = std::vector<std::string>;

// Feeds short lists of records through a whole pass and compares the exact output lines, the log,
// the progress texts and the state left behind. The worked example holds a base, a rover, one
// vector that joins them, one that goes to an unread point, and a statistics comment; several
// tests reuse all or part of it. Output indices in the tests count from the header: without the
// weight line, out[0] is the "Generated from" line and the records' own lines start at out[1].
const Lines kWorkedExample = {
    "BP,PN1,LA0.000000,LN0.000000,EL10.000,AG1.500,PA0.000",
    "GPS,PN2,LA0.000000,LN0.000000,EL12.000,--Shot two",
    "G0,A1,2014-01-02 10:00:00",
    "G1,BP1,PN2,DX3.501,DY0.002,DZ-0.001",
    "G2,VX0.000001,VY0.000002,VZ0.000003",
    "G3,XY0.0000001,XZ0.0000002,YZ0.0000003",
    "G1,BP1,PN9,DX5.0,DY6.0,DZ7.0",
    "--Nor Min: 0.001 Max: 0.004",
};

// The first vector is written from the station positions, not from its DX, DY and DZ. At latitude
// and longitude zero, up is the X axis, so dX is 12.000 - (10.000 - 1.500) = 3.50000 where the
// record has 3.501, and dY and dZ are zero. Point 9 has no rover record, so the second vector
// keeps its own figures. The closing comment is absent because statistics are not kept.
const Lines kWorkedOutput = {
    ".GPS WEIGHT COVARIANCE",
    "# Generated from /jobs/site1.rw5 at 21/08/2016 09:15:02",
    "# GPS,PN2,LA0.000000,LN0.000000,EL12.000,--Shot two",
    "# ***** V1",
    "C 2 'Shot two",
    "G0 'V1 A1 2014 01 02 10:00:00",
    "# PC to PC > G1 1-2 3.501 0.002 -0.001",
    "# GRP to GRP:",
    "G1 1-2 3.50000 0.00000 0.00000",
    "G2 0.000001 0.000002 0.000003",
    "G3 0.0000001 0.0000002 0.0000003",
    "# PC to PC:",
    "G1 1-9 5.0 6.0 7.0",
};

TEST(ConversionPass, EmptyInputGivesTheHeaderOnly) {
  ConversionState state;
  EXPECT_EQ(Convert({}, Options(true), state),
            (Lines{".GPS WEIGHT COVARIANCE", "# Generated from /jobs/site1.rw5 at 21/08/2016 09:15:02"}));
  EXPECT_EQ(Convert({}, Options(false), state), (Lines{"# Generated from /jobs/site1.rw5 at 21/08/2016 09:15:02"}));
}

TEST(ConversionPass, VectorRecordsWithoutStationsAreCopied) {
  ConversionState state;
  // Leaves out the base and rover records, so even the vector from 1 to 2 has no stations to join
  // and keeps its recorded 3.501.
  const Lines input(kWorkedExample.begin() + 2, kWorkedExample.end());
  EXPECT_EQ(Convert(input, Options(true), state),
            (Lines{".GPS WEIGHT COVARIANCE",
                   "# Generated from /jobs/site1.rw5 at 21/08/2016 09:15:02",
                   "G0 'V1 A1 2014 01 02 10:00:00",
                   "# PC to PC:",
                   "G1 1-2 3.501 0.002 -0.001",
                   "G2 0.000001 0.000002 0.000003",
                   "G3 0.0000001 0.0000002 0.0000003",
                   "# PC to PC:",
                   "G1 1-9 5.0 6.0 7.0"}));
}

// Both ellipsoids must give identical lines here: they share the semi-major axis and differ only
// in flattening, which has no effect on a position at latitude zero.
class WorkedExampleOnBothDatums : public ::testing::TestWithParam<Ellipsoid> {
 protected:
  PassOptions On(PassOptions options) const {
    options.ellipsoid = GetParam();
    return options;
  }
};

TEST_P(WorkedExampleOnBothDatums, GivesItsThirteenLines) {
  ConversionState state;
  EXPECT_EQ(Convert(kWorkedExample, On(Options(true)), state), kWorkedOutput);
}

TEST_P(WorkedExampleOnBothDatums, EchoesCommentsWhenStatsAreKept) {
  ConversionState state;
  Lines expected = kWorkedOutput;
  expected.push_back("#  --Nor Min: 0.001 Max: 0.004");
  EXPECT_EQ(Convert(kWorkedExample, On(Options(true, false, true)), state), expected);
}

INSTANTIATE_TEST_SUITE_P(Datums, WorkedExampleOnBothDatums, ::testing::Values(Ellipsoid::GRS80, Ellipsoid::WGS84));

TEST(ConversionPass, StationsAreDerivedOnTheEllipsoidOfTheOptions) {
  // The worked point of the ellipsoids (40°30' N, 111°15' W, 1500 m): its phase centre's ECEF X
  // differs in the last digits.
  const Lines input = {"BP,PN1,LA40.3000,LN-111.1500,EL1500,AG1.5,PA0.062", "GPS,PN2,LA40.3000,LN-111.1500,EL1500"};
  for (const auto& [ellipsoid, x] :
       {std::pair{Ellipsoid::GRS80, "-1760715.181706"}, std::pair{Ellipsoid::WGS84, "-1760715.181693"}}) {
    // Debug output is on because the ECEF lines compared below belong to it.
    PassOptions options = Options(false, true);
    options.ellipsoid = ellipsoid;
    ConversionState state;
    const Lines out = Convert(input, options, state);
    const std::string pc = std::string("#        PC ECEF X ") + x + "  Y ";
    // Base and rover have the same position, so the line is expected twice. The prefix stops at
    // the Y, so X alone is compared; the two ellipsoids differ there by 0.000013, which shows only
    // with all six decimals.
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [&](const std::string& line) { return line.starts_with(pc); }), 2)
        << x;
  }
}

TEST(ConversionPass, RoverDebugBlockEndsWithTheGroundMarkDifferences) {
  ConversionState state;
  const Lines out = Convert({kWorkedExample[0], kWorkedExample[1]}, Options(false, true), state);
  const auto dx = std::find(out.begin(), out.end(), "#  dX 3.500000  dY 0.000000  dZ 0.000000");
  // Stops the test if the line is absent, since the steps to its neighbours below would otherwise
  // start from the end iterator.
  ASSERT_NE(dx, out.end());
  EXPECT_EQ(*(dx + 1), "# GPS,PN2,LA0.000000,LN0.000000,EL12.000,--Shot two");
  EXPECT_EQ(*(dx - 9), "# ROVER");
  EXPECT_EQ(*(dx - 8), "# ID '2'");
  EXPECT_EQ(out[1], "#");
  EXPECT_EQ(out[2], "#");
  EXPECT_EQ(out[3], "# BASE");
  EXPECT_EQ(out[4], "# ID '1'");
}

TEST(ConversionPass, VectorHeaderNeedsThreeFields) {
  ConversionState state;
  CollectingSinks sinks;
  // The filler puts the short G0 at index 1233. The log counts lines from zero, so it names 1,233
  // and not 1,234, and the number is large enough to show the grouping.
  std::vector<std::string> input(1233, "--filler");
  input.push_back("G0,A1");
  input.push_back("G0,A1,B-2,C");
  const Lines out = Convert(input, Options(false), state, &sinks);
  // The "-" inside a field becomes a blank, and the fourth field is not written.
  EXPECT_EQ(out.back(), "G0 'V1 A1 B 2");
  EXPECT_EQ(out.size(), 2u);
  ASSERT_EQ(sinks.log.size(), 1u);
  EXPECT_EQ(sinks.log[0], "Ignoring G0; too few tokens on line " + IntToGrouped(1233));
}

TEST(ConversionPass, MissingFieldsLeaveEmptyPiecesBetweenBlanks) {
  ConversionState state;
  const Lines out = Convert({"G2,VX1", "G3,", "G1,DX1"}, Options(false), state);
  // Three values are always joined by single blanks, so two missing ones leave two blanks at the
  // end of the line.
  EXPECT_EQ(out[1], "G2 1  ");
  EXPECT_EQ(out[2], "G3   ");
  EXPECT_EQ(out[4], "G1 - 1  ");
}

TEST(ConversionPass, IdentifiersCompareWithCase) {
  ConversionState state;
  const Lines out =
      Convert({"BP,PN1,LA0,LN0,EL0", "GPS,PNPT1,LA0,LN0,EL0", "G1,BP1,PNpt1,DX1,DY2,DZ3"}, Options(false), state);
  // The vector names pt1 while the rover is PT1, so they do not join and the vector is copied with
  // its own figures.
  EXPECT_EQ(out[out.size() - 2], "# PC to PC:");
  EXPECT_EQ(out.back(), "G1 1-pt1 1 2 3");
}

TEST(ConversionPass, EachPassStartsFromTheProgramStartState) {
  // A vector before its station records is copied, in the first pass and in every pass
  // after it, however the previous pass ended; so is one without identifiers.
  const Lines input = {"G1,BP1,PN2,DX3.501,DY0.002,DZ-0.001",
                       "G1,DX1,DY1,DZ1",
                       kWorkedExample[0],
                       kWorkedExample[1],
                       "MO,UN2",
                       "LS,HR1.0"};
  ConversionState state;
  const Lines first = Convert(input, Options(false), state);
  EXPECT_EQ(first[1], "# PC to PC:");
  EXPECT_EQ(first[2], "G1 1-2 3.501 0.002 -0.001");
  // Missing identifiers must not count as a match with stations that have not been read yet.
  EXPECT_EQ(first[4], "G1 - 1 1 1");
  EXPECT_EQ(state.Rover.PID, "2");  // left for the height calculator
  EXPECT_EQ(state.HeightUnit, 'F');
  // The state still holds rover 2 and the unit 'F' from the first pass. Were the stations carried
  // over, the opening vector from 1 to 2 would join them and be written ground mark to ground mark
  // instead of copied.
  EXPECT_EQ(Convert(input, Options(false), state), first);

  // A file without a units record reads its rod heights as metres, whatever came before.
  Convert({"LS,HR1.0"}, Options(false), state);
  EXPECT_EQ(state.Rover.HR, 1.0L);
}

TEST(ConversionPass, CommentTakenByAHandlerIsStillEchoedAfterItsLines) {
  ConversionState state;
  const std::string antenna = "--Antenna Type: [ANT1 NONE],RA0.0000m,L10.0625m";
  const Lines out = Convert({antenna}, Options(false, true, true), state);
  // The header, four lines from the handler at indices 1 to 4, then the echoed comment last.
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[1], "#");
  EXPECT_EQ(out[5], "#  " + antenna);
}

TEST(ConversionPass, ShowsProgressForEveryLine) {
  ConversionState state;
  CollectingSinks sinks;
  // With 1001 lines the last index is 1000, the first that needs grouping; the lines are of no
  // known kind and still count.
  Convert(Lines(1001, "x"), Options(false), state, &sinks);
  ASSERT_EQ(sinks.status.size(), 1001u);
  EXPECT_EQ(sinks.status[0], " @    0");
  EXPECT_EQ(sinks.status[1000], " @ " + IntToGrouped(1000));
}

TEST(ConversionPass, RecordKindsAreCaseSensitiveAndMustStartTheLine) {
  ConversionState state;
  const Lines out = Convert({"gps,PN1", " G2,VX1", "G2VX1", "BP", "--", "---Nor Min: 1 Max: 2"}, Options(false), state);
  // The header alone remains, so none of the six lines wrote anything: wrong case, a leading
  // blank, no comma after the kind, a kind without fields, an empty comment and a third dash.
  EXPECT_EQ(out.size(), 1u);
}

}  // namespace
}  // namespace tamsel
