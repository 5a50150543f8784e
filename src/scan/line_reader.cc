#include "scan/line_reader.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/console.h"
#include "base/failure.h"
#include "base/run_state.h"
#include "base/text_utils.h"
#include "scan/scanner.h"

namespace morv {

namespace {

constexpr size_t kWholeCopy = 16;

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

/// Copies the `n` characters at `from` to `to`; `whole` tells that sixteen
/// characters can be read at `from` and written at `to`, which a short text
/// is then copied as.
void CopyShort(char* to, const char* from, size_t n, bool whole) {
  if (whole && n <= kWholeCopy)
    std::memcpy(to, from, kWholeCopy);
  else
    CopyText(to, from, n);
}

/// Makes the progress line's front from LineCounter, at the first line of a
/// pass; out of line, as every other line only counts up.
[[gnu::noinline]] void StartProgress(RunState& run) {
  TextBuffer& text = run.ProgressText;
  char count[24];
  char* end = std::to_chars(count, count + sizeof count, run.LineCounter).ptr;
  // ShowProgress copies a short front as sixteen characters.
  text.reserve(kWholeCopy);
  text.assign("\r ");
  text.append(count, static_cast<size_t>(end - count));
  text.append(", L");
  run.ProgressPrefix = text.size();
}

/// Counts the progress line's digits up by one, for the line after the one
/// just shown.
void CountProgressUp(RunState& run) {
  TextBuffer& text = run.ProgressText;
  size_t last = run.ProgressPrefix - 4;  // before ", L"
  size_t i = last;
  while (i >= 2 && text[i] == '9') text[i--] = '0';
  if (i >= 2) {
    ++text[i];
  } else {
    text.insert(2, "1");
    ++run.ProgressPrefix;
  }
}

/// Writes the progress line of a line whose number is the `n` digits at
/// `digits`; `whole` tells that sixteen characters can be read there.
void WriteProgress(RunState& run, const char* digits, size_t n, bool whole) {
  TextBuffer& progress = run.ProgressText;
  size_t prefix = run.ProgressPrefix;
  if (run.DirectConsole != nullptr) {
    // With room for the copies of sixteen characters too.
    char* put = run.DirectConsole->Room(prefix + n + 2 * kWholeCopy);
    if (put != nullptr) {
      CopyShort(put, progress.data(), prefix, true);
      CopyShort(put + prefix, digits, n, whole);
      run.DirectConsole->Commit(prefix + n);
      return;
    }
  }
  progress.reserve(prefix + n + kWholeCopy);
  CopyShort(progress.data() + prefix, digits, n, whole);
  progress.set_size(prefix + n);
  run.Console.rdbuf()->sputn(progress.data(), static_cast<std::streamsize>(progress.size()));
}

/// Shows the progress line, whose front holds LineCounter: made at a pass's
/// first line, and counted up after each line for the next. Counted up just
/// before the copy, the front would be read back while the digit stored
/// into it is still on its way, which stalls the copy.
void ShowProgress(RunState& run, const char* digits, size_t n, bool whole) {
  if (run.LineCounter == 1 || run.ProgressPrefix == 0) StartProgress(run);
  WriteProgress(run, digits, n, whole);
  CountProgressUp(run);
}

/// Stops the run on the text that the last line's scan left unread; out of
/// line, so that its string costs the line reads nothing.
[[noreturn, gnu::noinline]] void AbortOnTextLeft(RunState& run) {
  std::string left(run.SourceLine.view());
  AbortRun(run, "\nTrouble with text: [" + left + "]");
}

}  // namespace

void ReadSourceLine(RunState& run) {
  StartLine(run);
  if (BreakFlag != 0) AbortRun(run, "\r[Break]\t\t\t");
  ScanLine& source = run.SourceLine;
  if (!source.empty() && source.back() == '\r') source.pop_back();
  if (!source.empty()) AbortOnTextLeft(run);

  size_t size_read;
  char* text = run.SourceFile.ReadLine(&size_read);
  // A copy that the stores into the line below cannot change.
  const size_t size = size_read;
  if (run.PendingIO.IsSet()) CheckIO(run);
  ++run.LineCounter;

  // The character after the line is ours: a CR there stops the runs of
  // digits and spaces below without a test for the line's end.
  char* line_end = text + size;
  *line_end = '\r';
  // The line and the character after it can be read.
  bool whole = size + 1 >= kWholeCopy;
  const char* digits_end = DigitsEnd(text, whole, size + 1 >= 8);
  size_t digits = static_cast<size_t>(digits_end - text);
  TextBuffer& number = run.LineNumberText;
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

  ShowProgress(run, text, digits, whole);
}

}  // namespace morv
