// The second pass: the body of the result file, line by line.
#pragma once

namespace morv {

struct RunState;

/// Reads the source again and writes "Start:" and every statement, with labels
/// on referenced lines and the bodies of blocks indented.
void RunSecondPass(RunState& run);

}  // namespace morv
