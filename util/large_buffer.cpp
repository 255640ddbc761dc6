// Getting the pages of a large buffer ready in a few requests.
#include "util/large_buffer.h"

#include <cstdint>
#include <sys/mman.h>

namespace tamsel {

void PrepareLargeBuffer(void* data, std::size_t size) noexcept {
  constexpr std::uintptr_t kPage = 4096;
  if (size < (std::size_t{1} << 20)) return;
  // The whole pages within the buffer, found by offsets so that no address is made from an integer.
  char* const bytes = static_cast<char*>(data);
  const auto address = reinterpret_cast<std::uintptr_t>(data);
  char* const begin = bytes + (kPage - address % kPage) % kPage;
  char* const end = bytes + size - (address + size) % kPage;
  if (begin >= end) return;
    // No request for huge pages: where the system compacts memory to lend them, the request
    // can hold a large read up by a tenth of a second, far more than it ever saves.
#if defined(MADV_POPULATE_WRITE)
  ::madvise(begin, static_cast<std::size_t>(end - begin), MADV_POPULATE_WRITE);
#endif
}

}  // namespace tamsel
