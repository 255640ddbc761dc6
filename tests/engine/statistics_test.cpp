// Occupation statistics and the rover summary.
#include "engine/statistics.h"

#include <gtest/gtest.h>

#include "collecting_sinks.h"

namespace tamsel {
namespace {

using testing::Convert;
using testing::Options;
using Lines = std::vector<std::string>;

// The satellite count line comes last on purpose, because reading it is what makes the summary
// block come out. The tests also rely on positions here: entry 0 is the north range, entry 1 the
// east range, and back() the satellite line.
const Lines kOccupation = {
    "--Nor Min: -0.0025 Max: 0.0035",
    "--Eas Min: -0.0040 Max: 0.0020",
    "--Elv Min: -0.0100 Max: 0.0150",
    "--Nor Avg: 0.0005 SD: 0.0012",
    "--Eas Avg: -0.0003 SD: 0.0011",
    "--Elv Avg: 0.0021 SD: 0.0045",
    "--NRMS Avg: 0.0060 SD: 0.0010 Min: 0.0050 Max: 0.0080",
    "--ERMS Avg: 0.0055 SD: 0.0009 Min: 0.0045 Max: 0.0070",
    "--VSIG Avg: 0.0110 SD: 0.0020 Min: 0.0090 Max: 0.0150",
    "--PDOP Avg: 1.6 Min: 1.4 Max: 1.9",
    "--Number of Satellites Avg: 11.5 Min: 10 Max: 13",
};

// Worked from kOccupation. Each range is Max minus Min: north 0.0035 + 0.0025 = 0.0060, east
// 0.0020 + 0.0040 = 0.0060, height 0.0150 + 0.0100 = 0.0250. The RMS column holds the averages of
// the NRMS, ERMS and VSIG lines. The 7 is the rover's PN, 1.90 the PDOP maximum and 10 the
// satellite minimum.
const Lines kSummary = {
    "#",
    "# Summary 7; Max PDOP 1.90; Min SV: 10",
    "# _     AVG        Range       StdDev         RMS",
    "# N       0.0005       0.0060       0.0012      0.0060",
    "# E      -0.0003       0.0060       0.0011      0.0055",
    "# H       0.0021       0.0250       0.0045      0.0110",
    "#",
};

// Puts a GPS record ahead of the statistics, so the block has a point name to show: PN7 becomes
// "Summary 7".
Lines WithRover(const Lines& stats) {
  Lines input = {"GPS,PN7,LA0.000000,LN0.000000,EL12.000"};
  input.insert(input.end(), stats.begin(), stats.end());
  return input;
}

// The output after the rover's three lines.
Lines AfterRover(const Lines& out) { return Lines(out.begin() + 4, out.end()); }

TEST(Summary, WorkedExample) {
  ConversionState state;
  EXPECT_EQ(AfterRover(Convert(WithRover(kOccupation), Options(false, false, false, true), state)), kSummary);
  // The N, E and H rows reach the limit exactly: 3 characters of label, three columns that end 13
  // further on each, and 12 for the last, which makes 54.
  for (const std::string& line : kSummary) EXPECT_LE(line.size(), 54u);
}

// With the third option also set, the statistics lines are echoed as comments. The 11 echoes and 7
// block lines make 18: ten echoes first, then the block, then the satellite line's echo. The block
// is therefore written before the line that sets it off is echoed.
TEST(Summary, EchoOfTheSatelliteLineFollowsTheBlock) {
  ConversionState state;
  const Lines out = AfterRover(Convert(WithRover(kOccupation), Options(false, false, true, true), state));
  ASSERT_EQ(out.size(), kOccupation.size() + kSummary.size());
  EXPECT_EQ(Lines(out.end() - 8, out.end() - 1), kSummary);
  EXPECT_EQ(out.back(), "#  " + kOccupation.back());
}

TEST(Summary, NothingWithoutTheOption) {
  ConversionState state;
  EXPECT_TRUE(AfterRover(Convert(WithRover(kOccupation), Options(false), state)).empty());
}

TEST(Summary, LinesLackingALabelAreNotTaken) {
  ConversionState state;
  Lines input = kOccupation;
  input[0] = "--Nor Min: -0.0025";  // no "Max: ": the north range stays 0
  Lines out = AfterRover(Convert(WithRover(input), Options(false, false, false, true), state));
  // Index 3 is the N row, after the "#", title and heading lines. A line short of one label is
  // dropped whole, so the range is 0.0000 and not a value worked from the minimum alone.
  EXPECT_EQ(out[3], "# N       0.0005       0.0000       0.0012      0.0060");

  input = kOccupation;
  // Without "Min: " the satellite line is not read, so nothing sets off the block and the output
  // after the rover is empty.
  input.back() = "--Number of Satellites Avg: 11.5 Max: 13";
  EXPECT_TRUE(AfterRover(Convert(WithRover(input), Options(false, false, false, true), state)).empty());
}

// The second rover reports only satellites. Its block takes the new name 8 and the new minimum 8,
// while PDOP 1.90 is still that of point 7. Six from the end is the title line of the last
// seven-line block.
TEST(Summary, ValuesNotReportedKeepThePreviousOccupations) {
  Lines input = WithRover(kOccupation);
  input.push_back("GPS,PN8,LA0.000000,LN0.000000,EL12.000");
  input.push_back("--Number of Satellites Avg: 9 Min: 8 Max: 9");
  ConversionState state;
  const Lines out = Convert(input, Options(false, false, false, true), state);
  EXPECT_EQ(out[out.size() - 6], "# Summary 8; Max PDOP 1.90; Min SV: 8");
}

// No rover comes first, so the name in the title is empty. AfterRover is not used here: one output
// line precedes the block, which puts the title at index 2 and the N row at index 4.
TEST(Summary, FirstOccupationWritesZerosForWhatIsNotReported) {
  ConversionState state;
  const Lines out = Convert({"--Number of Satellites Avg: 9 Min: 8 Max: 9"}, Options(false, false, false, true), state);
  EXPECT_EQ(out[2], "# Summary ; Max PDOP 0.00; Min SV: 8");
  EXPECT_EQ(out[4], "# N       0.0000       0.0000       0.0000      0.0000");
}

// After "# N " the average has 12 places, but 12345678.9000 needs 13. The value is kept whole and
// the row grows from 54 to 55 characters.
TEST(Summary, WideValuesPushTheColumnsRight) {
  ConversionState state;
  const Lines out = Convert({"--Nor Avg: 12345678.9 SD: 1", "--Number of Satellites Avg: 9 Min: 8 Max: 9"},
                            Options(false, false, false, true),
                            state);
  EXPECT_EQ(out[4], "# N 12345678.9000       0.0000       1.0000      0.0000");
}

// When read is false, min and max are only fillers, since the test returns before it compares
// them.
struct ReaderCase {
  const char* line;
  bool read;
  real min;
  real max;
};

class MinMaxReader : public ::testing::TestWithParam<ReaderCase> {};

// The values are compared exactly, with no tolerance, so the reader has to give the same real as
// the literal with its L suffix.
TEST_P(MinMaxReader, ReadsTheNumberAfterEachLabel) {
  const std::optional<MinMax> read = ParseMinMax(GetParam().line);
  ASSERT_EQ(read.has_value(), GetParam().read);
  if (!read) return;
  EXPECT_EQ(read->min, GetParam().min);
  EXPECT_EQ(read->max, GetParam().max);
}

// The blank after the colon is part of the label, so "Min:1" and a line ending in "Max:" are
// refused. A label with no number after it still counts and gives 0, as in "Min: Max: 0.004".
// Reading stops at the first character that is no part of the number, so "0.0025m" gives 0.0025.
INSTANTIATE_TEST_SUITE_P(Cases, MinMaxReader,
                         ::testing::Values(ReaderCase{"--Nor Min: 0.0025 Max: 0.0040", true, 0.0025L, 0.004L},
                                           ReaderCase{"--Nor Min:  0.0025  Max:  0.0040", true, 0.0025L, 0.004L},
                                           ReaderCase{"--Nor Min: 0.0025m Max: 1", true, 0.0025L, 1},
                                           ReaderCase{"--Nor Min: Max: 0.004", true, 0, 0.004L},
                                           ReaderCase{"--Nor Min: 1 Max: ", true, 1, 0},
                                           ReaderCase{"--Nor Min: 1 Max:", false, 0, 0},
                                           ReaderCase{"--Nor Min: 1", false, 0, 0},
                                           ReaderCase{"--Nor Min:1 Max: 2", false, 0, 0}));

// One missing label refuses the whole line: without "SD: " nothing is returned, although Avg, Min
// and Max are all there. The two blanks before "SD:" in the elevation line do no harm.
TEST(StatisticsReaders, AllOrNothing) {
  const std::optional<AvgSDMinMax> rms = ParseAvgSDMinMax("--NRMS Avg: 0.0060 SD: 0.0010 Min: 0.0050 Max: 0.0080");
  ASSERT_TRUE(rms);
  EXPECT_EQ(rms->avg, 0.006L);
  EXPECT_EQ(rms->sd, 0.001L);
  EXPECT_EQ(rms->min, 0.005L);
  EXPECT_EQ(rms->max, 0.008L);
  EXPECT_FALSE(ParseAvgSDMinMax("--NRMS Avg: 1 Min: 2 Max: 3"));
  const std::optional<AvgMinMax> pdop = ParseAvgMinMax("--PDOP Avg: 0.8586 Min: 0.8586 Max: 0.8587");
  ASSERT_TRUE(pdop);
  EXPECT_EQ(pdop->max, 0.8587L);
  const std::optional<AvgSD> elevation = ParseAvgSD("--Elv Avg: 0.0065  SD: 0.0024");
  ASSERT_TRUE(elevation);
  EXPECT_EQ(elevation->sd, 0.0024L);
}

TEST(Summary, LineOfAnotherKindIsNotTakenForItsLabels) {
  // "--Eas Min:" holds the labels of "--Nor Min:" but is its own kind.
  ConversionState state;
  Lines input = kOccupation;
  // The range becomes 9 + 9 = 18 in the E row only. This line follows the north one, so taking it
  // for a north line would overwrite the N range with 18.0000.
  input[1] = "--Eas Min: -9 Max: 9";
  const Lines out = AfterRover(Convert(WithRover(input), Options(false, false, false, true), state));
  EXPECT_EQ(out[3], "# N       0.0005       0.0060       0.0012      0.0060");
  EXPECT_EQ(out[4], "# E      -0.0003      18.0000       0.0011      0.0055");
}

}  // namespace
}  // namespace tamsel
