// The synthetic RW5 job: exact length, reproducible bytes, and the record kinds of field files.
#include "bench/rw5_generator.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using tamsel::bench::GenerateRw5Text;
using tamsel::bench::GeneratorOptions;
using tamsel::bench::JobEncoding;
using tamsel::bench::JobShape;
using tamsel::bench::LineEnds;

// Cuts text after each CR LF and leaves the terminators out. Empty text gives no lines, and a
// terminator at the very end adds no empty line after it: "a\r\n\r\n" gives "a" and "". The views
// point into the caller's text, so the string behind it must outlive them; the tests keep it in a
// named variable for that reason.
std::vector<std::string_view> SplitCrLf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      lines.push_back(text);  // an unterminated last line shows up as a failure below
      break;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

// substr cuts its count to what is there, so a line shorter than the prefix compares unequal
// instead of throwing.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The value behind a code in a comma-separated record. The search starts after the first comma, so
// the record's own type is never taken for a field: for "BP,PN1,LA0.0" and "PN" the match is at 3,
// the next comma at 6, and the value is "1". The first match wins. A missing code and a field with
// no value both give an empty view.
std::string_view Field(std::string_view line, std::string_view code) {
  std::size_t pos = 0;
  while ((pos = line.find(',', pos)) != std::string_view::npos) {
    ++pos;
    if (line.substr(pos, code.size()) == code) {
      const std::size_t end = line.find(',', pos);
      // With no further comma the count stays npos, which takes the rest of the line.
      return line.substr(pos + code.size(), end == std::string_view::npos ? end : end - pos - code.size());
    }
  }
  return {};
}

// 64-bit FNV-1a: each byte is XORed in before the multiplication, which wraps modulo 2^64. The
// loop variable is unsigned char so that bytes from 0x80 up, as in accented text, are not
// sign-extended where char is signed.
std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ULL;
  return h;
}

TEST(Rw5Generator, WritesExactlyTheLinesAskedForEachEndingInCrLf) {
  // 13 cuts inside the job header; 30001 crosses the generator's first megabyte piece.
  for (std::int64_t n : {0, 1, 13, 5000, 30001}) {
    SCOPED_TRACE(n);
    const std::string text = GenerateRw5Text({n, 7});
    const auto lines = SplitCrLf(text);
    // SplitCrLf counts an unterminated last line too, so the count alone would accept one; the
    // check of the last two bytes below rules it out. For n = 0 the count is zero only if the text
    // is empty.
    ASSERT_EQ(static_cast<std::int64_t>(lines.size()), n);
    if (n > 0) {
      EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    }
    for (std::string_view line : lines) {
      // A lone CR or LF does not split a line in SplitCrLf, so it would still be inside one here.
      ASSERT_EQ(line.find_first_of("\r\n"), std::string_view::npos) << line;
    }
  }
}

TEST(Rw5Generator, SameArgumentsGiveTheSameBytesAndAShorterFileIsAPrefix) {
  const std::string a = GenerateRw5Text({40000, 3});
  EXPECT_EQ(a, GenerateRw5Text({40000, 3}));
  EXPECT_NE(a, GenerateRw5Text({40000, 4}));

  const std::string shorter = GenerateRw5Text({30001, 3});
  // Holds only while the number of lines asked for has no influence on the content of the lines
  // before the cut.
  EXPECT_EQ(a.substr(0, shorter.size()), shorter);

  // Pinned so that another machine, compiler or C library giving other bytes is noticed.
  // Change it only together with an intended change of the generator.
  EXPECT_EQ(Fnv1a(GenerateRw5Text({20000, 1})), 0x74CE78116D1A6E11ULL);
}

