// Reading the next source line: its number split off into LineNumberText, its
// statements left in SourceLine with an end-of-line marker.
#pragma once

namespace morv {

struct RunState;

/// Reads the next line of SourceFile, polls the break request first, counts
/// the line and shows the progress line.
void ReadSourceLine(RunState& run);

}  // namespace morv
