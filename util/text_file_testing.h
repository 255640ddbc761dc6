// Test seam for WriteFileAtomically: a write that fails part way, as on a full disk.
#pragma once

#include <cstddef>
#include <optional>

namespace tamsel {

// From now on every file written stops after bytes_before_failure bytes and fails with "No
// space left on device"; std::nullopt writes normally again.
void SetWriteFailureForTesting(std::optional<std::size_t> bytes_before_failure);

}  // namespace tamsel
