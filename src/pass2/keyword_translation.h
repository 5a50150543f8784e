// The keywords that give a BASIC program its structure: their block marks and
// their forms in each dialect.
#pragma once

#include <string_view>

namespace morv {

struct SecondPass;

/// Completes and writes the IF statement; a line number after THEN becomes a
/// GOTO to its label, one step deeper.
void HandleThen(SecondPass& pass);

/// GOTO and GOSUB; `keyword` is the word to put back in front of the line
/// after an IF without THEN.
void TranslateJump(SecondPass& pass, std::string_view keyword);
void TranslateEnd(SecondPass& pass);
void TranslateReturn(SecondPass& pass);
void TranslateIf(SecondPass& pass);
void TranslateFor(SecondPass& pass);
void TranslateTo(SecondPass& pass);
void TranslateWhile(SecondPass& pass);
void TranslateChr(SecondPass& pass);
void TranslatePrint(SecondPass& pass, bool to_printer);
void TranslateElse(SecondPass& pass);
/// NEXT and WEND: `mark` is the block they close, `text` what they become.
void TranslateBlockEnd(SecondPass& pass, char mark, std::string_view text);

}  // namespace morv
