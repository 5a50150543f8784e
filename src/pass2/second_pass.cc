#include "pass2/second_pass.h"

#include <cstring>
#include <string_view>

#include "base/failure.h"
#include "base/name_lists.h"
#include "base/run_state.h"
#include "convert/statement_converter.h"
#include "pass2/block_stack.h"
#include "pass2/flow_tags.h"
#include "pass2/statement_assembly.h"
#include "scan/line_reader.h"
#include "scan/scanner.h"

namespace morv {

namespace {

constexpr size_t kLabelWidth = 8;

/// Makes WorkLine the line's label: "L" and the number, then a tab, or
/// blanks up to the label field's width, which a longer label is cut to.
void PutLabel(RunState& run) {
  std::string_view number = run.LineNumberText;
  TextBuffer& work = run.WorkLine;
  work.reserve(1 + number.size() + kLabelWidth);
  char* put = work.data();
  put[0] = 'L';
  CopyText(put + 1, number.data(), number.size());
  size_t size = 1 + number.size();
  if (run.Options.UseTabs) {
    put[size++] = '\t';
  } else {
    std::memcpy(put + size, "        ", kLabelWidth);
    size = kLabelWidth;
  }
  work.set_size(size);
}

}  // namespace

void RunSecondPass(RunState& run) {
  run.BlockStack.clear();
  run.ResultFile.WriteLine("");
  run.ResultFile.WriteLine("Start:");
  do {
    run.SourceLine.clear();
    // A failed read has ended the run in ReadSourceLine.
    ReadSourceLine(run);
    bool labelled = run.ReferencedLines.Contains(run.LineNumberText);
    if (run.Options.Structure)
      WriteFlowTag(run, kTagSourceLine,
                   std::string(labelled ? "1" : "0").append(run.LineNumberText.view()));
    if (labelled) {
      PutLabel(run);
      // Indentation holds only until the next label.
      run.BlockStack.clear();
    } else {
      run.WorkLine.append(Indentation(run, run.BlockStack.size() + 1));
    }
    ConvertLine(run);
  } while (!run.SourceFile.AtEnd());
  run.Console << "\r   Second pass completed.\n";
}

}  // namespace morv
