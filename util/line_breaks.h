// The search for the next CR or LF, inline for the loops that split whole files into lines.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamsel::detail {

// The first CR or LF in [p, end), or end; sixteen bytes at a time where the processor allows.
inline const char* FindLineBreakIn(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    if (hits != 0) return p + __builtin_ctz(static_cast<unsigned>(hits));
  }
#endif
  for (; p < end; ++p) {
    if (*p == '\r' || *p == '\n') return p;
  }
  return end;
}

}  // namespace tamsel::detail
