// Writes large BASIC programs for the benchmark and the fuzz seeds: the same
// seed always gives the same program.
#pragma once

#include <cstdint>
#include <string>

namespace morv {

/// A BASIC program of about `bytes` bytes with CR LF line ends: assignments,
/// IF/THEN/ELSE, FOR/NEXT and WHILE/WEND bodies, GOSUB and ON ... GOTO lists,
/// PRINT with literals, REM runs, DATA, DIM and "$" names; about a third of
/// its lines are referenced.
std::string GenerateProgram(uint64_t seed, size_t bytes);

}  // namespace morv
