// The open blocks of the second pass, one mark each, innermost last:
// "_" an IF before its THEN, "i" its THEN met, "I" an open IF block,
// "F" a FOR body, "W" a WHILE body.
#pragma once

#include <string>

namespace morv {

struct RunState;

/// The innermost mark, or NUL when no block is open.
char TopMark(const RunState& run);

/// Pushes a mark; a mark pushed onto a full stack is lost.
void PushMark(RunState& run, char mark);

/// IndentUnit repeated `count` times.
std::string Indentation(const RunState& run, size_t count);

/// Appends IndentUnit `count` times to `text`.
void AppendIndentation(const RunState& run, std::string& text, size_t count);

/// Before a statement is written: completes an IF whose THEN was never met
/// and opens the block of one whose THEN was.
void OpenPendingBlock(RunState& run);

/// At the end of a source line: closes the IF blocks on top of the stack.
void CloseLineBlocks(RunState& run);

}  // namespace morv
