#include "scan/line_reader.h"

#include <cstdint>
#include <cstring>

#include "base/console.h"
#include "base/failure.h"
#include "base/run_io.h"
#include "base/text_utils.h"
#include "scan/progress_line.h"
#include "scan/scanner.h"

namespace morv {

namespace {

constexpr size_t kWholeCopy = ProgressLine::kWholeCopy;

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
  const char* digits_end = detail::DigitsEnd(text, whole, size + 1 >= 8);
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
