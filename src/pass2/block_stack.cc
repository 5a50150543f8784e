/*
 * Moves an IF's mark from "_" or "i" to "I" as its block opens, then pops the "I" marks, innermost
 * first, writing the dialect's block lines where it has them.
 */
#include "pass2/block_stack.h"

#include "base/failure.h"
#include "pass2/dialect_forms.h"
#include "pass2/second_pass_state.h"
#include "pass2/statement_assembly.h"
#include "scan/scanner.h"

namespace morv {

void OpenIfBlock(SecondPass& pass) {
  if (TopMark(pass) == '_') {
    AppendText(pass, ThenText(pass));
    pass.BlockStack.back() = 'i';
  }
  // Not an else: a "_" has just become "i" above, so one call takes it on to "I".
  if (TopMark(pass) == 'i') {
    // A dialect that opens blocks in words writes the IF statement first.
    std::string_view open = Forms(pass.options).block_open;
    if (HasForm(open)) {
      WriteResultLine(pass, pass.WorkLine, pass.LineSuffix);
      pass.WorkLine = Indentation(pass, pass.BlockStack.size());
      pass.WorkLine += open;
    }
    pass.BlockStack.back() = 'I';
  }
}

void CloseIfBlocks(SecondPass& pass) {
  while (TopMark(pass) == 'I') {
    pass.BlockStack.pop_back();
    std::string_view close = Forms(pass.options).close_block;
    if (!HasForm(close)) continue;
    // The 1 makes up for the mark just popped: a lone block leaves size() at 0 and still gets one
    // step, like its opening line.
    WriteResultLine(pass, Indentation(pass, pass.BlockStack.size() + 1), close);
  }
}

}  // namespace morv
