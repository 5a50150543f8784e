#include "scan/line_reader.h"

#include <charconv>

#include "driver/console.h"
#include "driver/failure.h"
#include "driver/run_state.h"
#include "driver/text_utils.h"
#include "scan/scanner.h"

namespace morv {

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

  std::string& text = source.Refill();
  run.SourceFile.ReadLine(text);
  CheckIO(run);
  ++run.LineCounter;

  size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  run.LineNumberText.assign(text, 0, digits);
  size_t start = text.find_first_not_of(' ', digits);
  if (start == std::string::npos) start = text.size();
  size_t end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos || end < start ? start : end + 1);
  source.Skip(start);
  source.push_back('\r');

  run.WorkLine.clear();

  char count[24];
  char* count_end = std::to_chars(count, count + sizeof count, run.LineCounter).ptr;
  std::string& progress = run.ProgressText;
  progress.assign("\r ");
  progress.append(count, count_end);
  progress.append(", L");
  progress.append(run.LineNumberText);
  run.Console.rdbuf()->sputn(progress.data(), static_cast<std::streamsize>(progress.size()));
}

}  // namespace morv