// Every kind of line the pass dispatches on occurs, and vectors both join the current base and
// rover and name other points.
TEST(Rw5Generator, JobHoldsEveryRecordKindThePassHandles) {
  const std::string text = GenerateRw5Text({20000, 1});
  const std::vector<std::string_view> kinds = {"GPS,",        "G0,",
                                               "G1,",         "G2,",
                                               "G3,",         "BP,",
                                               "LS,",         "--Entered Rover HR",
                                               "MO,",         "--Antenna Type:",
                                               "--Nor Min:",  "--Eas Min:",
                                               "--Elv Min:",  "--Nor Avg:",
                                               "--Eas Avg:",  "--Elv Avg:",
                                               "--NRMS Avg:", "--ERMS Avg:",
                                               "--PDOP Avg:", "--Number of Satellites Avg:",
                                               "--GS,",       "--GT,",
                                               "--DT",        "--TM"};
  // The keys are views of the string literals in kinds, not of the generated text. No kind is a
  // prefix of another, so a line counts under one kind at most.
  std::map<std::string_view, int> counts;
  std::string_view base, rover;
  int joined = 0, other = 0;
  for (std::string_view line : SplitCrLf(text)) {
    for (std::string_view kind : kinds) {
      if (StartsWith(line, kind)) ++counts[kind];
    }
    // base and rover follow the file from top to bottom, as each vector is judged against the
    // latest BP and GPS records above it. A vector counts as joined only if both of its ends
    // match.
    if (StartsWith(line, "BP,")) base = Field(line, "PN");
    if (StartsWith(line, "GPS,")) rover = Field(line, "PN");
    if (StartsWith(line, "G1,")) {
      (Field(line, "BP") == base && Field(line, "PN") == rover ? joined : other)++;
    }
  }
  // operator[] enters a zero for a kind that never occurred, so its absence is a failed
  // expectation that names it.
  for (std::string_view kind : kinds) EXPECT_GT(counts[kind], 0) << kind;
  EXPECT_GT(counts["MO,"], 1) << "no change of units after the job header";
  EXPECT_GT(counts["--Nor Min:"], counts["GPS,"] / 2) << "most occupations carry statistics";
  // With 10 other vectors at least 51 must be joined. The check after it keeps this one from
  // passing merely because there are no others.
  EXPECT_GT(joined, 5 * other);
  EXPECT_GT(other, 0);
}

// Statistics lines carry every label their reader needs, and LA/LN are valid RW5 angle texts
// (degrees, a point, two-digit minutes and seconds below 60).
TEST(Rw5Generator, StatisticsLabelsAndAnglesAreWellFormed) {
  const std::map<std::string_view, std::vector<std::string_view>> labels = {
      {"--Nor Min:", {"Max: "}},
      {"--Nor Avg:", {"SD: "}},
      {"--NRMS Avg:", {"SD: ", "Min: ", "Max: "}},
      {"--PDOP Avg:", {"Min: ", "Max: "}},
      {"--Number of Satellites Avg:", {"Min: ", "Max: "}}};
  int angles = 0;
  const std::string text = GenerateRw5Text({20000, 5});
  for (std::string_view line : SplitCrLf(text)) {
    for (const auto& [prefix, needed] : labels) {
      if (!StartsWith(line, prefix)) continue;
      for (std::string_view label : needed) EXPECT_NE(line.find(label), std::string_view::npos) << line;
    }
    if (!StartsWith(line, "GPS,") && !StartsWith(line, "BP,")) continue;
    for (std::string_view code : {"LA", "LN"}) {
      std::string_view angle = Field(line, code);
      if (StartsWith(angle, "-")) angle.remove_prefix(1);
      const std::size_t point = angle.find('.');
      // Also catches a record without the code, whose Field is empty. It has to stop the test,
      // since npos + 1 wraps to 0 and the whole angle would be read as its decimals.
      ASSERT_NE(point, std::string_view::npos) << line;
      const std::string_view packed = angle.substr(point + 1);
      ASSERT_GE(packed.size(), 2u) << line;
      // Two-character texts compare like numbers as long as both are digits, which the check of
      // packed below makes sure of. For "-43.0730" packed is "0730": minutes "07", seconds "30".
      EXPECT_LT(packed.substr(0, 2), "60") << line;
      if (packed.size() >= 4) {
        EXPECT_LT(packed.substr(2, 2), "60") << line;
      }
      EXPECT_EQ(packed.find_first_not_of("0123456789"), std::string_view::npos) << line;
      ++angles;
    }
  }
  // Each GPS or BP line adds two angles, so this asks for at least 51 such lines and keeps the
  // loop from passing with nothing checked.
  EXPECT_GT(angles, 100);
}

