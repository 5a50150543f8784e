// The state of the second pass: the line it reads, the statement it
// assembles and that statement's counters, and the open blocks. The pass
// makes it fresh; the converter, the statement assembly and the block stack
// work on it.
#pragma once

#include <array>
#include <cstdint>

#include "base/run_io.h"
#include "base/run_options.h"
#include "base/text_buffer.h"
#include "pass2/block_marks.h"
#include "scan/line_reader.h"
#include "scan/scanner.h"

namespace morv {

/// Parenthesis levels that TokenCounts keeps.
constexpr int kParenLevels = 128;

/// StatementFront where no DATA statement can begin.
constexpr size_t kNoStatementFront = ~size_t{0};

struct SecondPass {
  SecondPass(RunIO& io, const RunOptions& options) : io(io), options(options) {}
  SecondPass(const SecondPass&) = delete;
  SecondPass& operator=(const SecondPass&) = delete;

  /// The console and the files, which the pass reads, writes and fails
  /// through, and the options.
  RunIO& io;
  const RunOptions& options;

  /// The source line read last.
  CurrentLine Line;

  // The output statement and the counters that tell assignments from
  // comparisons and signs from subtractions.
  TextBuffer WorkLine;
  /// The size of WorkLine before the latest keyword: cutting back to it
  /// removes the keyword.
  size_t KeywordStart = 0;
  std::array<int64_t, kParenLevels> TokenCounts{};
  int ParenLevel = 0;
  int64_t OperatorMark = 0;
  int64_t AssignmentCount = 2;
  /// The size of WorkLine where the statement began, when it began at the
  /// line's start or after ":", THEN or ELSE: a DATA there, as its first
  /// word, begins a DATA statement. kNoStatementFront after any other start
  /// (the statement after END or RETURN).
  size_t StatementFront = kNoStatementFront;

  // What is written after WorkLine, and the comment-run rule.
  TextBuffer LineSuffix;
  size_t WriteLnPosition = 0;
  int64_t CommentRun = 0;
  bool CodeAfterComment = false;

  BlockMarks BlockStack;
};

/// A cursor on the front of SourceLine and the end of WorkLine, with room
/// for `extra` more characters besides.
inline LineCursor LoadCursor(SecondPass& pass, size_t extra = 0) {
  return LineCursor::Load(pass.Line.SourceLine, pass.WorkLine, extra);
}
inline void StoreCursor(SecondPass& pass, const LineCursor& cursor) {
  cursor.Store(pass.Line.SourceLine, pass.WorkLine);
}

/// Starts a source line: the statement assembly that every line begins
/// from, WorkLine empty, no suffix and no Write position.
inline void StartLine(SecondPass& pass) {
  pass.WorkLine.clear();
  pass.LineSuffix.clear();
  pass.WriteLnPosition = 0;
}

/// Starts a statement: the counters that tell assignments from comparisons
/// and signs from subtractions, and the suffix and Write position of its
/// assembly, back to their values at a statement's start.
inline void StartStatement(SecondPass& pass) {
  pass.TokenCounts[0] = 0;
  pass.AssignmentCount = 2;
  pass.OperatorMark = 0;
  pass.ParenLevel = 0;
  pass.StatementFront = kNoStatementFront;
  pass.LineSuffix.clear();
  pass.WriteLnPosition = 0;
}

/// Notes that the statement that begins now begins where a DATA statement
/// can: at the line's start, or after ":", THEN or ELSE.
inline void MarkStatementFront(SecondPass& pass) { pass.StatementFront = pass.WorkLine.size(); }

}  // namespace morv
