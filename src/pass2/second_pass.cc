#include "pass2/second_pass.h"

#include "convert/statement_converter.h"
#include "driver/failure.h"
#include "driver/run_state.h"
#include "driver/text_utils.h"
#include "pass2/block_stack.h"
#include "pass2/statement_assembly.h"
#include "scan/line_reader.h"
#include "scan/name_lists.h"

namespace morv {

namespace {

constexpr size_t kLabelWidth = 8;

}  // namespace

void RunSecondPass(RunState& run) {
  run.BlockStack.clear();
  run.ResultFile.WriteLine("");
  run.ResultFile.WriteLine("Start:");
  do {
    run.SourceLine.clear();
    ReadSourceLine(run);
    CheckIO(run);
    TrimBlanks(run.LineNumberText);
    if (FindName(run.LineNumberText, run.ReferencedLines) != nullptr) {
      run.WorkLine = "L" + run.LineNumberText;
      if (run.UseTabs)
        run.WorkLine += '\t';
      else
        FitToWidth(run.WorkLine, kLabelWidth);
      // Indentation holds only until the next label.
      run.BlockStack.clear();
    } else {
      AppendIndentation(run, run.WorkLine, run.BlockStack.size() + 1);
    }
    ConvertLine(run);
    FlushStatement(run);
  } while (!run.SourceFile.AtEnd());
  run.Console << "\r   Second pass completed.\n";
}

}  // namespace morv
