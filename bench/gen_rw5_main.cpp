// tamsel-gen-rw5: writes a synthetic RW5 job of a given number of lines, for timing runs.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "bench/rw5_generator.h"

namespace {

constexpr std::string_view kUsage =
    "usage: tamsel-gen-rw5 [--seed N] [--shape SHAPE] [--line-ends ENDS] [--encoding ENC] LINES OUTPUT\n"
    "Writes a synthetic RW5 job of exactly LINES lines to OUTPUT.\n"
    "  SHAPE: usual (default), long-statistics, long-comments, many-vectors\n"
    "  ENDS:  crlf (default), lf, cr\n"
    "  ENC:   ascii (default), utf8, utf8-bom, windows-1252 (accented descriptions)\n"
    "The same arguments (seed default 1) give the same bytes on every machine.\n";

// Succeeds only when the whole text is one unsigned decimal number. The test on r.ptr rejects
// "12x", a leading minus sign matches nothing for an unsigned type, and a number too large for 64
// bits sets r.ec. On failure value keeps what it had, so the default seed survives a bad argument.
bool ParseCount(std::string_view text, std::uint64_t& value) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

int Usage(std::string_view problem) {
  // A string_view need not end in a null byte, so both texts are printed with an explicit length.
  std::fprintf(stderr,
               "tamsel-gen-rw5: %.*s\n%.*s",
               static_cast<int>(problem.size()),
               problem.data(),
               static_cast<int>(kUsage.size()),
               kUsage.data());
  return 2;
}

// The error number is passed in rather than read from errno here, because the callers may run
// std::remove first, which can change errno.
int Fail(const std::string& path, const char* what, int error) {
  std::fprintf(stderr, "tamsel-gen-rw5: %s: %s: %s\n", path.c_str(), what, std::strerror(error));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  tamsel::bench::GeneratorOptions options;
  std::string_view positional[2];
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
      return 0;
    }
    if (arg == "--seed") {
      if (i + 1 >= argc || !ParseCount(argv[i + 1], options.seed)) return Usage("--seed needs a whole number");
      ++i;
    } else if (arg == "--shape" || arg == "--line-ends" || arg == "--encoding") {
      // A missing value becomes an empty view, which the three lookups reject like an unknown
      // word, so one message serves both cases.
      const std::string_view value = i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
      bool known = false;
      if (arg == "--shape") {
        const auto shape = tamsel::bench::JobShapeNamed(value);
        // The assignment inside the condition is intended: known is set and tested at once, and
        // the optional is read only when it holds a value.
        if ((known = shape.has_value())) options.shape = *shape;
      } else if (arg == "--line-ends") {
        const auto ends = tamsel::bench::LineEndsNamed(value);
        if ((known = ends.has_value())) options.line_ends = *ends;
      } else {
        const auto encoding = tamsel::bench::JobEncodingNamed(value);
        if ((known = encoding.has_value())) options.encoding = *encoding;
      }
      if (!known) return Usage(std::string(arg) + " has no value '" + std::string(value) + "'");
      ++i;
    } else if (count < 2) {
      positional[count++] = arg;
    } else {
      return Usage("too many arguments");
    }
  }
  if (count != 2) return Usage("LINES and OUTPUT are required");
  std::uint64_t lines = 0;
  // The cap of 2^40 lines (1,099,511,627,776) also keeps the cast to a signed 64-bit count below
  // from changing the value.
  if (!ParseCount(positional[0], lines) || lines > (std::uint64_t{1} << 40)) {
    return Usage("LINES must be a whole number");
  }
  options.lines = static_cast<std::int64_t>(lines);

  // Written beside the target and renamed over it, so an interrupted run leaves no short file.
  const std::string path(positional[1]);
  const std::string part = path + ".part";
  // Binary mode matters: a text stream on Windows would turn the LF of the chosen line ends into
  // CR LF.
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (file == nullptr) return Fail(part, "cannot create", errno);
  int error = 0;
  tamsel::bench::GenerateRw5(options, [&](std::string_view piece) {
    // The generator cannot be told to stop, so after the first failure the remaining pieces are
    // dropped and the first error is kept.
    if (error == 0 && std::fwrite(piece.data(), 1, piece.size(), file) != piece.size()) error = errno;
  });
  // Closing flushes the stream's buffer, so a full disk may show up only here. The file has to be
  // closed before it is removed or renamed.
  if (std::fclose(file) != 0 && error == 0) error = errno;
  if (error != 0) {
    std::remove(part.c_str());
    return Fail(part, "cannot write", error);
  }
  if (std::rename(part.c_str(), path.c_str()) != 0) {
    // Saved before std::remove can overwrite errno.
    error = errno;
    std::remove(part.c_str());
    return Fail(path, "cannot rename into place", error);
  }
  return 0;
}
