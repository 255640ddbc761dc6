// Synthetic RW5 field files of any length for the speed measurements: the same arguments give
// the same bytes on every machine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tamsel::bench {

struct GeneratorOptions {
  std::int64_t lines = 100000;  // exactly this many lines, each ending in CR LF
  std::uint64_t seed = 1;       // another seed gives another job of the same shape
};

// Calls write with consecutive pieces of the file (about a megabyte each) until the whole
// file has been handed over.
void GenerateRw5(const GeneratorOptions& options, const std::function<void(std::string_view)>& write);

// The whole file as one text.
std::string GenerateRw5Text(const GeneratorOptions& options);

}  // namespace tamsel::bench
