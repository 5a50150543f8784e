// The search for a line's end in the read buffer: a header of its own, so
// that the source's line reads take it inline.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morv::detail {

inline constexpr char kCtrlZ = 26;

inline bool EndsLine(char c) { return c == '\r' || c == '\n' || c == kCtrlZ; }

/// FindLineEnd eight characters at a time, or one at a time on a machine
/// that is not little-endian: what a build without SSE2 runs, and the twin
/// that the tests hold the SSE2 search to. Seven characters must be readable
/// after `stop`.
inline const char* FindLineEndByWords(const char* p, const char* stop) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    for (; p < stop; p += 8) {
      uint64_t word;
      std::memcpy(&word, p, sizeof word);
      auto holds = [word](unsigned char c) {
        uint64_t x = word ^ (kOnes * c);
        return (x - kOnes) & ~x & kHighs;
      };
      // The lowest flag always marks a real match; higher ones may not.
      uint64_t found = holds('\r') | holds('\n') | holds(kCtrlZ);
      if (found != 0) {
        const char* at = p + (std::countr_zero(found) >> 3);
        return at < stop ? at : stop;
      }
    }
    return stop;
  }
  while (p < stop && !EndsLine(*p)) ++p;
  return p;
}

/// The first CR, LF or Ctrl-Z in [p, stop), or stop; sixteen characters at a
/// time (eight without SSE2), so fifteen must be readable after `stop`.
inline const char* FindLineEnd(const char* p, const char* stop) {
#if defined(__SSE2__)
  const __m128i ctrl_z = _mm_set1_epi8(kCtrlZ);
  for (; p < stop; p += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // The codes up to Ctrl-Z hold the line ends; the others among them, a
    // tab say, are passed over one by one.
    __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, ctrl_z), bytes);
    for (auto found = static_cast<unsigned>(_mm_movemask_epi8(low)); found != 0;
         found &= found - 1) {
      const char* at = p + std::countr_zero(found);
      if (at >= stop) return stop;
      if (EndsLine(*at)) return at;
    }
  }
  return stop;
#else
  return FindLineEndByWords(p, stop);
#endif
}

}  // namespace morv::detail
