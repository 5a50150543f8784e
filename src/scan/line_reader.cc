#include "scan/line_reader.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/console.h"
#include "base/failure.h"
#include "base/run_io.h"
#include "base/text_utils.h"
#include "scan/progress_line.h"
#include "scan/scanner.h"

namespace morv {

namespace {

constexpr size_t kWholeCopy = ProgressLine::kWholeCopy;

/// The end of the run of digits at `text`, which a character that is no
/// digit ends. `sixteen` tells that sixteen characters can be read there,
/// `eight` that eight can: a number of up to fifteen or seven digits is then
/// measured in one step.
const char* DigitsEnd(const char* text, bool sixteen, bool eight) {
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

/// Stops the run on the text that the last line's scan left unread; out of
/// line, so that its string costs the line reads nothing.
[[noreturn, gnu::noinline]] void AbortOnTextLeft(RunIO& io, const ScanLine& source) {
  std::string left(source.view());
  AbortRun(io, "\nTrouble with text: [" + left + "]");
}

}  // namespace

void ReadSourceLine(RunIO& io, CurrentLine& line, ProgressLine& progress) {
  if (BreakFlag != 0) AbortRun(io, "\r[Break]\t\t\t");
  ScanLine& source = line.SourceLine;
  if (!source.empty() && source.back() == '\r') source.pop_back();
  if (!source.empty()) AbortOnTextLeft(io, source);

  size_t size_read;
  char* text = io.SourceFile.ReadLine(&size_read);
  // A copy that the stores into the line below cannot change.
  const size_t size = size_read;
  if (io.PendingIO.IsSet()) CheckIO(io);
  ++line.LineCounter;

  // The character after the line is ours: a CR there stops the runs of
  // digits and spaces below without a test for the line's end.
  char* line_end = text + size;
  *line_end = '\r';
  // The line and the character after it can be read.
  bool whole = size + 1 >= kWholeCopy;
  const char* digits_end = DigitsEnd(text, whole, size + 1 >= 8);
  size_t digits = static_cast<size_t>(digits_end - text);
  TextBuffer& number = line.LineNumberText;
  number.reserve(digits + kWholeCopy);
  CopyShort(number.data(), text, digits, whole);
  number.set_size(digits);
  // The statements start after the blanks that follow the number; the
  // blanks at the end go, and the end-of-line marker takes their place.
  const char* start = digits_end;
  while (*start == ' ') ++start;
  char* end = line_end;
  while (end > start && end[-1] == ' ') --end;
  *end = '\r';
  source.Attach(text, static_cast<size_t>(start - text), static_cast<size_t>(end + 1 - text));

  progress.Show(line.LineCounter, text, digits, whole);
}

}  // namespace morv
