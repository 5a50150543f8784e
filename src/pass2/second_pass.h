// The second pass: the body of the result file, line by line.
#pragma once

namespace morv {

struct ProgramFacts;
struct RunIO;
struct RunOptions;

/// Reads the source again and writes "Start:" and every statement, with labels
/// on the lines that `facts` holds referenced and the bodies of blocks
/// indented.
void RunSecondPass(RunIO& io, const RunOptions& options, const ProgramFacts& facts);

}  // namespace morv
