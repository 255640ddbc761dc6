// Comparing the places a run's files land.
#include "util/write_clash.h"

#include <vector>

#include "util/paths.h"
#include "util/text.h"

namespace tamsel {

// Planned writes are refused before they can land on an input, an input's backup or each other.
// OutputClash wraps one input and one output for RunWriteClash, which resolves the paths and hands
// them to WriteClash; that returns the first clash SameRunFile finds, or nothing.
bool SameRunFile(std::string_view a, std::string_view b) {
  const std::string a_ext = ExtractFileExt(a), b_ext = ExtractFileExt(b);
  if (a.size() != b.size() || a_ext.size() != b_ext.size()) return false;
  // Equal total and extension lengths make this one cut fit both paths: "job.BKK" matches
  // "job.bkk", but "Job.bkk" does not.
  const std::size_t stem = a.size() - a_ext.size();
  return a.substr(0, stem) == b.substr(0, stem) && AsciiLower(a_ext) == AsciiLower(b_ext);
}

std::optional<std::string> WriteClash(std::span<const RunFile> kept, std::span<const RunFile> writes) {
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const RunFile& write = writes[i];
    const RunFile* over = nullptr;
    for (const RunFile& other : kept) {
      if (SameRunFile(write.resolved, other.resolved)) {
        over = &other;
        break;
      }
    }
    // Runs only when no kept file matched, so a kept file is named first. Stopping before i keeps
    // a write from clashing with itself and tests each pair once.
    for (std::size_t j = 0; over == nullptr && j < i; ++j) {
      if (SameRunFile(write.resolved, writes[j].resolved)) over = &writes[j];
    }
    if (over != nullptr) {
      return write.path + ": " + write.role + " would be written over " + over->role + " " + over->path +
             "; nothing written";
    }
  }
  return std::nullopt;
}

std::optional<std::string> RunWriteClash(std::span<const std::string> inputs, std::span<const PlannedWrite> writes) {
  std::vector<RunFile> kept;
  for (const std::string& input : inputs) {
    kept.push_back({input, ResolvedWritePath(input), "the input"});
    // The backup name comes from the path as given, then is resolved separately.
    const std::string backup = BackupPathFor(input);
    kept.push_back({backup, ResolvedWritePath(backup), "the input's backup"});
  }
  std::vector<RunFile> written;
  for (const PlannedWrite& write : writes) written.push_back({write.path, ResolvedWritePath(write.path), write.role});
  return WriteClash(kept, written);
}

std::optional<std::string> OutputClash(const std::string& input, const std::string& output) {
  const std::string inputs[] = {input};
  const PlannedWrite writes[] = {{output, "the output"}};
  return RunWriteClash(inputs, writes);
}

}  // namespace tamsel
