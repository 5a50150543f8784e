// The open blocks of the second pass, one mark each, innermost last:
// "_" an IF before its THEN, "i" its THEN met, "I" an open IF block,
// "F" a FOR body, "W" a WHILE body.
#pragma once

#include <string_view>

#include "base/run_state.h"
#include "pass2/dialect_forms.h"

namespace morv {

/// The text that completes an IF statement in the selected dialect.
inline std::string_view ThenText(const RunState& run) { return Forms(run).then_text; }

/// The innermost mark, or NUL when no block is open.
inline char TopMark(const RunState& run) { return run.BlockStack.top(); }

/// Pushes a mark; a mark pushed onto a full stack is lost.
inline void PushMark(RunState& run, char mark) {
  if (run.BlockStack.size() < kMaxBlockMarks) run.BlockStack.push_back(mark);
}

/// IndentUnit repeated `count` times; `count` is at most one more than the
/// marks BlockStack holds.
inline std::string_view Indentation(const RunState& run, size_t count) {
  return std::string_view(run.Options.IndentText).substr(0, count * run.Options.IndentUnit.size());
}

/// OpenPendingBlock and CloseLineBlocks once their top mark is found.
void OpenIfBlock(RunState& run);
void CloseIfBlocks(RunState& run);

/// Before a statement is written: completes an IF whose THEN was never met
/// and opens the block of one whose THEN was. Most statements have none, so
/// the test of the top mark is inline.
inline void OpenPendingBlock(RunState& run) {
  char top = TopMark(run);
  if (top == '_' || top == 'i') OpenIfBlock(run);
}

/// Whether OpenPendingBlock or, at a line's end, CloseLineBlocks has an IF
/// block on top of the stack to open or to close.
inline bool IfBlockOnTop(const RunState& run) {
  char top = TopMark(run);
  return top == '_' || top == 'i' || top == 'I';
}

/// At the end of a source line: closes the IF blocks on top of the stack.
inline void CloseLineBlocks(RunState& run) {
  if (TopMark(run) == 'I') CloseIfBlocks(run);
}

}  // namespace morv
