#include "pass2/block_stack.h"

#include "base/failure.h"
#include "base/run_state.h"
#include "pass2/dialect_forms.h"
#include "pass2/flow_tags.h"
#include "pass2/statement_assembly.h"
#include "scan/scanner.h"

namespace morv {

void OpenIfBlock(RunState& run) {
  if (TopMark(run) == '_') {
    AppendText(run, ThenText(run));
    run.BlockStack.back() = 'i';
  }
  if (TopMark(run) == 'i') {
    WriteFlowTag(run, kTagIf);
    if (run.Options.TargetDialect == kPascalDialect) {
      WriteResultLine(run, run.WorkLine, run.LineSuffix);
      run.WorkLine = Indentation(run, run.BlockStack.size());
      run.WorkLine += "    begin";
    }
    run.BlockStack.back() = 'I';
  }
}

void CloseIfBlocks(RunState& run) {
  while (TopMark(run) == 'I') {
    run.BlockStack.pop_back();
    std::string_view close = Forms(run).close_block;
    if (!HasForm(close)) continue;
    WriteFlowTag(run, kTagEndIf);
    WriteResultLine(run, Indentation(run, run.BlockStack.size() + 1), close);
  }
}

}  // namespace morv
