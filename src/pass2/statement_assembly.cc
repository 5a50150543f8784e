#include "pass2/statement_assembly.h"

#include "base/failure.h"
#include "base/run_state.h"
#include "base/text_utils.h"
#include "pass2/block_stack.h"
#include "scan/scanner.h"

namespace morv {

void ReplaceKeyword(RunState& run, std::string_view text) {
  LineCursor cursor = LineCursor::Load(run, text.size());
  cursor.ReplaceKeyword(cursor.work + run.KeywordStart, text);
  cursor.Store(run);
}

void ReplaceKeywordWithAffixes(RunState& run, std::string_view prefix, std::string_view suffix) {
  run.WorkLine.resize(run.KeywordStart);
  if (prefix.substr(0, 7) == "Write (") run.WriteLnPosition = run.KeywordStart + 6;
  AppendText(run, prefix);
  if (!suffix.empty()) run.LineSuffix.insert(0, suffix);
}

namespace {

/// What WriteStatement may assume of the statement's assembly.
enum class Assembly {
  kAny,
  kNotBlank,  // WorkLine not blank, though it may end in the end-of-line marker
};

/// Drops the end-of-line marker at the statement's end, and then the
/// statement if it is blank.
template <Assembly kAssembly>
void TrimStatement(TextBuffer& work) {
  if constexpr (kAssembly == Assembly::kAny) {
    if (!work.empty() && work.back() == '\r') work.pop_back();
    if (IsBlank(work)) work.clear();
  } else if (work.back() == '\r') {
    // Only the marker's removal can leave it blank.
    work.pop_back();
    if (IsBlank(work)) work.clear();
  }
}

/// Writes the statement, as FlushStatement does, without starting the next.
/// Inline in each caller: a statement's write is short, and the call would
/// cost a good part of it.
template <Assembly kAssembly>
[[gnu::always_inline]] inline void WriteStatement(RunState& run) {
  TextBuffer& work = run.WorkLine;
  TrimStatement<kAssembly>(work);
  if ((run.CommentRun | run.WriteLnPosition) == 0) {
    // Most statements: no comment run to end or to keep, and no Write.
    OpenPendingBlock(run);
    WriteResultLine(run, work, run.LineSuffix);
  } else {
    if (run.CodeAfterComment && run.CommentRun != 0) {
      run.CommentRun = 0;
      run.CodeAfterComment = false;
      run.ResultFile.WriteLine("");
    }
    if (!(run.CommentRun != 0 && work.empty())) {
      if (run.WriteLnPosition != 0) {
        if (!work.empty() && work.back() == ';') {
          work.pop_back();
        } else {
          work.insert(std::min(run.WriteLnPosition - 1, work.size()), "Ln");
        }
      } else {
        OpenPendingBlock(run);
      }
      WriteResultLine(run, work, run.LineSuffix);
    }
  }
  if (run.SourceLine.size() <= 1) CloseLineBlocks(run);
}

/// WriteStatement for the empty line after a source line's last statement,
/// just written, and the assembly started as at a line's start: that
/// statement has already ended the comment run that code ends.
void WriteEmptyLine(RunState& run) {
  if (run.CommentRun == 0) {
    OpenPendingBlock(run);
    // Most often no block opens: the empty line is CR LF alone.
    if (run.WorkLine.empty())
      WriteResultLine(run, "");
    else
      WriteResultLine(run, run.WorkLine, run.LineSuffix);
  }
  if (run.SourceLine.size() <= 1) CloseLineBlocks(run);
}

}  // namespace

void FlushStatement(RunState& run) {
  WriteStatement<Assembly::kAny>(run);
  run.WorkLine.clear();
  run.WorkLine.append(Indentation(run, run.BlockStack.size() + 1));
  StartStatement(run);
}

void EndSourceLine(RunState& run) { WriteStatement<Assembly::kAny>(run); }

void EndLastStatement(RunState& run) {
  if ((run.CommentRun | run.WriteLnPosition) == 0 && !IfBlockOnTop(run)) {
    // Most lines: no comment run, no Write and no IF block to open or to
    // close, so the statement and the empty line go out in one write.
    TrimStatement<Assembly::kNotBlank>(run.WorkLine);
    run.ResultFile.WriteLineAndEmptyLine(run.WorkLine, run.LineSuffix);
    if (run.PendingIO.IsSet()) CheckIO(run);
    StartLine(run);
    return;
  }
  WriteStatement<Assembly::kNotBlank>(run);
  // The blank statement that FlushStatement would start is the empty line:
  // only the assembly that it reads is reset, as at a line's start.
  StartLine(run);
  WriteEmptyLine(run);
}

}  // namespace morv
