// Reading the next source line: its number split off into LineNumberText, its
// statements left in SourceLine with an end-of-line marker.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text_buffer.h"
#include "scan/scan_line.h"
#include "scan/scanner.h"

namespace morv {

struct RunIO;
class ProgressLine;

/// The line that ReadSourceLine read last, which a pass owns.
struct CurrentLine {
  /// The statements, not yet scanned, and the end-of-line marker.
  ScanLine SourceLine;
  /// The digits that began the line; ReadSourceLine keeps room for sixteen
  /// characters after them.
  TextBuffer LineNumberText;
  /// The lines read so far in this pass.
  int64_t LineCounter = 0;
};

/// The value of the number that began `line`, as ReadSourceLine read it,
/// when that is a plain number of one to eight digits (no leading zero):
/// the digits and the room after them are read as one word.
inline bool PlainLineNumber(const CurrentLine& line, uint32_t* value) {
  const char* digits = line.LineNumberText.data();
  size_t n = line.LineNumberText.size();
  if (n - 1 >= 8 || (n > 1 && digits[0] == '0')) return false;
  uint64_t word;
  std::memcpy(&word, digits, sizeof word);
  // The digits at the top, the first in the lowest of them, zeros below.
  unsigned shift = static_cast<unsigned>(8 * (8 - n));
  word = (word << shift) - (0x3030303030303030ull << shift);
  // Digits to pairs, pairs to fours, fours to the number, each in place.
  word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFull;
  word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFull;
  *value = static_cast<uint32_t>(word * 10000 + (word >> 32));
  return true;
}

namespace detail {

/// The end of the run of digits at `text`, which a character that is no
/// digit ends. `sixteen` tells that sixteen characters can be read there,
/// `eight` that eight can: a number of up to fifteen or seven digits is then
/// measured in one step. Without `sixteen` (and without SSE2) it is the
/// twin that the tests hold the sixteen-character step to.
inline const char* DigitsEnd(const char* text, bool sixteen, bool eight) {
#if defined(__SSE2__)
  if (sixteen) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    // A digit is at most 9 above '0'; any other byte, counted modulo 256, is further.
    __m128i above_zero = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(above_zero, _mm_set1_epi8(9)), above_zero);
    unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(digit)) & 0xFFFFu;
    if (other != 0) return text + std::countr_zero(other);
    text += 16;
    eight = false;
  }
#else
  (void)sixteen;
#endif
  if (eight && std::endian::native == std::endian::little) {
    uint64_t word;
    std::memcpy(&word, text, sizeof word);
    // A byte's top bit in the three terms marks a code above 127, one above
    // '9' and one below '0'; no term carries from one byte into the next.
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    uint64_t low = word & kLow7;
    uint64_t other =
        (word | (low + 0x4646464646464646ull) | (0xAFAFAFAFAFAFAFAFull - low)) & ~kLow7;
    if (other != 0) return text + (std::countr_zero(other) >> 3);
    text += 8;
  }
  while (IsDigit(*text)) ++text;
  return text;
}

}  // namespace detail

/// Reads the next line of the source into `line`: polls the break request
/// first, counts the line and shows `progress`. A scan that left text of
/// the line before ends the run.
void ReadSourceLine(RunIO& io, CurrentLine& line, ProgressLine& progress);

}  // namespace morv
