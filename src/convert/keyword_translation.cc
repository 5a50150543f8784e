#include "convert/keyword_translation.h"

#include <string>

#include "base/failure.h"
#include "base/run_state.h"
#include "pass2/block_stack.h"
#include "pass2/dialect_forms.h"
#include "pass2/flow_tags.h"
#include "pass2/statement_assembly.h"
#include "scan/scanner.h"

namespace morv {

namespace {

/// For /S: the numbers of the jump taken from `from` to `to`, as a mark.
void TagJump(RunState& run, FlowTagKind kind, const char* from, const char* to) {
  std::string numbers;
  for (const char* p = from; p != to; ++p) {
    if (IsDigit(*p)) {
      if (p != from && !IsDigit(p[-1]) && !numbers.empty()) numbers += ',';
      numbers += *p;
    }
  }
  if (!numbers.empty()) WriteFlowTag(run, kind, numbers);
}

/// A line number, or a comma-separated list of them, at the front of
/// SourceLine: each becomes its label. `kind` tells which jump, for /S.
void CollectLineNumbers(RunState& run, FlowTagKind kind) {
  LineCursor cursor = LineCursor::Load(run);
  // On locals: neither a blank, a comma nor a digit is the end-of-line
  // marker, so each is copied as it stands.
  const char* source = cursor.source;
  const char* const end = cursor.source_end;
  char* put = cursor.put;
  do {
    while (source != end && (*source == ' ' || *source == ',')) *put++ = *source++;
    const char* digits = source;
    while (source != end && IsDigit(*source)) ++source;
    if (source != digits) {
      *put++ = 'L';
      CopyText(put, digits, static_cast<size_t>(source - digits));
      put += source - digits;
    }
    while (source != end && *source == ' ') *put++ = *source++;
  } while (source != end && *source == ',');
  if (run.Options.Structure) TagJump(run, kind, cursor.source, source);
  cursor.source = source;
  cursor.put = put;
  cursor.Store(run);
}

/// After ELSE or THEN: a line number becomes a jump to its label.
void JumpToLineNumber(RunState& run) {
  if (!run.SourceLine.empty() && IsDigit(run.SourceLine.front())) {
    AppendText(run, "GOTO ");
    CollectLineNumbers(run, kTagGoto);
  }
}

/// END, SYSTEM and RETURN outside a block: the statement, then an empty line.
void FlushWithEmptyLine(RunState& run) {
  FlushStatement(run);
  FlushStatement(run);
}

/// The keyword just matched in its dialect's form, or unchanged.
void ReplaceWithForm(RunState& run, const Affixes& form) {
  if (HasForm(form.prefix)) ReplaceKeywordWithAffixes(run, form.prefix, form.suffix);
}

int64_t TokenCount(const RunState& run) {
  return run.TokenCounts[static_cast<size_t>(run.ParenLevel)];
}

}  // namespace

void HandleThen(RunState& run) {
  if (TopMark(run) == '_') run.BlockStack.back() = 'i';
  TextBuffer& work = run.WorkLine;
  work.resize(run.KeywordStart);
  while (!work.empty() && (work.back() == ' ' || work.back() == '\t')) work.pop_back();
  AppendText(run, ThenText(run));
  FlushStatement(run);
  JumpToLineNumber(run);
}

void TranslateJump(RunState& run, std::string_view keyword) {
  if (TopMark(run) == '_') {
    // An IF with a jump but no THEN: complete the IF, then take the jump again
    // inside its block.
    run.WorkLine.resize(run.KeywordStart);
    run.SourceLine.Prepend(std::string(keyword) + " ");
    HandleThen(run);
    return;
  }
  CollectLineNumbers(run, keyword == "GOSUB" ? kTagGosub : kTagGoto);
}

void TranslateEnd(RunState& run) { FlushWithEmptyLine(run); }

void TranslateReturn(RunState& run) {
  if (run.Options.Structure) {
    // RETURN n leads to line n.
    std::string_view rest = run.SourceLine.view();
    size_t digits = rest.find_first_not_of(" \t");
    if (digits != std::string_view::npos && IsDigit(rest[digits])) {
      size_t end = digits;
      while (end < rest.size() && IsDigit(rest[end])) ++end;
      TagJump(run, kTagReturnTo, rest.data() + digits, rest.data() + end);
    }
  }
  bool outside_blocks = run.BlockStack.empty();
  const DialectForms& forms = Forms(run);
  if (outside_blocks || !forms.return_only_outside_blocks) ReplaceWithForm(run, forms.return_form);
  if (outside_blocks) FlushWithEmptyLine(run);
}

void TranslateIf(RunState& run) {
  ReplaceWithForm(run, Forms(run).if_form);
  PushMark(run, '_');
}

void TranslateFor(RunState& run) {
  if (TokenCount(run) != 1) return;
  run.AssignmentCount = 3;
  ReplaceWithForm(run, Forms(run).for_form);
  PushMark(run, 'F');
}

void TranslateTo(RunState& run) {
  run.OperatorMark = TokenCount(run);
  if (run.AssignmentCount != 3 || !HasForm(Forms(run).to_form)) return;
  ReplaceKeyword(run, Forms(run).to_form);
}

void TranslateWhile(RunState& run) {
  ReplaceWithForm(run, Forms(run).while_form);
  PushMark(run, 'W');
}

void TranslateChr(RunState& run) { ReplaceWithForm(run, Forms(run).chr_form); }

void TranslatePrint(RunState& run, bool to_printer) {
  const ScanLine& source = run.SourceLine;
  char next = source.empty() ? '\0' : source.front();
  bool nothing_after = next == '\0' || next == '\r' || next == ':';
  const DialectForms& forms = Forms(run);
  if (to_printer)
    ReplaceWithForm(run, nothing_after ? forms.lprint_alone : forms.lprint);
  else
    ReplaceWithForm(run, nothing_after ? forms.print_alone : forms.print);
}

void TranslateElse(RunState& run) {
  run.WorkLine.resize(run.KeywordStart);
  if (!run.BlockStack.empty()) run.BlockStack.pop_back();
  FlushStatement(run);
  WriteFlowTag(run, kTagElse);
  PushMark(run, 'I');
  if (HasForm(Forms(run).else_text)) {
    AppendText(run, Forms(run).else_text);
  } else {
    // Pascal ends the THEN part's block, and begins the ELSE part's.
    AppendText(run, "    end");
    WriteResultLine(run, run.WorkLine);
    WriteResultLine(run, Indentation(run, run.BlockStack.size()), "else");
    run.WorkLine = Indentation(run, run.BlockStack.size());
    run.WorkLine += "    begin";
  }
  FlushStatement(run);
  JumpToLineNumber(run);
}

void TranslateBlockEnd(RunState& run, char mark, std::string_view text) {
  if (TopMark(run) != mark) {
    // Unbalanced: every open block is forgotten.
    run.BlockStack.clear();
    return;
  }
  TextBuffer& work = run.WorkLine;
  work.resize(run.KeywordStart);
  for (int i = 0; i < 4 && !work.empty() && work.back() == ' '; ++i) work.pop_back();
  run.BlockStack.pop_back();
  AppendText(run, text);
}

}  // namespace morv
