// Getting the pages of a large, freshly allocated buffer ready in a few requests instead of
// one page fault for every 4 KiB as it is first written.
#pragma once

#include <cstddef>

namespace tamsel {

// Maps the pages of [data, data + size) at once. Only a hint: on a system without the
// request, the pages are mapped as they are touched, as always. Buffers under a megabyte are
// left alone.
void PrepareLargeBuffer(void* data, std::size_t size) noexcept;

}  // namespace tamsel
