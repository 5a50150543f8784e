#include "pass2/keyword_translation.h"

#include <string>

#include "base/failure.h"
#include "pass2/block_stack.h"
#include "pass2/dialect_forms.h"
#include "pass2/flow_tags.h"
#include "pass2/second_pass_state.h"
#include "pass2/statement_assembly.h"
#include "scan/scanner.h"

namespace morv {

namespace {

/// For /S: the numbers of the jump list from `from` to `to`, commas
/// between, as a mark.
void TagJump(SecondPass& pass, FlowTagKind kind, const char* from, const char* to) {
  std::string numbers;
  ReadJumpTargets<false>(
      from, to, [](char) {},
      [&numbers](const char* digits, const char* stop) {
        if (stop == digits) return;
        if (!numbers.empty()) numbers += ',';
        numbers.append(digits, stop);
      });
  if (!numbers.empty()) WriteFlowTag(pass, kind, numbers);
}

/// A line number, or a comma-separated list of them, at the front of
/// SourceLine: each becomes its label. `kind` tells which jump, for /S.
void CollectLineNumbers(SecondPass& pass, FlowTagKind kind) {
  LineCursor cursor = LoadCursor(pass);
  const char* list = cursor.source;
  // On locals: the blanks and commas are copied as they stand, and each
  // number gets its "L".
  char* put = cursor.put;
  cursor.source = ReadJumpTargets<false>(
      cursor.source, cursor.source_end, [&put](char c) { *put++ = c; },
      [&put](const char* digits, const char* stop) {
        if (stop == digits) return;
        *put++ = 'L';
        CopyText(put, digits, static_cast<size_t>(stop - digits));
        put += stop - digits;
      });
  if (pass.options.Structure) TagJump(pass, kind, list, cursor.source);
  cursor.put = put;
  StoreCursor(pass, cursor);
}

/// After ELSE or THEN: a line number becomes a jump to its label.
void JumpToLineNumber(SecondPass& pass) {
  if (!pass.Line.SourceLine.empty() && IsDigit(pass.Line.SourceLine.front())) {
    AppendText(pass, "GOTO ");
    CollectLineNumbers(pass, kTagGoto);
  }
}

/// END, SYSTEM and RETURN outside a block: the statement, then an empty line.
void FlushWithEmptyLine(SecondPass& pass) {
  FlushStatement(pass);
  FlushStatement(pass);
}

/// The keyword just matched in its dialect's form, or unchanged.
void ReplaceWithForm(SecondPass& pass, const Affixes& form) {
  if (HasForm(form.prefix)) ReplaceKeywordWithAffixes(pass, form);
}

int64_t TokenCount(const SecondPass& pass) {
  return pass.TokenCounts[static_cast<size_t>(pass.ParenLevel)];
}

}  // namespace

void HandleThen(SecondPass& pass) {
  if (TopMark(pass) == '_') pass.BlockStack.back() = 'i';
  TextBuffer& work = pass.WorkLine;
  work.resize(pass.KeywordStart);
  while (!work.empty() && (work.back() == ' ' || work.back() == '\t')) work.pop_back();
  AppendText(pass, ThenText(pass));
  FlushStatement(pass);
  MarkStatementFront(pass);
  JumpToLineNumber(pass);
}

void TranslateJump(SecondPass& pass, std::string_view keyword) {
  if (TopMark(pass) == '_') {
    // An IF with a jump but no THEN: complete the IF, then take the jump again
    // inside its block.
    pass.WorkLine.resize(pass.KeywordStart);
    pass.Line.SourceLine.Prepend(std::string(keyword) + " ");
    HandleThen(pass);
    return;
  }
  CollectLineNumbers(pass, keyword == "GOSUB" ? kTagGosub : kTagGoto);
}

void TranslateEnd(SecondPass& pass) { FlushWithEmptyLine(pass); }

void TranslateReturn(SecondPass& pass) {
  if (pass.options.Structure) {
    // RETURN n leads to line n.
    std::string_view rest = pass.Line.SourceLine.view();
    size_t digits = rest.find_first_not_of(" \t");
    if (digits != std::string_view::npos && IsDigit(rest[digits])) {
      size_t end = digits;
      while (end < rest.size() && IsDigit(rest[end])) ++end;
      TagJump(pass, kTagReturnTo, rest.data() + digits, rest.data() + end);
    }
  }
  bool outside_blocks = pass.BlockStack.empty();
  const DialectForms& forms = Forms(pass.options);
  if (outside_blocks || !forms.return_only_outside_blocks) ReplaceWithForm(pass, forms.return_form);
  if (outside_blocks) FlushWithEmptyLine(pass);
}

void TranslateIf(SecondPass& pass) {
  ReplaceWithForm(pass, Forms(pass.options).if_form);
  PushMark(pass, '_');
}

void TranslateFor(SecondPass& pass) {
  if (TokenCount(pass) != 1) return;
  pass.AssignmentCount = 3;
  ReplaceWithForm(pass, Forms(pass.options).for_form);
  PushMark(pass, 'F');
}

void TranslateTo(SecondPass& pass) {
  pass.OperatorMark = TokenCount(pass);
  if (pass.AssignmentCount != 3 || !HasForm(Forms(pass.options).to_form)) return;
  ReplaceKeyword(pass, Forms(pass.options).to_form);
}

void TranslateWhile(SecondPass& pass) {
  ReplaceWithForm(pass, Forms(pass.options).while_form);
  PushMark(pass, 'W');
}

void TranslateChr(SecondPass& pass) { ReplaceWithForm(pass, Forms(pass.options).chr_form); }

void TranslatePrint(SecondPass& pass, bool to_printer) {
  const ScanLine& source = pass.Line.SourceLine;
  char next = source.empty() ? '\0' : source.front();
  bool nothing_after = next == '\0' || next == '\r' || next == ':';
  const DialectForms& forms = Forms(pass.options);
  if (to_printer)
    ReplaceWithForm(pass, nothing_after ? forms.lprint_alone : forms.lprint);
  else
    ReplaceWithForm(pass, nothing_after ? forms.print_alone : forms.print);
}

void TranslateElse(SecondPass& pass) {
  pass.WorkLine.resize(pass.KeywordStart);
  if (!pass.BlockStack.empty()) pass.BlockStack.pop_back();
  FlushStatement(pass);
  WriteFlowTag(pass, kTagElse);
  PushMark(pass, 'I');
  const DialectForms& forms = Forms(pass.options);
  if (HasForm(forms.else_text)) {
    AppendText(pass, forms.else_text);
  } else {
    // The THEN part's block ends, ELSE stands alone, and the ELSE part's
    // block begins.
    AppendText(pass, forms.else_close);
    WriteResultLine(pass, pass.WorkLine);
    WriteResultLine(pass, Indentation(pass, pass.BlockStack.size()), forms.else_line);
    pass.WorkLine = Indentation(pass, pass.BlockStack.size());
    pass.WorkLine += forms.block_open;
  }
  FlushStatement(pass);
  MarkStatementFront(pass);
  JumpToLineNumber(pass);
}

void TranslateBlockEnd(SecondPass& pass, char mark, std::string_view text) {
  if (TopMark(pass) != mark) {
    // Unbalanced: every open block is forgotten.
    pass.BlockStack.clear();
    return;
  }
  TextBuffer& work = pass.WorkLine;
  work.resize(pass.KeywordStart);
  for (int i = 0; i < 4 && !work.empty() && work.back() == ' '; ++i) work.pop_back();
  pass.BlockStack.pop_back();
  AppendText(pass, text);
}

}  // namespace morv
