// Numbers and text the file's rules read otherwise than they are written: a number with an
// exponent or in hexadecimal, which the tolerant reader stops short of; one beyond a double;
// NUL bytes and bytes that did not decode; positions no survey can hold.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/quality/findings.h"
#include "util/real.h"

namespace tamsel {

enum class OddNumber : std::uint8_t {
  kNone,
  kExponent,      // "1e300": read up to the "e"
  kHexadecimal,   // "0x1p3": read as the 0 before the "x"
  kBeyondDouble,  // a value no double holds: the checks cannot weigh it
};

// How a number field's text is odd; kNone for a plain decimal or a text that does not read
// at all (UnreadNumberFinding's case).
OddNumber OddNumberOf(std::string_view text);

// Whether a record line may hold an odd number in the fields before its "--" description: a
// letter e or x after a digit, or a run of digits too long for a double. A quick look that
// spares the field-by-field one for nearly every line.
bool MayHoldOddNumber(std::string_view line);

// The finding for a number field whose text is odd (record_kind, code and point as for
// UnreadNumberFinding); read_as: what the rules read from it.
Finding OddNumberFinding(std::int64_t line, std::string_view record_kind, std::string_view code, std::string_view text,
                         std::string_view point, OddNumber form, real read_as);

enum class OddText : std::uint8_t {
  kNul,          // a NUL byte
  kUndecodable,  // U+FFFD, which a byte that did not decode became
};
// The forms a line holds, as bits of 1 << OddText.
unsigned OddTextIn(std::string_view line);
// count lines hold the form; first_lines: the first kLinesListed of them. One finding for
// them all: a file that is binary or in another encoding holds it on most of its lines.
Finding OddTextFinding(OddText form, std::int64_t count, std::span<const std::int64_t> first_lines);

// A latitude beyond ±90 degrees or a height beyond ±10 km (code "LA" or "EL"), as read.
bool AbsurdLatitude(real degrees);
bool AbsurdHeight(real metres);
Finding AbsurdValueFinding(std::int64_t line, std::string_view record_kind, std::string_view code, real value,
                           std::string_view point);

}  // namespace tamsel
