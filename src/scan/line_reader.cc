#include "scan/line_reader.h"

#include <charconv>
#include <cstring>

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

  size_t digits = RunLength(text, 0, IsDigit);
  run.LineNumberText.assign(text, 0, digits);
  // The statements start after the blanks that follow the number; the
  // blanks at the end go, and the end-of-line marker takes their place.
  size_t start = digits + RunLength(text, digits, [](char c) { return c == ' '; });
  size_t end = text.size();
  while (end > start && text[end - 1] == ' ') --end;
  text.resize(end + 1);
  text[end] = '\r';
  source.Skip(start);

  run.WorkLine.clear();

  char count[24];
  size_t count_size =
      static_cast<size_t>(std::to_chars(count, count + sizeof count, run.LineCounter).ptr - count);
  std::string& progress = run.ProgressText;
  const std::string& number = run.LineNumberText;
  progress.resize(2 + count_size + 3 + number.size());
  char* put = progress.data();
  std::memcpy(put, "\r ", 2);
  std::memcpy(put + 2, count, count_size);
  std::memcpy(put + 2 + count_size, ", L", 3);
  if (!number.empty()) std::memcpy(put + 5 + count_size, number.data(), number.size());
  run.Console.rdbuf()->sputn(progress.data(), static_cast<std::streamsize>(progress.size()));
}

}  // namespace morv
