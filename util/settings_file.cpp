// The options file: the keys of the section "OPTIONS", read tolerantly and written back
// without losing what else the file holds.
#include "util/settings_file.h"

// Debian's SimpleIni.h hides its template definitions behind this switch (they are in its
// shared library); with it the header is used on its own, as upstream ships it.
#define SI_IMPLEMENTATION
#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

#include <SimpleIni.h>

#include "util/atomic_file.h"
#include "util/errors.h"
#include "util/file_reading.h"
#include "util/line_splitting.h"
#include "util/paths.h"
#include "util/text.h"

namespace tamsel {
namespace {

// Section and key names match without regard to ASCII case.
using Ini = CSimpleIniA;

constexpr const char* kSection = "OPTIONS";

// Lines SimpleIni would drop (no "=", no section header) travel through it as comments that
// carry this mark, so that they come back out as they stood.
constexpr std::string_view kKeptLineMark = ";\x1f";

bool IsCommentLine(std::string_view trimmed) {
  return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

bool IsSectionLine(std::string_view trimmed) {
  return !trimmed.empty() && trimmed.front() == '[' && trimmed.find(']') != std::string_view::npos;
}

// A line SimpleIni reads as a key: an "=" with something in front of it. A line opening
// with "[" is a (perhaps broken) section header to SimpleIni, never a key.
bool IsKeyLine(std::string_view trimmed) {
  const auto eq = trimmed.find('=');
  return eq != std::string_view::npos && eq > 0 && trimmed.front() != '[';
}

// The file's text as SimpleIni is to read it, plus the comments SimpleIni attaches to no
// entry and would lose: those after the last entry, or all of them when there is none.
struct PreparedText {
  std::string text;
  std::vector<std::string> loose_comments;
  bool loose_comments_first = false;
};

PreparedText PrepareForIni(std::string_view original) {
  constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
  if (original.starts_with(kUtf8Bom)) original.remove_prefix(kUtf8Bom.size());
  PreparedText prepared;
  std::vector<std::string> lines;
  for (std::string_view line : SplitLines(original)) {
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || IsCommentLine(trimmed) || IsSectionLine(trimmed) || IsKeyLine(trimmed)) {
      lines.emplace_back(line);
    } else {
      lines.push_back(std::string(kKeptLineMark) + std::string(line));
    }
  }
  std::size_t last_entry = 0;  // one past the last line that is a section or a key
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view trimmed = Trim(lines[i]);
    if (!trimmed.empty() && !IsCommentLine(trimmed)) last_entry = i + 1;
  }
  prepared.loose_comments_first = last_entry == 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i >= last_entry) {
      const std::string_view trimmed = Trim(lines[i]);
      if (!trimmed.empty()) prepared.loose_comments.emplace_back(trimmed);
      continue;
    }
    prepared.text += lines[i];
    prepared.text += '\n';
  }
  return prepared;
}

// Removes the mark PrepareForIni put on kept lines, and the runs of empty lines SimpleIni
// leaves between blocks.
std::string UnmarkKeptLines(std::string_view saved) {
  std::string out;
  out.reserve(saved.size());
  bool after_empty = false;
  for (std::string_view line : SplitLines(saved)) {
    if (line.empty() && after_empty) continue;
    after_empty = line.empty();
    if (line.starts_with(kKeptLineMark)) line.remove_prefix(kKeptLineMark.size());
    out += line;
    out += '\n';
  }
  return out;
}

void ConfigureIni(Ini& ini) {
  ini.SetMultiKey(false);
  ini.SetMultiLine(false);
  ini.SetQuotes(false);  // values are taken unchanged, quotes included
  ini.SetSpaces(false);  // "Key=value", as the file has always been written
  ini.SetAllowKeyOnly(false);
}

