// The checks of /W that read the first pass's facts: each says, in plain
// words and with the line numbers as the source writes them, a fact of the
// interpreter's reading of the program that will fail or mislead at run
// time.
#pragma once

#include <vector>

#include "checks/findings.h"
#include "checks/program_lines.h"

namespace morv {

/// Runs every check on `program` and gives what they found.
std::vector<Finding> CheckProgram(const ProgramLines& program);

}  // namespace morv
