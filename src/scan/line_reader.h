// Reading the next source line: its number split off into LineNumberText, its
// statements left in SourceLine with an end-of-line marker.
#pragma once

#include <cstdint>

#include "base/text_buffer.h"
#include "scan/scan_line.h"

namespace morv {

struct RunIO;
class ProgressLine;

/// The line that ReadSourceLine read last, which a pass owns.
struct CurrentLine {
  /// The statements, not yet scanned, and the end-of-line marker.
  ScanLine SourceLine;
  /// The digits that began the line.
  TextBuffer LineNumberText;
  /// The lines read so far in this pass.
  int64_t LineCounter = 0;
};

/// Reads the next line of the source into `line`: polls the break request
/// first, counts the line and shows `progress`. A scan that left text of
/// the line before ends the run.
void ReadSourceLine(RunIO& io, CurrentLine& line, ProgressLine& progress);

}  // namespace morv