// An integer value by the file's rules; nothing for text that is none, or one beyond int.
std::optional<int> ReadInt(const char* text) {
  long long value = 0;
  if (!ParseIniInteger(text, value) || value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// What the file holds for a key goes into its member when it reads as the key's kind.
struct ReadValue {
  Options& options;
  const char* text;
  void operator()(int Options::*member) const {
    if (const auto value = ReadInt(text)) options.*member = *value;
  }
  void operator()(bool Options::*member) const {
    if (const auto value = ReadInt(text)) options.*member = *value != 0;
  }
  void operator()(std::string Options::*member) const { options.*member = text; }
};

std::string DecimalText(int value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A line break would end the value and start a line of its own in the file; the text ends
// there instead.
std::string OneLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

void CreateFolderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw FileError(path + ": " + error.message());
}

// "Recent1" to "Recent10": the recent files' keys.
std::string RecentKey(std::size_t index) { return "Recent" + std::to_string(index); }

// A key's value as the file holds it.
struct WrittenValue {
  const Options& options;
  std::string operator()(int Options::*member) const { return DecimalText(options.*member); }
  std::string operator()(bool Options::*member) const { return options.*member ? "1" : "0"; }
  std::string operator()(std::string Options::*member) const { return OneLine(options.*member); }
};

// The defaults of the options are the design values of the window's controls.
constexpr OptionKey kOptionKeys[] = {
    {"Top", &Options::top, 0},
    {"Left", &Options::left, 0},
    {"Width", &Options::width, 0},
    {"Height", &Options::height, 0},
    {"InputFilename", &Options::input_filename, std::string_view()},
    {"OutputFileExtension", &Options::output_extension, std::string_view(".GPS")},
    {"AddGPSW", &Options::add_gps_weight, true},
    {"DATUM", &Options::datum, 1},
    {"DEBUG", &Options::debug, false},
    {"KeepStats", &Options::keep_stats, false},
    {"DoSummary", &Options::summary, false},
    {"Maximized", &Options::maximized, false},
    {"DeriveVectors", &Options::derive_vectors, false},
    {"Centring", &Options::centring, std::string_view()},
    {"PPM", &Options::ppm, std::string_view()},
    {"Floor", &Options::floor, std::string_view()},
    {"Scale", &Options::scale, std::string_view()},
    {"AdjustNetwork", &Options::adjust_network, false},
    {"RepeatSearchRadius", &Options::repeat_search_radius, std::string_view()},
    {"RepeatHorizontalTolerance", &Options::repeat_horizontal_tolerance, std::string_view()},
    {"RepeatVerticalTolerance", &Options::repeat_vertical_tolerance, std::string_view()},
    {"VectorTolerance", &Options::vector_tolerance, std::string_view()},
    {"LoopTolerance", &Options::loop_tolerance, std::string_view()},
    {"LoopPpm", &Options::loop_ppm, std::string_view()},
    {"WTestLevel", &Options::w_test_level, std::string_view()},
};

// A default of another kind than its member would not compile into the member.
static_assert(std::ranges::all_of(kOptionKeys,
                                  [](const OptionKey& key) { return key.field.index() == key.fallback.index(); }));

template <typename Value>
void SetDefault(Options& options, Value Options::*member, const std::variant<int, bool, std::string_view>& fallback) {
  if constexpr (std::is_same_v<Value, std::string>) {
    options.*member = std::string(std::get<std::string_view>(fallback));
  } else {
    options.*member = std::get<Value>(fallback);
  }
}

}  // namespace

Options::Options() {
  for (const OptionKey& key : kOptionKeys) {
    std::visit([&](auto member) { SetDefault(*this, member, key.fallback); }, key.field);
  }
}

std::span<const OptionKey> OptionKeys() { return kOptionKeys; }

std::string SettingsPath() { return SettingsFolder() + "Tamsel.ini"; }

bool ParseIniInteger(std::string_view text, long long& value) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.starts_with("$") || text.starts_with("x") || text.starts_with("X")) {
    base = 16;
    text.remove_prefix(1);
  }
  // from_chars would take a second sign; only digits may follow.
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  unsigned long long magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  constexpr unsigned long long kMaxPositive = LLONG_MAX;
  if (magnitude > kMaxPositive + (negative ? 1ULL : 0ULL)) return false;
  value = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
  return true;
}

void ReadOptions(const std::string& path, Options& options) {
  Ini ini;
  ConfigureIni(ini);
  try {
    const std::string prepared = PrepareForIni(ReadFileBytes(path)).text;
    if (ini.LoadData(prepared) < 0) return;
  } catch (const std::exception&) {
    return;  // a missing or unreadable file leaves every default in place
  }
  for (const OptionKey& key : kOptionKeys) {
    if (const char* text = ini.GetValue(kSection, key.name)) std::visit(ReadValue{options, text}, key.field);
  }
  // The list as the file holds it: a gap or an empty entry ends it.
  std::vector<std::string> recent;
  for (std::size_t i = 1; i <= kRecentFilesKept; ++i) {
    const char* text = ini.GetValue(kSection, RecentKey(i).c_str());
    if (!text || !*text) break;
    recent.emplace_back(text);
  }
  if (!recent.empty()) options.recent_files = std::move(recent);
}

void WriteOptions(const std::string& path, const Options& options) {
  Ini ini;
  ConfigureIni(ini);
  PreparedText prepared;
  std::error_code error;
  if (std::filesystem::exists(path, error)) {
    // An existing file that cannot be read must not be replaced by one without its lines.
    prepared = PrepareForIni(ReadFileBytes(path));
    if (ini.LoadData(prepared.text) < 0) throw FileError(path + ": cannot be read as settings");
  }

  for (const OptionKey& key : kOptionKeys) {
    const std::string value = std::visit(WrittenValue{options}, key.field);
    if (ini.SetValue(kSection, key.name, value.c_str()) < 0) throw FileError(path + ": out of memory");
  }
  for (std::size_t i = 1; i <= kRecentFilesKept; ++i) {
    const std::string key = RecentKey(i);
    if (i <= options.recent_files.size()) {
      const std::string value = OneLine(options.recent_files[i - 1]);
      if (ini.SetValue(kSection, key.c_str(), value.c_str()) < 0) throw FileError(path + ": out of memory");
    } else {
      ini.Delete(kSection, key.c_str());
    }
  }

  std::string saved;
  if (ini.Save(saved) < 0) throw FileError(path + ": cannot be written");
  std::string loose;
  for (const std::string& line : prepared.loose_comments) loose += UnmarkKeptLines(line);
  std::string text = UnmarkKeptLines(saved);
  if (!loose.empty()) text = prepared.loose_comments_first ? loose + '\n' + text : text + '\n' + loose;
  CreateFolderOf(path);
  WriteFileAtomically(path, text);
}

}  // namespace tamsel
