// Every text that a dialect gives a keyword, an operator, a comment or a
// block, in one table: a row a dialect, in the order of TargetDialect (none,
// structured BASIC, Pascal, C). A null form keeps the source's keyword as it
// stands. The Pascal lines of ELSE and of an IF block's opening, its string
// quotes and the "_Str" of "$" names are the converter's rules around these
// texts.
#pragma once

#include <array>
#include <string_view>

#include "driver/run_state.h"

namespace morv {

/// A keyword's replacement and the text put after the statement.
struct Affixes {
  const char* prefix = nullptr;  // null: the keyword stays
  const char* suffix = "";
};

struct DialectForms {
  // Operators.
  const char* not_equal;
  const char* assignment;  // an "=" that assigns
  const char* comparison;  // an "=" that compares
  // Comments: the text between the two.
  const char* comment_open;
  const char* comment_close;
  // Hexadecimal constants: "&H" and the digits.
  const char* hex_prefix;  // null: "&H" stays
  const char* hex_suffix;  // after the digits
  // Keywords.
  Affixes if_form;
  Affixes for_form;
  const char* to_form;  // TO of a FOR; null: TO stays
  Affixes while_form;
  Affixes chr_form;
  Affixes print_alone;  // PRINT with nothing after it
  Affixes print;
  Affixes lprint_alone;
  Affixes lprint;
  Affixes return_form;
  bool return_only_outside_blocks;  // inside a block RETURN stays
  // Blocks.
  const char* then_text;    // completes an IF statement
  const char* else_text;    // the ELSE line; null: Pascal's three lines
  const char* close_block;  // after an IF block; null: none
};

// clang-format off
inline constexpr std::array<DialectForms, 4> kDialectForms = {{
    {  // No dialect: only the blanks, comments and blocks change.
     .not_equal = " <> ", .assignment = " = ", .comparison = " = ",
     .comment_open = "REM  ", .comment_close = "",
     .hex_prefix = nullptr, .hex_suffix = "",
     .if_form = {}, .for_form = {}, .to_form = nullptr, .while_form = {}, .chr_form = {},
     .print_alone = {}, .print = {}, .lprint_alone = {}, .lprint = {},
     .return_form = {}, .return_only_outside_blocks = false,
     .then_text = " THEN", .else_text = "    ELSE", .close_block = nullptr},
    {  // Structured BASIC.
     .not_equal = " <> ", .assignment = " = ", .comparison = " = ",
     .comment_open = "' ", .comment_close = "",
     .hex_prefix = nullptr, .hex_suffix = "",
     .if_form = {}, .for_form = {}, .to_form = nullptr, .while_form = {}, .chr_form = {},
     .print_alone = {}, .print = {}, .lprint_alone = {}, .lprint = {},
     .return_form = {"END SUB"}, .return_only_outside_blocks = true,
     .then_text = " THEN", .else_text = "    ELSE", .close_block = "    END IF"},
    {  // Pascal.
     .not_equal = " <> ", .assignment = " := ", .comparison = " = ",
     .comment_open = "{ ", .comment_close = " }",
     .hex_prefix = "$", .hex_suffix = "",
     .if_form = {"If "}, .for_form = {"For ", " do"}, .to_form = " to ",
     .while_form = {"While ", " do"}, .chr_form = {"chr "},
     .print_alone = {"WriteLn"}, .print = {"Write (", ")"},
     .lprint_alone = {"WriteLn (lpt)"}, .lprint = {"Write (lpt, ", ")"},
     .return_form = {"Exit"}, .return_only_outside_blocks = false,
     .then_text = " then", .else_text = nullptr, .close_block = "    end;"},
    {  // C.
     .not_equal = " != ", .assignment = " = ", .comparison = " == ",
     .comment_open = "/* ", .comment_close = " */",
     .hex_prefix = "0x", .hex_suffix = "h",
     .if_form = {"if ("}, .for_form = {"for (", ")"}, .to_form = "; to ",
     .while_form = {"while (", ")"}, .chr_form = {"char "},
     .print_alone = {"printf (", ")"}, .print = {"printf (", ")"},
     .lprint_alone = {"fprintf (stdprn, ", ")"}, .lprint = {"fprintf (stdprn, ", ")"},
     .return_form = {"return"}, .return_only_outside_blocks = false,
     .then_text = ")  {", .else_text = "else  {", .close_block = "}"},
}};
// clang-format on

inline const DialectForms& Forms(const RunState& run) {
  return kDialectForms[run.Options.TargetDialect];
}

}  // namespace morv
