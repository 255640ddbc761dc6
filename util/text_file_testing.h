// Test seams of the atomic writer: writes that fail part way, as on a full disk, and any one
// step of writing a file made to fail with a chosen error, as SQLite's I/O-error tests do.
#pragma once

#include <cstddef>
#include <optional>

namespace tamsel {

// From now on every file written stops after bytes_before_failure bytes and fails with "No
// space left on device"; std::nullopt writes normally again.
void SetWriteFailureForTesting(std::optional<std::size_t> bytes_before_failure);

// The steps of writing a file through a temporary one.
enum class FileStep { kCreate, kWrite, kFlush, kRename };
inline constexpr FileStep kFileSteps[] = {FileStep::kCreate, FileStep::kWrite, FileStep::kFlush, FileStep::kRename};

// Counts the steps of every kind afresh from now on, and makes the nth step of the given kind
// (from 1, over every file written) fail with error; nth 0 fails none.
void FailFileStepForTesting(FileStep step, int nth, int error);
// How many steps of the kind were taken since FailFileStepForTesting.
int FileStepsForTesting(FileStep step);

}  // namespace tamsel
