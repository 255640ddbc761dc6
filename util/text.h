// Tokens, character filters and padding for UTF-8 text; blanks and control characters are <= U+0020.
#pragma once

#include <string>
#include <string_view>

namespace tamsel {

// Removes every character <= U+0020 from both ends.
std::string_view Trim(std::string_view text);
void TrimInPlace(std::string& text);

// Folds only the ASCII letters a to z.
char AsciiUpper(char ch);
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

// A token as it lies in the source: quoted tokens come back wrapped in double quotes.
struct RawToken {
  std::string_view text;
  bool quoted = false;
  std::string str() const;
};

// ExtractToken without building the token text: text views the source.
RawToken NextRawToken(std::string_view& source, std::string_view delimiters);

// Takes the next token off the front of source, quote-aware; an empty delimiter set means
// blank, semicolon, comma and tab. The first delimiter of the set that occurs at all decides.
// A closing quote takes the one character (code point) after it along.
std::string ExtractToken(std::string& source, std::string_view delimiters);

// The same rules on a view: source is narrowed to what is left, the token is returned.
// Quoted tokens are rebuilt, so the result is a string whenever quotes are involved.
std::string ExtractToken(std::string_view& source, std::string_view delimiters);

// The text without the characters whose ASCII-upper-cased form is not in allowed.
std::string KeepOnlyChars(std::string_view text, std::string_view allowed);

// Replaces every occurrence, searching again from the front each time; unchanged when
// replacement contains pattern or pattern is empty.
std::string ReplaceAll(std::string text, std::string_view pattern, std::string_view replacement);

// Blanks in front until the text counts at least width characters (code points); never cuts.
std::string PadLeft(std::string text, int width);

// Position of the first CR or LF in text, or npos; sixteen bytes at a time where it can.
std::size_t FindLineBreak(std::string_view text);

// Number of characters (code points) of UTF-8 text.
std::size_t CharCount(std::string_view text);

// The character (code point, as UTF-8) at the 1-based index; a blank outside the text.
std::string CharAt(std::string_view text, long long index);
std::string FirstChar(std::string_view text);

}  // namespace tamsel
