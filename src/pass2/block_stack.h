// The open blocks of the second pass, one mark each, innermost last:
// "_" an IF before its THEN, "i" its THEN met, "I" an open IF block,
// "F" a FOR body, "W" a WHILE body.
#pragma once

#include <string_view>

namespace morv {

struct RunState;

/// The innermost mark, or NUL when no block is open.
char TopMark(const RunState& run);

/// Pushes a mark; a mark pushed onto a full stack is lost.
void PushMark(RunState& run, char mark);

/// Sets IndentUnit, and the run of it that indentation is cut from.
void SetIndentUnit(RunState& run, std::string_view unit);

/// IndentUnit repeated `count` times; `count` is at most one more than the
/// marks BlockStack holds.
std::string_view Indentation(const RunState& run, size_t count);

/// Before a statement is written: completes an IF whose THEN was never met
/// and opens the block of one whose THEN was.
void OpenPendingBlock(RunState& run);

/// At the end of a source line: closes the IF blocks on top of the stack.
void CloseLineBlocks(RunState& run);

}  // namespace morv
