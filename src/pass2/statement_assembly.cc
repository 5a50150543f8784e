#include "pass2/statement_assembly.h"

#include "base/failure.h"
#include "base/text_utils.h"
#include "pass2/block_stack.h"
#include "pass2/second_pass_state.h"
#include "scan/scanner.h"

namespace morv {

void ReplaceKeyword(SecondPass& pass, std::string_view text) {
  LineCursor cursor = LoadCursor(pass, text.size());
  cursor.ReplaceKeyword(cursor.work + pass.KeywordStart, text);
  StoreCursor(pass, cursor);
}

void ReplaceKeywordWithAffixes(SecondPass& pass, const Affixes& form) {
  pass.WorkLine.resize(pass.KeywordStart);
  // WriteLnPosition counts from 1: 0 is none.
  if (form.write_ln != 0) pass.WriteLnPosition = pass.KeywordStart + form.write_ln + 1;
  AppendText(pass, form.prefix);
  if (!form.suffix.empty()) pass.LineSuffix.insert(0, form.suffix);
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
[[gnu::always_inline]] inline void WriteStatement(SecondPass& pass) {
  TextBuffer& work = pass.WorkLine;
  TrimStatement<kAssembly>(work);
  if ((pass.CommentRun | pass.WriteLnPosition) == 0) {
    // Most statements: no comment run to end or to keep, and no Write.
    OpenPendingBlock(pass);
    WriteResultLine(pass, work, pass.LineSuffix);
  } else {
    if (pass.CodeAfterComment && pass.CommentRun != 0) {
      pass.CommentRun = 0;
      pass.CodeAfterComment = false;
      pass.io.ResultFile.WriteLine("");
    }
    if (!(pass.CommentRun != 0 && work.empty())) {
      if (pass.WriteLnPosition != 0) {
        if (!work.empty() && work.back() == ';') {
          work.pop_back();
        } else {
          work.insert(std::min(pass.WriteLnPosition - 1, work.size()), "Ln");
        }
      } else {
        OpenPendingBlock(pass);
      }
      WriteResultLine(pass, work, pass.LineSuffix);
    }
  }
  if (pass.Line.SourceLine.size() <= 1) CloseLineBlocks(pass);
}

/// WriteStatement for the empty line after a source line's last statement,
/// just written, and the assembly started as at a line's start: that
/// statement has already ended the comment run that code ends.
void WriteEmptyLine(SecondPass& pass) {
  if (pass.CommentRun == 0) {
    OpenPendingBlock(pass);
    // Most often no block opens: the empty line is CR LF alone.
    if (pass.WorkLine.empty())
      WriteResultLine(pass, "");
    else
      WriteResultLine(pass, pass.WorkLine, pass.LineSuffix);
  }
  if (pass.Line.SourceLine.size() <= 1) CloseLineBlocks(pass);
}

}  // namespace

void FlushStatement(SecondPass& pass) {
  WriteStatement<Assembly::kAny>(pass);
  pass.WorkLine.clear();
  pass.WorkLine.append(Indentation(pass, pass.BlockStack.size() + 1));
  StartStatement(pass);
}

void EndSourceLine(SecondPass& pass) { WriteStatement<Assembly::kAny>(pass); }

void EndLastStatement(SecondPass& pass) {
  if ((pass.CommentRun | pass.WriteLnPosition) == 0 && !IfBlockOnTop(pass)) {
    // Most lines: no comment run, no Write and no IF block to open or to
    // close, so the statement and the empty line go out in one write.
    TrimStatement<Assembly::kNotBlank>(pass.WorkLine);
    pass.io.ResultFile.WriteLineAndEmptyLine(pass.WorkLine, pass.LineSuffix);
    if (pass.io.PendingIO.IsSet()) CheckIO(pass.io);
    StartLine(pass);
    return;
  }
  WriteStatement<Assembly::kNotBlank>(pass);
  // The blank statement that FlushStatement would start is the empty line:
  // only the assembly that it reads is reset, as at a line's start.
  StartLine(pass);
  WriteEmptyLine(pass);
}

}  // namespace morv
