// File-name rules ("/" is the only delimiter), the settings folder and a safe exists test.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamsel {

// From the last "." after the last "/" to the end, dot included; empty when there is none.
std::string ExtractFileExt(std::string_view path);

// Cuts the old extension (with its dot) and appends ext unchanged; no dot is added.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// The output file's name beside input_path: the extension trimmed and lower-cased, put in
// place of the input's. Empty when that extension equals the input's own (lower-cased).
std::optional<std::string> OutputFileName(std::string_view input_path, std::string_view extension);

// The refusal shown when OutputFileName gives nothing.
inline constexpr const char* kSameExtensionRefusal =
    "The output extension is the same as the input extension: the output would be written over the input. "
    "Choose another output extension on the Settings page. Nothing was written.";

// Everything up to and including the last "/"; the name part is the rest.
std::string ExtractFilePath(std::string_view path);
std::string ExtractFileName(std::string_view path);

// The text ending in "/"; the empty text stays empty.
std::string WithTrailingSlash(std::string_view path);

// The path made absolute against the current folder (not resolved through links).
std::string ExpandFileName(std::string_view path);

// Where a file written to path lands: made absolute, its folder's links resolved and, when
// path is a symbolic link, the file the link names (followed to the end, dangling or not).
// A folder that does not exist is left as written.
std::string ResolvedWritePath(std::string_view path);

// The backup a file read into the window keeps of its first version: NAME.bkk.
std::string BackupPathFor(std::string_view path);

// $XDG_CONFIG_HOME, else $HOME/.config, ending in "/"; empty when neither is set.
std::string SettingsFolder();

// True for an existing regular file (links followed); false for "", folders and missing
// files. Never throws.
bool FileExistsSafe(std::string_view path);

// The full path of the running program, empty when it cannot be told.
std::string ExecutablePath();

}  // namespace tamsel
