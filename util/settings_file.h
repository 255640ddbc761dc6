// The options and window placement kept in "Tamsel.ini", section "OPTIONS": one table of the
// keys, which reading, writing and the tests walk.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tamsel {

// What the settings file keeps. A new value holds every key's default from OptionKeys(); the
// window puts its bounds and its controls' values in before reading, as the defaults of a
// missing key.
struct Options {
  Options();

  int top;  // the window's outer bounds in its normal state, screen pixels
  int left;
  int width;
  int height;
  std::string input_filename;
  std::string output_extension;
  bool add_gps_weight;
  int datum;  // as read; the window clamps it to -1..1
  bool debug;
  bool keep_stats;
  bool summary;
  bool maximized;       // the window was maximised at exit
  bool derive_vectors;  // vectors from rover positions
  // The precision model, each as the converter's option takes it ("H,V" in metres or ppm, a
  // factor); empty when not set.
  std::string centring;
  std::string ppm;
  std::string floor;
  std::string scale;
  bool adjust_network;  // the least-squares adjustment after each pass
  // The quality report's tolerances as texts, metres (the loop's also ppm, the w-test a
  // level); each empty when not set.
  std::string repeat_search_radius;
  std::string repeat_horizontal_tolerance;
  std::string repeat_vertical_tolerance;
  std::string vector_tolerance;
  std::string loop_tolerance;
  std::string loop_ppm;
  std::string w_test_level;
  // The files read last, the latest first; kept as "Recent1" to "Recent10" after the other
  // keys, and not in OptionKeys(): the list has no default but empty.
  std::vector<std::string> recent_files;
};

inline constexpr std::size_t kRecentFilesKept = 10;

// One key: its name in the file, the member of Options that holds it, and its default. The
// member's type is the key's kind: an integer (decimal, or hexadecimal after "$", "x", "0x"),
// a flag (an integer, 0 for off; written "1" or "0"), or a text taken unchanged.
struct OptionKey {
  const char* name;
  std::variant<int Options::*, bool Options::*, std::string Options::*> field;
  std::variant<int, bool, std::string_view> fallback;
};

// The keys in the order they are read and written: the window's bounds, the file name, the
// options, the window's maximised state, then the options added since.
std::span<const OptionKey> OptionKeys();

// SettingsFolder() followed by "Tamsel.ini".
std::string SettingsPath();

// Decimal with optional sign, or hexadecimal after "$", "x", "X", "0x", "0X".
// False (value untouched) for anything else, the empty text included.
bool ParseIniInteger(std::string_view text, long long& value);

// Overwrites the members of options whose keys are present and readable; a missing or
// unreadable file leaves them all as they are. Never throws.
void ReadOptions(const std::string& path, Options& options);

// Writes every key in order, keeping every other line of an existing file (and the place of
// the keys it already has); atomic. Throws FileError naming the file.
void WriteOptions(const std::string& path, const Options& options);

}  // namespace tamsel
