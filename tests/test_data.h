// The fixtures in tests/data, which a clone of the repository carries: their paths, their
// bytes and the list of real field files among them. A missing fixture fails the test that
// asked for it with the file's name, never a test that quietly does less.
#pragma once

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tamsel::testing {

// RW5 files from public field data, as their writers left them (tests/data/PROVENANCE.md
// names the source of each).
inline constexpr std::array<std::string_view, 14> kFieldSamples = {
    "leica-tps1200-cr-cr-cr-lf.rw5",
    "stonex-cube-a-fixture-bl-vectors.rw5",
    "stonex-survce504-berneck.rw5",
    "stonex-survce504-fragment-blank-lines.rw5",
    "stonex-survce508-p374-trailing-blanks.rw5",
    "survce161-traverse-cp1252.rw5",
    "survce605-hemisphere-ts-gps.rw5",
    "survce605-single-epoch-stats.rw5",
    "survpc608-614-reopened-job.rw5",
    "survpc608-long-stats.rw5",
    "survpc609-mixed-ts-gps.rw5",
    "survpc614-multiple-bp.rw5",
    "survpc706-g0-g3-vectors.rw5",
    "survx4-argentina-crlf.rw5",
};

// The test data folder, from TAMSEL_TEST_DATA, which every test program's main sets.
inline std::string TestDataFolder() {
  const char* folder = std::getenv("TAMSEL_TEST_DATA");
  if (folder == nullptr || *folder == '\0') throw std::runtime_error("TAMSEL_TEST_DATA is not set");
  return folder;
}

// name: relative to tests/data, such as "worked-example.rw5" or "converter/x.gps".
inline std::string TestDataPath(std::string_view name) { return TestDataFolder() + "/" + std::string(name); }

// The fixture's bytes. Throws when it is missing or cannot be read; GoogleTest fails the test
// with the message, which names the file.
inline std::string ReadTestData(std::string_view name) {
  const std::string path = TestDataPath(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing test fixture " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tamsel::testing
