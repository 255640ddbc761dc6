// Record kinds, field codes and splitting.
#include "engine/record_fields.h"

#include <gtest/gtest.h>

namespace tamsel {
namespace {

struct FieldCase {
  const char* line;
  const char* code;
  const char* value;
};

class RecordFieldCases : public ::testing::TestWithParam<FieldCase> {};

TEST_P(RecordFieldCases, FindsTheFirstFieldWithTheCode) {
  EXPECT_EQ(RecordField(GetParam().line, GetParam().code), GetParam().value);
}

constexpr const char* kBase = "BP,PN100,LA38.4512345,LN-121.1234567,EL100.000,AG1.500,PA0.062";

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordFieldCases,
    ::testing::Values(FieldCase{kBase, "PN", "100"}, FieldCase{kBase, "pa", "0.062"}, FieldCase{kBase, "DX", ""},
                      FieldCase{"GPS,PN101,LA38.4512345,LN-121.1234567,EL98.765,--Rover shot", "--", "Rover shot"},
                      FieldCase{"LS,hr2.000", "HR", "2.000"}, FieldCase{"BP,PN,LA38", "PN", ""},
                      FieldCase{"GPS,PN1,PN2", "PN", "1"}, FieldCase{"BP,PN100, LA38", "LA", "38"},
                      FieldCase{"GPS,PN7 ,LA1", "PN", "7 "},
                      FieldCase{"--Antenna Type: [ANT1 NONE],RA0.0000m,L10.0620m,L20.0617m", "L1", "0.0620m"},
                      FieldCase{"G1", "BP", ""}, FieldCase{"", "PN", ""},
                      // A quoted field never matches; an unclosed quote loses its quote and can.
                      FieldCase{R"(BP,"PN1,x",PN2)", "PN", "2"}, FieldCase{R"(BP,"PN3)", "PN", "3"},
                      FieldCase{"BP,PN1", "P", ""}, FieldCase{"BP,PN1", "PNX", ""},
                      // The first three characters go whatever they are, counted as characters.
                      FieldCase{"\xC3\xA9"
                                "ab,PN5",
                                "PN",
                                "5"}));

TEST(SplitFields, ReturnsTheHighestIndex) {
  tSA fields{"stale"};
  EXPECT_EQ(SplitFields("G0,a,b", fields), 2);
  EXPECT_EQ(fields, (tSA{"G0", "a", "b"}));
  EXPECT_EQ(SplitFields("G0,,b", fields), 2);
  EXPECT_EQ(fields, (tSA{"G0", "", "b"}));
  EXPECT_EQ(SplitFields("G0,a,b,", fields), 2);
  // The whole remaining text is trimmed before the last comma is reached, so the trailing
  // blank gives no empty last element.
  EXPECT_EQ(SplitFields("G0,a, ", fields), 1);
  EXPECT_EQ(SplitFields("G0,a", fields), 1);
  EXPECT_EQ(SplitFields("", fields), -1);
  EXPECT_TRUE(fields.empty());
}

TEST(StartsWith, ComparesWithCase) {
  EXPECT_TRUE(StartsWith("GPS,", "GPS,PN1"));
  EXPECT_FALSE(StartsWith("GPS,", " GPS,PN1"));
  EXPECT_FALSE(StartsWith("GPS,", "gps,PN1"));
  EXPECT_FALSE(StartsWith("", "GPS,PN1"));
  EXPECT_FALSE(StartsWith("GPS,", ""));
  EXPECT_FALSE(StartsWith("GPS,", "GPS"));
}

}  // namespace
}  // namespace tamsel
