// The keywords that give a BASIC program its structure: their block marks and
// their forms in each dialect.
#pragma once

#include <string_view>

namespace morv {

struct RunState;

/// Completes and writes the IF statement; a line number after THEN becomes a
/// GOTO to its label, one step deeper.
void HandleThen(RunState& run);

/// GOTO and GOSUB; `keyword` is the word to put back in front of the line
/// after an IF without THEN.
void TranslateJump(RunState& run, std::string_view keyword);
void TranslateEnd(RunState& run);
void TranslateReturn(RunState& run);
void TranslateIf(RunState& run);
void TranslateFor(RunState& run);
void TranslateTo(RunState& run);
void TranslateWhile(RunState& run);
void TranslateChr(RunState& run);
void TranslatePrint(RunState& run, bool to_printer);
void TranslateElse(RunState& run);
/// NEXT and WEND: `mark` is the block they close, `text` what they become.
void TranslateBlockEnd(RunState& run, char mark, std::string_view text);

}  // namespace morv
