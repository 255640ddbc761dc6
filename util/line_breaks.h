// The search for the next CR or LF, inline for the loops that split whole files into lines.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamsel::detail {

#if defined(__SSE2__)
// One bit for each CR or LF among the sixteen bytes at p.
inline unsigned LineBreakBits(const char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i cr = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
  const __m128i lf = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
  const __m128i breaks = _mm_or_si128(cr, lf);
  return static_cast<unsigned>(_mm_movemask_epi8(breaks));
}
#endif

// The first CR or LF in [p, end), or end; 32 bytes at a time where the processor allows,
// which takes most RW5 lines in one or two steps.
inline const char* FindLineBreakIn(const char* p, const char* end) {
#if defined(__SSE2__)
  for (; end - p >= 32; p += 32) {
    const unsigned hits = LineBreakBits(p) | (LineBreakBits(p + 16) << 16);
    if (hits != 0) return p + __builtin_ctz(hits);
  }
  if (end - p >= 16) {
    if (const unsigned hits = LineBreakBits(p)) return p + __builtin_ctz(hits);
    p += 16;
  }
#endif
  for (; p < end; ++p) {
    if (*p == '\r' || *p == '\n') return p;
  }
  return end;
}

}  // namespace tamsel::detail
