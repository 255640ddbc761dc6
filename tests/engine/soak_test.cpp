// Many passes in one process, as a window kept open all day runs them: over the field samples
// and variants made from them, with every option. Resident memory must settle after a
// warm-up, and the same input with the same options must always give the same output.
//
// TAMSEL_SOAK_PASSES sets the number of passes (default 10000); the sanitizer build sets a
// smaller one, and there the memory check is left to the leak checker, since the address
// sanitizer's quarantine holds freed memory on purpose.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/process_lines.h"
#include "geodesy/ellipsoid.h"
#include "test_data.h"
#include "util/text_file.h"

#if defined(__SANITIZE_ADDRESS__)
#define TAMSEL_SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMSEL_SOAK_UNDER_ASAN 1
#endif
#endif

namespace tamsel {
namespace {

// Keeps no lines: a running hash of the output and its size.
class HashingSinks : public Sinks {
 public:
  std::uint64_t hash = 1469598103934665603ULL;
  std::size_t lines = 0;

  void AddOut(std::string_view line) override {
    for (const char ch : line) hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ULL;
    hash = (hash ^ 0x0A) * 1099511628211ULL;
    ++lines;
  }
  void AddLog(std::string_view line) override { AddOut(line); }
  void ShowStatus(std::string_view) override {}
};

std::size_t ResidentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "re");
  if (statm == nullptr) return 0;
  unsigned long size = 0, resident = 0;
  const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
  std::fclose(statm);
  return read == 2 ? resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

struct Input {
  std::string name;
  std::string text;  // decoded
  std::vector<std::string_view> lines;
};

// Variants of a sample that a data collector or a broken copy could produce: a window of its
// lines, the same lines with some fields cut short, and the lines in a shuffled order.
std::vector<std::string> Variants(const std::string& text, std::mt19937& random) {
  std::vector<std::string> lines;
  for (std::string_view line : SplitLines(text)) lines.emplace_back(line);
  if (lines.empty()) return {};
  const auto join = [](const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) out += part + "\r\n";
    return out;
  };
  const std::size_t take = std::min<std::size_t>(lines.size(), 400);
  const std::size_t from = std::uniform_int_distribution<std::size_t>(0, lines.size() - take)(random);
  std::vector<std::string> window(lines.begin() + static_cast<std::ptrdiff_t>(from),
                                  lines.begin() + static_cast<std::ptrdiff_t>(from + take));

  std::vector<std::string> cut = window;
  for (std::string& line : cut) {
    if (line.size() > 4 && random() % 3 == 0)
      line.resize(std::uniform_int_distribution<std::size_t>(3, line.size() - 1)(random));
  }
  std::vector<std::string> shuffled = window;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  return {join(window), join(cut), join(shuffled)};
}

std::vector<Input> LoadInputs() {
  std::vector<std::string> files(testing::kFieldSamples.begin(), testing::kFieldSamples.end());
  files.insert(files.end(), {"mid-latitude.rw5", "stations-and-heights.rw5", "worked-example.rw5"});

  std::mt19937 random(20140102);
  std::vector<Input> inputs;
  for (const std::string& file : files) {
    const std::string text = DecodeText(testing::ReadTestData(file), file).utf8;
    inputs.push_back({file, text, {}});
    int n = 0;
    for (std::string& variant : Variants(text, random)) {
      inputs.push_back({file + "#" + std::to_string(++n), std::move(variant), {}});
    }
  }
  for (Input& input : inputs) input.lines = SplitLines(input.text);
  return inputs;
}

long PassCount() {
  const char* text = std::getenv("TAMSEL_SOAK_PASSES");
  const long count = text != nullptr ? std::strtol(text, nullptr, 10) : 10000;
  return count > 0 ? count : 10000;
}

TEST(Soak, ManyPassesKeepMemoryFlatAndOutputsEqual) {
  const std::vector<Input> inputs = LoadInputs();

  const long passes = PassCount();
  // Pass i takes input i mod n with option set (i / n) mod k: every input with each of the
  // first k option sets once before any pair comes round again. k is all 32 sets when the
  // passes allow each pair twice, fewer for a short run.
  const long n = static_cast<long>(inputs.size());
  const unsigned option_sets = static_cast<unsigned>(std::clamp(passes / (2 * n), 1L, 32L));
  const std::size_t pairs = inputs.size() * 32;
  std::vector<std::uint64_t> first_hash(pairs, 0);
  std::vector<std::size_t> first_lines(pairs, 0);
  std::vector<char> seen(pairs, 0);
  long repeats = 0;

  ConversionState state;  // one state for the whole run, as in the window
  const long warm_up = std::min<long>(passes / 5, static_cast<long>(inputs.size()) * 4);
  [[maybe_unused]] std::size_t resident_after_warm_up = 0;  // read only where checked
  for (long i = 0; i < passes; ++i) {
    if (i == warm_up) resident_after_warm_up = ResidentBytes();
    const std::size_t which = static_cast<std::size_t>(i) % inputs.size();
    const unsigned options_bits = static_cast<unsigned>((i / n) % option_sets);
    PassOptions options;
    options.add_gps_weight = (options_bits & 1) != 0;
    options.debug = (options_bits & 2) != 0;
    options.keep_stats = (options_bits & 4) != 0;
    options.summary = (options_bits & 8) != 0;
    options.input_name = inputs[which].name;
    options.date_time = "21/08/2016 09:15:02";
    options.ellipsoid = (options_bits & 16) != 0 ? Ellipsoid::GRS80 : Ellipsoid::WGS84;

    HashingSinks sinks;
    ProcessLines(inputs[which].lines, options, state, sinks);

    const std::size_t pair = which * 32 + options_bits;
    if (!seen[pair]) {
      seen[pair] = 1;
      first_hash[pair] = sinks.hash;
      first_lines[pair] = sinks.lines;
    } else {
      ++repeats;
      ASSERT_EQ(sinks.lines, first_lines[pair]) << inputs[which].name << " options " << options_bits << " pass " << i;
      ASSERT_EQ(sinks.hash, first_hash[pair]) << inputs[which].name << " options " << options_bits << " pass " << i;
    }
  }
  [[maybe_unused]] const std::size_t resident_at_end = ResidentBytes();

  EXPECT_GT(repeats, 0) << "too few passes for any input to come round again";
#ifdef TAMSEL_SOAK_UNDER_ASAN
  std::printf("memory growth not checked under the address sanitizer (%ld passes, %ld repeats)\n", passes, repeats);
#else
  ASSERT_GT(resident_after_warm_up, 0u) << "/proc/self/statm could not be read";
  const long long growth = static_cast<long long>(resident_at_end) - static_cast<long long>(resident_after_warm_up);
  std::printf("%ld passes over %zu inputs, %ld repeats; resident %zu kB after warm-up, %+lld kB at the end\n",
              passes,
              inputs.size(),
              repeats,
              resident_after_warm_up / 1024,
              growth / 1024);
  EXPECT_LT(growth, 4LL * 1024 * 1024) << "resident memory grew by " << growth / 1024 << " kB";
#endif
}

}  // namespace
}  // namespace tamsel
