// The first pass: every referenced line number, DIM list and assigned name.
#pragma once

namespace morv {

struct RunState;

/// Reads the whole source once and fills the name lists.
void RunFirstPass(RunState& run);

/// Records the names, numbers and DIM lists of the line in SourceLine.
void ScanFirstPassLine(RunState& run);

}  // namespace morv
