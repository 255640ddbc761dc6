// The character after a closing quote in the records the pass reads: it goes whole, so the
// field after it is read and no piece of it reaches the output.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collecting_sinks.h"
#include "util/text_file.h"

namespace tamsel {
namespace {

using testing::Convert;
using testing::Options;
using Lines = std::vector<std::string>;

// U+00E9, U+20AC and U+1F600: two, three and four bytes in UTF-8.
const char* const kCharacters[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};

struct QuotedForm {
  const char* quoted;  // the quoted field as it stands in the record
  const char* token;   // the same field as the output shows it
};
// Double quotes, single quotes (shown in double quotes) and two double quotes.
const QuotedForm kForms[] = {{"\"a\"", "\"a\""}, {"'a'", "\"a\""}, {"\"\"", "\"\""}};

const std::string kBase = "BP,PN1,LA45.0712345,LN-75.2034567,EL312.345,AG1.500,PA0.120";
const std::string kRover = "GPS,PN2,LA45.0721000,LN-75.2010000,EL305.678,--Rover two";

bool Contains(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void ExpectAllValidUtf8(const Lines& lines) {
  for (const std::string& line : lines) EXPECT_TRUE(IsValidUtf8(line)) << line;
}

TEST(CharacterAfterClosingQuote, IssueCasesGiveTheirOutputs) {
  ConversionState state;
  const Lines out = Convert({kBase,
                             kRover,
                             "G1,\"a\"\xF0\x9F\x98\x80"
                             "BP1,PN2,DX1,DY2,DZ3",
                             "GPS,PN7,\"q\"\xF0\x9F\x98\x80--desc,--real",
                             "G0,\"x\"\xF0\x9F\x98\x80y,z-z"},
                            Options(false),
                            state);
  EXPECT_TRUE(Contains(out, "# PC to PC > G1 1-2 1 2 3"));
  EXPECT_TRUE(Contains(out, "C 7 'desc"));
  EXPECT_EQ(out.back(), "G0 'V1 \"x\" y");
  ExpectAllValidUtf8(out);
}

TEST(CharacterAfterClosingQuote, GoesWholeInEveryRecordThatReadsQuotes) {
  for (const char* character : kCharacters) {
    for (const QuotedForm& form : kForms) {
      const std::string after = std::string(form.quoted) + character;
      SCOPED_TRACE(after);
      ConversionState state;
      const Lines out = Convert({kBase,
                                 kRover,
                                 // The base identifier follows the quoted field: the vector
                                 // joins the current base and rover only if it is read.
                                 "G1," + after + "BP1,PN2,DX1,DY2,DZ3",
                                 "GPS,PN7," + after + "--desc,--real",
                                 "G0," + after + "y,z-z",
                                 "--Antenna Type: [Zephyr 3],RA0.0000m," + after + "L10.0620m,L20.0000m"},
                                Options(false, true),
                                state);
      EXPECT_TRUE(Contains(out, "# PC to PC > G1 1-2 1 2 3"));
      EXPECT_TRUE(Contains(out, "C 7 'desc"));
      EXPECT_TRUE(Contains(out, std::string("G0 'V1 ") + form.token + " y"));
      EXPECT_TRUE(Contains(out, "#> Rover L1 Offset from '--Antenna...' record: 0.06200 meters."));
      EXPECT_EQ(state.Rover.L1, 0.062L);
      ExpectAllValidUtf8(out);
    }
  }
}

// Windows-1252 input: one byte is one character, decoded to one code point of up to three
// bytes; the output goes back to Windows-1252 whole, with no character turned into "?".
TEST(CharacterAfterClosingQuote, WindowsInputGivesWindowsOutputOfTheSameCharacters) {
  const std::string input =
      "GPS,PN7,\"q\"\x80--d\xE9sc \x80\x9F,--real\r\n"
      "G0,'x'\xE9y\xE9,z-z\r\n"
      "G0,\"\"\x99y,z\r\n";
  const DecodedText text = DecodeText(input);
  ASSERT_EQ(text.encoding, TextEncoding::Windows1252);
  const std::vector<std::string_view> views = SplitLines(text.utf8);
  ConversionState state;
  const Lines out = Convert(Lines(views.begin(), views.end()), Options(false), state);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(EncodeLines(Lines(out.begin() + 3, out.end()), OutputEncodingFor(text.encoding)),
            "C 7 'd\xE9sc \x80\x9F\r\n"
            "G0 'V1 \"x\" y\xE9\r\n"
            "G0 'V1 \"\" y\r\n");
}

}  // namespace
}  // namespace tamsel
