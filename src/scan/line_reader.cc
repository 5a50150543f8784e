#include "scan/line_reader.h"

#include <charconv>
#include <cstring>

#include "driver/console.h"
#include "driver/failure.h"
#include "driver/run_state.h"
#include "driver/text_utils.h"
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

}  // namespace

void ReadSourceLine(RunState& run) {
  run.LineSuffix.clear();
  run.WriteLnPosition = 0;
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

  std::string_view line(text, size);
  size_t digits = RunLength(line, 0, IsDigit);
  run.LineNumberText.assign(std::string_view(text, digits));
  // The statements start after the blanks that follow the number; the
  // blanks at the end go, and the end-of-line marker takes their place.
  size_t start = digits + RunLength(line, digits, [](char c) { return c == ' '; });
  size_t end = size;
  while (end > start && text[end - 1] == ' ') --end;
  text[end] = '\r';
  source.Attach(text, start, end + 1);

  run.WorkLine.clear();

  CountProgress(run);
  TextBuffer& progress = run.ProgressText;
  progress.resize(run.ProgressPrefix);
  progress.append(run.LineNumberText);
  run.Console.rdbuf()->sputn(progress.data(), static_cast<std::streamsize>(progress.size()));
}

}  // namespace morv
