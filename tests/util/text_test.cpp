// Token extraction, filters, replacement and padding.
#include "util/text.h"

#include <gtest/gtest.h>

namespace tamsel {
namespace {

// Pins the text helpers on literal inputs, with UTF-8 spelled as byte escapes so that counts of
// characters and of bytes can be told apart. The token rules are table driven: a case holds the
// source, the expected token and the text left over, and one parameterised body runs the cases of
// two tables, first on a string and then on a view. The remaining tests call their helper directly
// and share no state.
struct TokenCase {
  std::string source;
  std::string token;
  std::string rest;
};

class ExtractTokenWithComma : public ::testing::TestWithParam<TokenCase> {};

TEST_P(ExtractTokenWithComma, TakesTokenAndLeavesRest) {
  // A copy, because ExtractToken cuts the token off its argument and the second pass needs the
  // source whole.
  std::string source = GetParam().source;
  EXPECT_EQ(ExtractToken(source, ","), GetParam().token);
  EXPECT_EQ(source, GetParam().rest);

  // The view points into the stored parameter, not into a temporary, so it stays valid while its
  // start moves.
  std::string_view view = GetParam().source;
  EXPECT_EQ(ExtractToken(view, ","), GetParam().token);
  EXPECT_EQ(view, GetParam().rest);
}

// A closing quote takes the next character with it, delimiter or not: "ab"cd,e gives "ab" and
// leaves d,e. With no closing quote, the opening one is dropped and the remainder is the token.
INSTANTIATE_TEST_SUITE_P(Cases, ExtractTokenWithComma,
                         ::testing::Values(TokenCase{R"("a,b",c)", R"("a,b")", "c"},
                                           TokenCase{"'x y',z", R"("x y")", "z"}, TokenCase{R"("",b)", R"("")", "b"},
                                           TokenCase{"'',b", "", ",b"}, TokenCase{R"("abc)", "abc", ""},
                                           TokenCase{R"("ab"cd,e)", R"("ab")", "d,e"}, TokenCase{",b", "", "b"},
                                           TokenCase{"abc", "abc", ""}, TokenCase{"", "", ""},
                                           TokenCase{"  PN1 ,LA2", "PN1 ", "LA2"}, TokenCase{"   ", "", ""},
                                           TokenCase{"\t\x01PN1\r\n", "PN1", ""}));

// The character a closing quote takes along goes whole, whatever its length in bytes.
const std::string kTwoBytes = "\xC3\xA9";           // U+00E9
const std::string kThreeBytes = "\xE2\x82\xAC";     // U+20AC
const std::string kFourBytes = "\xF0\x9F\x98\x80";  // U+1F600

// The bytes are joined with + because a hex escape runs on through following hex digits, and B and
// b would be swallowed by it.
INSTANTIATE_TEST_SUITE_P(
    CharacterAfterClosingQuote, ExtractTokenWithComma,
    ::testing::Values(
        TokenCase{"\"a\"" + kTwoBytes + "BP1,c", R"("a")", "BP1,c"},
        TokenCase{"\"a\"" + kThreeBytes + "BP1,c", R"("a")", "BP1,c"},
        TokenCase{"\"a\"" + kFourBytes + "BP1,c", R"("a")", "BP1,c"},
        TokenCase{"'a'" + kTwoBytes + "b,c", R"("a")", "b,c"}, TokenCase{"'a'" + kThreeBytes + "b,c", R"("a")", "b,c"},
        TokenCase{"'a'" + kFourBytes + "b,c", R"("a")", "b,c"}, TokenCase{"\"\"" + kTwoBytes + "b", R"("")", "b"},
        TokenCase{"\"\"" + kThreeBytes + "b", R"("")", "b"}, TokenCase{"\"\"" + kFourBytes + "b", R"("")", "b"},
        // Two single quotes drop only the closing quote; the character stays.
        TokenCase{"''" + kFourBytes + "b", "", kFourBytes + "b"},
        // A character inside the quotes, and one that ends the text.
        TokenCase{"\"" + kFourBytes + "\"" + kFourBytes, "\"" + kFourBytes + "\"", ""},
        TokenCase{"\"\"" + kThreeBytes, R"("")", ""},
        // A byte that begins a character whose other bytes are missing goes alone.
        TokenCase{"\"a\"\xF0,b", R"("a")", ",b"}, TokenCase{"\"a\"\xE2\x82,b", R"("a")", ",b"}));

// The order of the set counts, not the position in the text: with " :" the blank at index 3 beats
// the colon at index 1. An empty set splits at a blank.
TEST(ExtractToken, FirstDelimiterOfTheSetThatOccursDecides) {
  std::string source = "a,b c";
  EXPECT_EQ(ExtractToken(source, ""), "a,b");
  EXPECT_EQ(source, "c");

  source = "x:y z";
  EXPECT_EQ(ExtractToken(source, " :"), "x:y");
  EXPECT_EQ(source, "z");
}

TEST(KeepOnlyChars, KeepsAllowedCharactersInTheirOwnCase) {
  EXPECT_EQ(KeepOnlyChars("0.0620m", "0123456789."), "0.0620");
  // Matching ignores case, so B passes through the set "ab" unchanged.
  EXPECT_EQ(KeepOnlyChars("a1B2", "ab"), "aB");
  EXPECT_EQ(KeepOnlyChars("abc", ""), "");
  EXPECT_EQ(KeepOnlyChars("1\xC2\xB7"
                          "5 m",
                          "0123456789\xC2\xB7"),
            "1\xC2\xB7"
            "5");
}

TEST(ReplaceAll, SearchesFromTheFrontEachTime) {
  EXPECT_EQ(ReplaceAll("2016-08-20", "-", " "), "2016 08 20");
  // The replacement contains the pattern, so repeated searching would never end; the text comes
  // back unchanged.
  EXPECT_EQ(ReplaceAll("a.b", ".", ".."), "a.b");
  EXPECT_EQ(ReplaceAll("abbc", "bc", "c"), "ac");
  // A replacement can complete a new match: abbbbc shrinks to abbbc, abbc, abc and then ac.
  EXPECT_EQ(ReplaceAll("abbbbc", "bc", "c"), "ac");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAll("1,234,567", ",", ""), "1234567");
}

TEST(ReplaceAll, StaysLinearOnLongRuns) {
  const std::string dashes(2'000'000, '-');
  EXPECT_EQ(ReplaceAll(dashes, "-", " "), std::string(2'000'000, ' '));
}

// The width is in characters, so a two-byte letter padded to 3 gets two blanks, not one.
TEST(PadLeft, CountsCharactersAndNeverCuts) {
  EXPECT_EQ(PadLeft("7", 3), "  7");
  EXPECT_EQ(PadLeft("1234", 3), "1234");
  EXPECT_EQ(PadLeft("\xC3\xA9", 3), "  \xC3\xA9");  // one character, two bytes
  EXPECT_EQ(PadLeft("x", -5), "x");
  EXPECT_EQ(PadLeft("\xE2\x82\xAC", 2), " \xE2\x82\xAC");          // three bytes
  EXPECT_EQ(PadLeft("\xF0\x9F\x98\x80", 2), " \xF0\x9F\x98\x80");  // four bytes
}

TEST(CharAt, BlankOutsideTheText) {
  EXPECT_EQ(FirstChar(""), " ");
  EXPECT_EQ(FirstChar("-12"), "-");
  // Positions count from 1, which leaves 0 outside the text.
  EXPECT_EQ(CharAt("abc", 3), "c");
  EXPECT_EQ(CharAt("abc", 4), " ");
  EXPECT_EQ(CharAt("abc", 0), " ");
  EXPECT_EQ(CharAt("\xC3\xA9x", 2), "x");
  EXPECT_EQ(FirstChar("\xF0\x9F\x98\x80x"), "\xF0\x9F\x98\x80");
  // The x is the third character but the eighth byte, after 3 + 4 bytes.
  EXPECT_EQ(CharAt("\xE2\x82\xAC\xF0\x9F\x98\x80x", 3), "x");
  EXPECT_EQ(CharCount("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 3u);
}

TEST(Trim, RemovesControlCharactersAndBlanksAtBothEnds) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  std::string text = "\x01 x \x1f";
  TrimInPlace(text);
  EXPECT_EQ(text, "x");
}

}  // namespace
}  // namespace tamsel