// The other shapes: exactly the lines asked for with the line ends asked for, and what each
// shape is for, in good measure.
TEST(Rw5Generator, OtherShapesHoldWhatTheyAreNamedFor) {
  struct Case {
    JobShape shape;
    const char* name;
  };
  for (const Case& c : {Case{JobShape::kLongStatistics, "long statistics"},
                        Case{JobShape::kLongComments, "long comments"},
                        Case{JobShape::kManyVectors, "many vectors"}}) {
    SCOPED_TRACE(c.name);
    // Only the shape is set afterwards; the line ends keep their default, which must be CR LF for
    // SplitCrLf to find the lines.
    GeneratorOptions options{30001, 2};
    options.shape = c.shape;
    const std::string text = GenerateRw5Text(options);
    EXPECT_EQ(text, GenerateRw5Text(options));
    const auto lines = SplitCrLf(text);
    ASSERT_EQ(lines.size(), 30001u);
    std::map<std::string_view, int> counts;
    std::size_t longest = 0;
    for (std::string_view line : lines) {
      ASSERT_EQ(line.find_first_of("\r\n"), std::string_view::npos) << line;
      for (std::string_view kind : {"GPS,", "G1,", "--Epoch ", "--CTSD", "--Note: ", "--Nor Min:"}) {
        if (StartsWith(line, kind)) ++counts[kind];
      }
      longest = std::max(longest, line.size());
    }
    const int rovers = counts["GPS,"];  // the last occupation may be cut short
    ASSERT_GT(rovers, 10);
    switch (c.shape) {
      case JobShape::kLongStatistics:
        // Leaving one rover out allows for the cut: 11 rovers must have at least 100 epoch lines
        // between them. These are totals, not a check of each occupation.
        EXPECT_GE(counts["--Epoch "], 10 * (rovers - 1));
        EXPECT_GE(counts["--CTSD"], 6 * (rovers - 1));
        EXPECT_GE(counts["--Nor Min:"], rovers - 1);
        break;
      case JobShape::kLongComments:
        EXPECT_GE(counts["--Note: "], rovers - 1);
        EXPECT_GT(longest, 600u);
        break;
      case JobShape::kManyVectors:
        EXPECT_GT(counts["G1,"], 8 * rovers);
        break;
      case JobShape::kUsual:
        break;
    }
  }
}

// text with every from replaced by to, built anew: a replacement in place lets GCC warn of
// overlapping copies that cannot happen (-Wrestrict).
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string replaced;
  std::size_t start = 0;
  // Matches are taken from left to right, and the search goes on behind each one, so text put in
  // is never searched again. from must not be empty: it would match at start each time and the
  // loop would not end.
  for (std::size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size()) {
    replaced.append(text.substr(start, at - start)).append(to);
  }
  return replaced.append(text.substr(start));
}

// Line ends and encodings change the bytes and nothing else: the same job, line for line.
TEST(Rw5Generator, LineEndsAndEncodingsWriteTheSameJob) {
  const std::string crlf = GenerateRw5Text({20000, 9, JobShape::kUsual, LineEnds::kCrLf, JobEncoding::kUtf8});
  // Without an accented character the encoding comparisons below would prove nothing.
  EXPECT_NE(crlf.find("\xC3"), std::string::npos) << "no accented description";
  const auto with = [&](std::string_view from, std::string_view to) { return ReplaceAll(crlf, from, to); };
  EXPECT_EQ(GenerateRw5Text({20000, 9, JobShape::kUsual, LineEnds::kLf, JobEncoding::kUtf8}), with("\r\n", "\n"));
  EXPECT_EQ(GenerateRw5Text({20000, 9, JobShape::kUsual, LineEnds::kCr, JobEncoding::kUtf8}), with("\r\n", "\r"));
  EXPECT_EQ(GenerateRw5Text({20000, 9, JobShape::kUsual, LineEnds::kCrLf, JobEncoding::kUtf8Bom}),
            "\xEF\xBB\xBF" + crlf);
  const std::string cp1252 = GenerateRw5Text({20000, 9, JobShape::kUsual, LineEnds::kCrLf, JobEncoding::kWindows1252});
  std::string expected = with("\xC3\xA9", "\xE9");
  // The order of the pairs does not matter: no replacement byte is 0xC3 or 0xC2, so none can begin
  // a pair that a later round would match.
  for (const auto& [utf8, byte] : {std::pair<std::string_view, std::string_view>{"\xC3\x98", "\xD8"},
                                   {"\xC3\x89", "\xC9"},
                                   {"\xC3\x94", "\xD4"},
                                   {"\xC2\xB0", "\xB0"},
                                   {"\xC3\x9F", "\xDF"},
                                   {"\xC3\x96", "\xD6"}}) {
    expected = ReplaceAll(expected, utf8, byte);
  }
  EXPECT_EQ(cp1252, expected);
  // A character beginning with 0xC3 that the pairs above lack would be left in expected, so a new
  // accented letter in the generator needs its pair here.
  EXPECT_EQ(expected.find("\xC3"), std::string::npos);
}

}  // namespace
