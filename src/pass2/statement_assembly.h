// Assembling an output statement in WorkLine and writing it.
#pragma once

#include <string_view>

#include "base/failure.h"
#include "pass2/dialect_forms.h"
#include "pass2/second_pass_state.h"
#include "scan/scanner.h"

namespace morv {

/// Writes `first` and `second` as one line of the result file; a failed write
/// ends the pass. Only a failed write has anything to report, so the check
/// of the pending error is inline.
inline void WriteResultLine(SecondPass& pass, std::string_view first,
                            std::string_view second = {}) {
  pass.io.ResultFile.WriteLine(first, second);
  if (pass.io.PendingIO.IsSet()) CheckIO(pass.io);
}

/// Appends `text` to WorkLine.
inline void AppendText(SecondPass& pass, std::string_view text) { pass.WorkLine.append(text); }

/// A matched keyword other than a comment's ends a run of comments.
inline void NoteCodeAfterComment(SecondPass& pass, bool comment) {
  if (pass.CommentRun != 0 && !comment) pass.CodeAfterComment = true;
}

/// Replaces the keyword just matched by `text`, with the spaces on both sides
/// of it normalised to those `text` carries.
void ReplaceKeyword(SecondPass& pass, std::string_view text);

/// Replaces the keyword just matched by the form's prefix and puts its suffix
/// in front of LineSuffix, which is written after the statement; a Write form
/// notes where its "Ln" would go.
void ReplaceKeywordWithAffixes(SecondPass& pass, const Affixes& form);

/// Appends `text`, the dialect's form of the first character of SourceLine
/// (a double quote or an apostrophe of a string literal), and drops that
/// character, on the converter's cursor.
inline void AppendQuote(LineCursor& cursor, std::string_view text) {
  cursor.Append(text);
  if (!cursor.SourceEmpty()) ++cursor.source;
}

/// Writes WorkLine and LineSuffix as one line of the result file, keeping the
/// comment-run and Write/WriteLn rules, and starts the next statement.
void FlushStatement(SecondPass& pass);

/// Writes the empty line after a source line's statements (the blank
/// statement that ConvertLine leaves), as FlushStatement does, but starts no
/// statement: the next source line starts its own (StartLine).
void EndSourceLine(SecondPass& pass);

/// FlushStatement for a source line's last statement, which is not blank
/// (EndSourceLine takes a blank one), then EndSourceLine.
void EndLastStatement(SecondPass& pass);

}  // namespace morv
