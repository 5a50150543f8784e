#include "pass2/second_pass.h"

#include <cstring>
#include <string_view>

#include "base/failure.h"
#include "pass1/program_facts.h"
#include "pass2/block_stack.h"
#include "pass2/second_pass_state.h"
#include "pass2/statement_assembly.h"
#include "pass2/statement_converter.h"
#include "scan/line_reader.h"
#include "scan/progress_line.h"
#include "scan/scanner.h"

namespace morv {

namespace {

constexpr size_t kLabelWidth = 8;

/// Makes WorkLine the line's label: "L" and the number, then a tab, or
/// blanks up to the label field's width, which a longer label is cut to.
void PutLabel(SecondPass& pass) {
  std::string_view number = pass.Line.LineNumberText;
  TextBuffer& work = pass.WorkLine;
  work.reserve(1 + number.size() + kLabelWidth);
  char* put = work.data();
  put[0] = 'L';
  CopyText(put + 1, number.data(), number.size());
  size_t size = 1 + number.size();
  if (pass.options.UseTabs) {
    put[size++] = '\t';
  } else {
    std::memcpy(put + size, "        ", kLabelWidth);
    size = kLabelWidth;
  }
  work.set_size(size);
}

}  // namespace

void RunSecondPass(RunIO& io, const RunOptions& options, const ProgramFacts& facts) {
  SecondPass pass(io, options);
  ProgressLine progress(io.Console, io.DirectConsole);
  io.ResultFile.WriteLine("");
  io.ResultFile.WriteLine("Start:");
  do {
    pass.Line.SourceLine.clear();
    // A failed read has ended the run in ReadSourceLine.
    ReadSourceLine(io, pass.Line, progress);
    StartLine(pass);
    if (facts.ReferencedLines.Contains(pass.Line.LineNumberText)) {
      PutLabel(pass);
      // Indentation holds only until the next label.
      pass.BlockStack.clear();
    } else {
      pass.WorkLine.append(Indentation(pass, pass.BlockStack.size() + 1));
    }
    ConvertLine(pass);
  } while (!io.SourceFile.AtEnd());
  io.Console << "\r   Second pass completed.\n";
}

}  // namespace morv
