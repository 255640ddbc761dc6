// Getting the pages of a large buffer ready in a few requests.
#include "util/large_buffer.h"

#include <cstdint>
#include <sys/mman.h>

namespace tamsel {

void PrepareLargeBuffer(void* data, std::size_t size) noexcept {
  constexpr std::uintptr_t kPage = 4096;
  if (size < (std::size_t{1} << 20)) return;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kPage - 1);
  if (begin >= end) return;
    // No request for huge pages: where the system compacts memory to lend them, the request
    // can hold a large read up by a tenth of a second, far more than it ever saves.
#if defined(MADV_POPULATE_WRITE)
  ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
}

}  // namespace tamsel
