#include "pass2/second_pass.h"

#include "base/failure.h"
#include "base/name_lists.h"
#include "base/run_state.h"
#include "convert/statement_converter.h"
#include "pass2/block_stack.h"
#include "pass2/statement_assembly.h"
#include "scan/line_reader.h"
#include "scan/scanner.h"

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
    if (run.PendingIO.IsSet()) CheckIO(run);
    if (run.ReferencedLines.Contains(run.LineNumberText)) {
      run.WorkLine = "L";
      run.WorkLine += run.LineNumberText;
      if (run.Options.UseTabs)
        run.WorkLine += '\t';
      else
        run.WorkLine.resize(kLabelWidth, ' ');
      // Indentation holds only until the next label.
      run.BlockStack.clear();
    } else {
      run.WorkLine.append(Indentation(run, run.BlockStack.size() + 1));
    }
    ConvertLine(run);
    EndSourceLine(run);
  } while (!run.SourceFile.AtEnd());
  run.Console << "\r   Second pass completed.\n";
}

}  // namespace morv
