// The character after a closing quote in the records the pass reads: it goes whole, so the
// field after it is read and no piece of it reaches the output.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collecting_sinks.h"
#include "util/text.h"
#include "util/text_file.h"

namespace tamsel {
namespace {

// Every line followed by CR LF, encoded as the converter writes its output.
std::string EncodeLines(const std::vector<std::string>& lines, TextEncoding encoding) {
  std::string text;
  for (const auto& line : lines) text.append(line).append("\r\n");
  return EncodeText(text, encoding);
}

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

// Records of every kind the pass reads, put together at random from quotes, delimiters, field
// codes, numbers and characters of one to four bytes: whatever the pass makes of them, UTF-8
// in gives UTF-8 out, and Windows-1252 in gives output that Windows-1252 holds whole.
TEST(ValidInputGivesValidOutput, RecordsOfQuotesAndCharactersOfEveryLength) {
  const std::vector<std::string> kinds = {"G0,",
                                          "G1,",
                                          "G2,",
                                          "G3,",
                                          "GPS,",
                                          "BP,",
                                          "LS,",
                                          "MO,",
                                          "--Antenna Type: ",
                                          "--Entered Rover HR: ",
                                          "--Nor Min: ",
                                          "--Number of Satellites Avg: ",
                                          "--"};
  const std::vector<std::string> pieces = {"\"",
                                           "'",
                                           ",",
                                           " ",
                                           ":",
                                           "PN",
                                           "BP",
                                           "--",
                                           "L1",
                                           "HR",
                                           "UN",
                                           "DX",
                                           "LA",
                                           "0.5",
                                           "-1",
                                           "a",
                                           "\xC3\xA9",
                                           "\xE2\x82\xAC",
                                           "\xF0\x9F\x98\x80",
                                           "\x7F",
                                           "\t"};
  // The same pieces as Windows-1252 bytes: e acute, the euro sign, and a byte the code page
  // leaves undefined.
  const std::vector<std::string> windows_pieces = {
      "\"", "'", ",", " ", "PN", "--", "L1", "0.5", "\xE9", "\x80", "\x81"};
  std::mt19937 random(20260313);
  const auto record = [&](const std::vector<std::string>& from) {
    std::string line = kinds[random() % kinds.size()];
    for (std::size_t n = random() % 12; n > 0; --n) line += from[random() % from.size()];
    return line;
  };
  for (int options = 0; options < 16; ++options) {
    SCOPED_TRACE(options);
    const PassOptions pass = Options(options & 1, options & 2, options & 4, options & 8);
    Lines utf8_lines;
    std::string windows_bytes;
    for (int i = 0; i < 400; ++i) {
      utf8_lines.push_back(record(pieces));
      windows_bytes += record(windows_pieces) + "\r\n";
    }
    ConversionState state;
    ExpectAllValidUtf8(Convert(utf8_lines, pass, state));

    const DecodedText text = DecodeText(windows_bytes);
    ASSERT_EQ(text.encoding, TextEncoding::Windows1252);
    const std::vector<std::string_view> views = SplitLines(text.utf8);
    const Lines out = Convert(Lines(views.begin(), views.end()), pass, state);
    ExpectAllValidUtf8(out);
    // One byte for each character, and no "?" in place of one the code page could not hold.
    std::string joined;
    for (const std::string& line : out) joined += line + "\r\n";
    const std::string encoded = EncodeLines(out, OutputEncodingFor(text.encoding));
    EXPECT_EQ(encoded.size(), CharCount(joined));
    EXPECT_EQ(std::count(encoded.begin(), encoded.end(), '?'), std::count(joined.begin(), joined.end(), '?'));
  }
}

}  // namespace
}  // namespace tamsel
