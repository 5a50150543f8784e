// Turning one source line into the statements of the result file.
#pragma once

namespace morv {

struct SecondPass;

/// Converts the line in SourceLine statement by statement, writing each one
/// that ends; the last is written only when it is not blank. Ends the
/// source line (EndSourceLine) too.
void ConvertLine(SecondPass& pass);

}  // namespace morv
