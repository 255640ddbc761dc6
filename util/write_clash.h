// The rule that keeps a run from writing over what it must leave alone: its inputs, their
// backups, and the other files the same run writes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tamsel {

// A file a run reads, keeps or writes: the path as the user gave it (for the message), the
// path where it lands (compared), and what it is ("the input", "the output", ...).
struct RunFile {
  std::string path;
  std::string resolved;
  std::string role;
};

// Whether two resolved paths name one file: the same folder and name, the extension compared
// without regard to letter case (".BKK" is the backup ".bkk").
bool SameRunFile(std::string_view a, std::string_view b);

// The refusal, one line naming both files, when one of `writes` lands on one of `kept` or on
// another of `writes`; nothing when every write has a place of its own. Only the resolved
// paths are compared.
std::optional<std::string> WriteClash(std::span<const RunFile> kept, std::span<const RunFile> writes);

// A run's files with their paths resolved where the writes would land: each input and its
// backup are kept. The refusal as WriteClash gives it.
struct PlannedWrite {
  std::string path;
  std::string role;
};
std::optional<std::string> RunWriteClash(std::span<const std::string> inputs, std::span<const PlannedWrite> writes);

// The same for a run that reads input and writes only output.
std::optional<std::string> OutputClash(const std::string& input, const std::string& output);

}  // namespace tamsel
