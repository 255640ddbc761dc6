// Synthetic RW5 field files of any length for the speed measurements: the same arguments give
// the same bytes on every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tamsel::bench {

// What a job is made of. Each shape other than the usual one weighs on another part of the
// reading and converting, as files from other collectors and other kinds of work do.
enum class JobShape {
  kUsual,           // the proportions of field files: set-ups, occupations, vectors, statistics
  kLongStatistics,  // every occupation with a long block of statistics, stake-out and epoch lines
  kLongComments,    // notes and file paths of hundreds of characters among the records
  kManyVectors,     // few rovers, each joined by many G0-G3 vectors from the bases of a network
};

enum class LineEnds { kCrLf, kLf, kCr };

// The bytes of the characters: plain ASCII, or descriptions with accented letters and degree
// signs in UTF-8 (with or without its byte-order mark) or in Windows-1252.
enum class JobEncoding { kAscii, kUtf8, kUtf8Bom, kWindows1252 };

struct GeneratorOptions {
  std::int64_t lines = 100000;  // exactly this many lines, each ending in a line break
  std::uint64_t seed = 1;       // another seed gives another job of the same shape
  JobShape shape = JobShape::kUsual;
  LineEnds line_ends = LineEnds::kCrLf;
  JobEncoding encoding = JobEncoding::kAscii;
};

// Calls write with consecutive pieces of the file (about a megabyte each) until the whole
// file has been handed over.
void GenerateRw5(const GeneratorOptions& options, const std::function<void(std::string_view)>& write);

// The whole file as one text.
std::string GenerateRw5Text(const GeneratorOptions& options);

// The names the command line uses: "usual", "long-statistics", "long-comments",
// "many-vectors"; "crlf", "lf", "cr"; "ascii", "utf8", "utf8-bom", "windows-1252".
std::optional<JobShape> JobShapeNamed(std::string_view name);
std::optional<LineEnds> LineEndsNamed(std::string_view name);
std::optional<JobEncoding> JobEncodingNamed(std::string_view name);

}  // namespace tamsel::bench
