// Record kinds, field codes and the fields of a vector header.
#include "engine/record_fields.h"

#include <gtest/gtest.h>

#include "engine/field_index.h"
#include "engine/vector_records.h"

namespace tamsel {
namespace {

struct FieldCase {
  const char* line;
  const char* code;
  const char* value;
};

class RecordFieldCases : public ::testing::TestWithParam<FieldCase> {};

TEST_P(RecordFieldCases, FindsTheFirstFieldWithTheCode) {
  EXPECT_EQ(FieldIndex(GetParam().line).Get(GetParam().code), GetParam().value);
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

TEST(VectorHeader, NeedsThreeFieldsAsSplitFieldsCountsThem) {
  struct Case {
    const char* line;
    bool enough;
    const char* name;
    const char* time;
  };
  const Case cases[] = {
      {"G0,a,b", true, "a", "b"},
      {"G0,,b", true, "", "b"},
      {"G0,a,b,", true, "a", "b"},
      {"G0,a,b,c,d", true, "a", "b"},
      // The whole remaining text is trimmed before the last comma is reached, so the trailing
      // blank gives no empty last field.
      {"G0,a, ", false, "", ""},
      {"G0,a", false, "", ""},
      {"G0", false, "", ""},
      {R"(G0,"a,b",c)", true, "a,b", "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const VectorHeader header = ReadVectorHeader(c.line);
    EXPECT_EQ(header.enough_fields, c.enough);
    if (!c.enough) continue;
    EXPECT_EQ(header.name.text, c.name);
    EXPECT_EQ(header.time.text, c.time);
  }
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
