// The open blocks of the second pass, one mark each, innermost last:
// "_" an IF before its THEN, "i" its THEN met, "I" an open IF block,
// "F" a FOR body, "W" a WHILE body.
#pragma once

#include <string_view>

#include "pass2/dialect_forms.h"
#include "pass2/second_pass_state.h"

namespace morv {

/// The text that completes an IF statement in the selected dialect.
inline std::string_view ThenText(const SecondPass& pass) { return Forms(pass.options).then_text; }

/// The innermost mark, or NUL when no block is open.
inline char TopMark(const SecondPass& pass) { return pass.BlockStack.top(); }

/// Pushes a mark; a mark pushed onto a full stack is lost.
inline void PushMark(SecondPass& pass, char mark) {
  if (pass.BlockStack.size() < kMaxBlockMarks) pass.BlockStack.push_back(mark);
}

/// IndentUnit repeated `count` times; `count` is at most one more than the
/// marks BlockStack holds.
inline std::string_view Indentation(const SecondPass& pass, size_t count) {
  return std::string_view(pass.options.IndentText)
      .substr(0, count * pass.options.IndentUnit.size());
}

/// OpenPendingBlock and CloseLineBlocks once their top mark is found.
void OpenIfBlock(SecondPass& pass);
void CloseIfBlocks(SecondPass& pass);

/// Before a statement is written: completes an IF whose THEN was never met
/// and opens the block of one whose THEN was. Most statements have none, so
/// the test of the top mark is inline.
inline void OpenPendingBlock(SecondPass& pass) {
  char top = TopMark(pass);
  if (top == '_' || top == 'i') OpenIfBlock(pass);
}

/// Whether OpenPendingBlock or, at a line's end, CloseLineBlocks has an IF
/// block on top of the stack to open or to close.
inline bool IfBlockOnTop(const SecondPass& pass) {
  char top = TopMark(pass);
  return top == '_' || top == 'i' || top == 'I';
}

/// At the end of a source line: closes the IF blocks on top of the stack.
inline void CloseLineBlocks(SecondPass& pass) {
  if (TopMark(pass) == 'I') CloseIfBlocks(pass);
}

}  // namespace morv
