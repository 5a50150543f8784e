#include "scan/scanner.h"

#include "driver/failure.h"
#include "driver/run_state.h"
#include "driver/text_utils.h"

namespace morv {

void AppendText(RunState& run, std::string_view text) { run.WorkLine.append(text); }

void MoveChars(RunState& run, size_t count) {
  ScanLine& source = run.SourceLine;
  if (source.empty()) AbortRun(run, "Insufficient line length: " + run.WorkLine);
  size_t n = count < source.size() ? count : source.size();
  run.WorkLine.append(source.view().substr(0, n));
  source.RemoveFront(n);
  if (run.WorkLine.back() == '\r') run.WorkLine.pop_back();
}

void MoveChar(RunState& run) { MoveChars(run, 1); }

void MoveBlanks(RunState& run) {
  ScanLine& source = run.SourceLine;
  size_t n = 0;
  while (n < source.size() && IsBlankChar(source[n])) ++n;
  if (n == 0) return;
  run.WorkLine.append(source.view().substr(0, n));
  source.RemoveFront(n);
}

bool MatchKeyword(RunState& run, std::string_view keyword) {
  run.KeywordStart = run.WorkLine.size();
  MoveBlanks(run);
  ScanLine& source = run.SourceLine;
  size_t k = keyword.size();
  if (source.size() < k) return false;
  for (size_t i = 0; i < k; ++i) {
    if (UpperChar(source[i]) != keyword[i]) return false;
  }
  if (IsNameChar(keyword[0]) && source.size() > k && IsNameChar(source[k])) return false;
  MoveChars(run, k);
  while (!source.empty() && IsSpaceOrTab(source.front())) MoveChar(run);
  if (run.CommentRun != 0 && keyword != "REM" && keyword != "'") run.CodeAfterComment = true;
  ++run.TokenCounts[static_cast<size_t>(run.ParenLevel)];
  return true;
}

}  // namespace morv
