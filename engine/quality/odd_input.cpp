// Odd numbers and text: what the tolerant reader would pass over without a word.
#include "engine/quality/odd_input.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "util/numbers.h"
#include "util/text.h"

namespace tamsel {
namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// A double holds at most 309 digits before its point.
constexpr std::size_t kLongestDigitRun = 309;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

std::string Quoted(std::string_view text) {
  std::string out(1, '"');
  out.append(text);
  out += '"';
  return out;
}

// Starts the sentence of both number findings. A G1 record's point text follows unquoted, another
// record's as ` of point "A1"`, and an empty point leaves the record's description alone.
std::string Subject(std::string_view record_kind, std::string_view point) {
  std::string text = "The ";
  text += DescribeRecord(record_kind);
  if (point.empty()) return text;
  text += record_kind == "G1" ? " " : " of point ";
  text += record_kind == "G1" ? std::string(point) : Quoted(point);
  return text;
}

}  // namespace

// The written form is tested before the size, so "1e999" is reported as an exponent and not as a
// number beyond a double.
OddNumber OddNumberOf(std::string_view text) {
  text = Trim(text);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
    return OddNumber::kHexadecimal;
  // Set after the sign, so that a sign alone does not count as the digits an exponent needs before
  // it.
  const std::size_t start = i;
  while (i < text.size() && (Digit(text[i]) || text[i] == '.')) ++i;
  // An "e" counts only with a digit after it, or after its sign: "1.5e-3" is an exponent, "12E" is
  // not.
  if (i > start && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    if (j < text.size() && Digit(text[j])) return OddNumber::kExponent;
  }
  real value = 0;
  // The comparison is negated so that NaN, which fails every comparison, is caught along with
  // infinities and values too large.
  if (ReadFloat(text, value) && !(std::fabs(value) <= DBL_MAX)) return OddNumber::kBeyondDouble;
  return OddNumber::kNone;
}

bool MayHoldOddNumber(std::string_view line) {
  // Without a description find() gives npos, and the minimum is then the whole line.
  const std::size_t end = std::min(line.find(",--"), line.size());
  std::size_t run = 0;
  for (std::size_t i = 0; i < end; ++i) {
    const char c = line[i];
    if (Digit(c)) {
      // The 310th digit in a row is the first to return true.
      if (++run > kLongestDigitRun) return true;
      continue;
    }
    // A name such as P1E also triggers this; that costs only the closer look, since OddNumberOf
    // decides field by field.
    if (run > 0 && (c == 'e' || c == 'E' || c == 'x' || c == 'X')) return true;
    run = 0;
  }
  return false;
}

Finding OddNumberFinding(std::int64_t line, std::string_view record_kind, std::string_view code, std::string_view text,
                         std::string_view point, OddNumber form, real read_as) {
  std::string out = Subject(record_kind, point) + " gives its " + DescribeField(code) + " as " + Quoted(text);
  switch (form) {
    case OddNumber::kExponent:
      out += ", a number with an exponent, which the file's rules read only up to the \"e\": it counted as " +
             FormatFixed(read_as, 4) + ". Write it in plain decimals in the collector, or correct the file.";
      break;
    case OddNumber::kHexadecimal:
      out += ", a hexadecimal number, which the file's rules read only up to the \"x\": it counted as " +
             FormatFixed(read_as, 4) + ". Write it in plain decimals in the collector, or correct the file.";
      break;
    // kNone shares this text so that the switch covers each form. read_as is not shown here, as
    // the number has no useful decimal form.
    case OddNumber::kBeyondDouble:
    case OddNumber::kNone:
      out +=
          ", a number beyond the range of a double, which no check can weigh and the adjustment program "
          "cannot read. Correct the file.";
      break;
  }
  return {FindingKind::kUnreadNumber, Severity::kWarning, line, std::move(out), {}};
}

// The bit positions follow the order of OddText: a NUL gives 1, U+FFFD gives 2, both give 3.
// Reordering the enum changes the bits for whoever tests them.
unsigned OddTextIn(std::string_view line) {
  unsigned forms = 0;
  if (line.find('\0') != std::string_view::npos) forms |= 1u << static_cast<unsigned>(OddText::kNul);
  if (line.find(kReplacement) != std::string_view::npos) forms |= 1u << static_cast<unsigned>(OddText::kUndecodable);
  return forms;
}

Finding OddTextFinding(OddText form, std::int64_t count, std::span<const std::int64_t> first_lines) {
  std::string text = std::to_string(count) + (count == 1 ? " line holds " : " lines hold ");
  text += form == OddText::kNul ? "a NUL byte, which is written to the output as it is and becomes part of any point "
                                  "name it stands in. Remove it from the file."
                                : "a byte that does not decode as text in the file's encoding, read as U+FFFD, the "
                                  "replacement character, in names and descriptions. Check the file's encoding, or "
                                  "correct the byte.";
  text += " Lines:";
  for (std::size_t i = 0; i < first_lines.size(); ++i) text += (i == 0 ? " " : ", ") + std::to_string(first_lines[i]);
  if (count > static_cast<std::int64_t>(first_lines.size())) text += ", …";
  text += '.';
  return {
      FindingKind::kOddText, Severity::kWarning, first_lines.empty() ? 0 : first_lines.front(), std::move(text), {}};
}

// Negated like the test in OddNumberOf, so NaN is absurd too, while exactly 90 degrees, or 10000 m
// below, still passes.
bool AbsurdLatitude(real degrees) { return !(std::fabs(degrees) <= 90); }
bool AbsurdHeight(real metres) { return !(std::fabs(metres) <= 10000); }

Finding AbsurdValueFinding(std::int64_t line, std::string_view record_kind, std::string_view code, real value,
                           std::string_view point) {
  // Any code other than "LA" is worded as a height in metres.
  const bool latitude = code == "LA";
  std::string text = Subject(record_kind, point) + " gives its " + DescribeField(code) + " as " +
                     (std::fabs(value) <= DBL_MAX ? FormatFixed(value, 4) : std::string("a number beyond a double")) +
                     (latitude ? " degrees, beyond ±90" : " m, beyond ±10 km") +
                     ": no ground mark lies there, and its vectors will not close. Correct the position in the "
                     "collector or the file.";
  return {FindingKind::kAbsurdValue, Severity::kWarning, line, std::move(text), {}};
}

}  // namespace tamsel
