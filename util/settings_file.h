// The options and window placement kept in "Tamsel.ini", section "OPTIONS".
#pragma once

#include <string>
#include <string_view>

namespace tamsel {

// The eleven keys, in the order they are read and written. Members hold the defaults the
// caller puts in before reading (the controls' values and the window's bounds).
struct Options {
  int Top = 0;
  int Left = 0;
  int Width = 0;
  int Height = 0;
  std::string InputFilename;
  std::string OutputFileExtension = ".GPS";
  bool AddGPSW = true;
  int DATUM = 1;       // as read; the window clamps it to -1..1
  bool Debug = false;  // key "DEBUG"
  bool KeepStats = false;
  bool DoSummary = false;
};

// SettingsFolder() followed by "Tamsel.ini".
std::string SettingsPath();

// Decimal with optional sign, or hexadecimal after "$", "x", "X", "0x", "0X".
// False (value untouched) for anything else, the empty text included.
bool ParseIniInteger(std::string_view text, long long& value);

// Overwrites the members of options whose keys are present and readable; a missing or
// unreadable file leaves them all as they are. Never throws.
void ReadOptions(const std::string& path, Options& options);

// Writes the eleven keys in order ("1"/"0" booleans), keeping every other line of an
// existing file; atomic. Throws FileError naming the file.
void WriteOptions(const std::string& path, const Options& options);

}  // namespace tamsel
