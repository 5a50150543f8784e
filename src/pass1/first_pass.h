// The first pass: every referenced line number, DIM list and assigned name.
#pragma once

#include "base/text_buffer.h"
#include "pass1/program_facts.h"

namespace morv {

struct CurrentLine;
struct RunIO;
struct RunOptions;

/// Reads the whole source once and gives what it found; the jump record
/// only with /L, the facts for the checks only with /W.
ProgramFacts RunFirstPass(RunIO& io, const RunOptions& options);

/// Records in `facts` the names, numbers and DIM lists of `line`'s
/// statements, which it takes off SourceLine, and, when `facts` keeps the
/// jump record, the line itself. `held` is the scan's own text, for the part
/// of a statement that is read again.
void ScanFirstPassLine(RunIO& io, CurrentLine& line, TextBuffer& held, ProgramFacts& facts);

}  // namespace morv
