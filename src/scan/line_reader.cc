#include "scan/line_reader.h"

#include <charconv>
#include <cstring>

#include "base/console.h"
#include "base/failure.h"
#include "base/run_state.h"
#include "base/text_utils.h"
#include "scan/scanner.h"

namespace morv {

namespace {

/// Counts the progress line's digits up by one, in step with LineCounter.
void CountProgress(RunState& run) {
  TextBuffer& text = run.ProgressText;
  if (run.LineCounter != 1 && run.ProgressPrefix != 0) {
    size_t last = run.ProgressPrefix - 4;  // before ", L"
    size_t i = last;
    while (i >= 2 && text[i] == '9') text[i--] = '0';
    if (i >= 2) {
      ++text[i];
    } else {
      text.insert(2, "1");
      ++run.ProgressPrefix;
    }
    return;
  }
  char count[24];
  char* end = std::to_chars(count, count + sizeof count, run.LineCounter).ptr;
  text.assign("\r ");
  text.append(count, static_cast<size_t>(end - count));
  text.append(", L");
  run.ProgressPrefix = text.size();
}

constexpr size_t kWholeCopy = 16;

/// Makes `to` its first `keep` characters and the `n` digits at `digits`;
/// `whole` tells that sixteen characters can be read there, which a short
/// number is then copied as.
void PutDigits(TextBuffer& to, size_t keep, const char* digits, size_t n, bool whole) {
  to.reserve(keep + n + kWholeCopy);
  if (whole && n <= kWholeCopy)
    std::memcpy(to.data() + keep, digits, kWholeCopy);
  else
    CopyText(to.data() + keep, digits, n);
  to.set_size(keep + n);
}

}  // namespace

void ReadSourceLine(RunState& run) {
  StartLine(run);
  if (BreakFlag != 0) AbortRun(run, "\r[Break]\t\t\t");
  ScanLine& source = run.SourceLine;
  if (!source.empty() && source.back() == '\r') source.pop_back();
  if (!source.empty()) {
    std::string left(source.view());
    AbortRun(run, "\nTrouble with text: [" + left + "]");
  }

  size_t size;
  char* text = run.SourceFile.ReadLine(&size);
  CheckIO(run);
  ++run.LineCounter;

  // The character after the line is ours: a CR there stops the runs of
  // digits and spaces below without a test for the line's end.
  char* line_end = text + size;
  *line_end = '\r';
  const char* digits_end = text;
  while (IsDigit(*digits_end)) ++digits_end;
  size_t digits = static_cast<size_t>(digits_end - text);
  // The line and the character after it can be read.
  bool whole = size + 1 >= kWholeCopy;
  PutDigits(run.LineNumberText, 0, text, digits, whole);
  // The statements start after the blanks that follow the number; the
  // blanks at the end go, and the end-of-line marker takes their place.
  const char* start = digits_end;
  while (*start == ' ') ++start;
  char* end = line_end;
  while (end > start && end[-1] == ' ') --end;
  *end = '\r';
  source.Attach(text, static_cast<size_t>(start - text), static_cast<size_t>(end + 1 - text));

  CountProgress(run);
  TextBuffer& progress = run.ProgressText;
  PutDigits(progress, run.ProgressPrefix, text, digits, whole);
  run.Console.rdbuf()->sputn(progress.data(), static_cast<std::streamsize>(progress.size()));
}

}  // namespace morv
