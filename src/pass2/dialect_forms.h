// Every text that a dialect gives a keyword, an operator, a comment, a
// block, a "$" name or the header, in one table: a row a dialect, in the
// order of TargetDialect (none, structured BASIC, Pascal, C). A form that is
// none (a null view) keeps the source's keyword as it stands.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "base/run_options.h"

namespace morv {

/// A keyword's replacement and the text put after the statement.
struct Affixes {
  std::string_view prefix;  // none (a null view): the keyword stays
  std::string_view suffix = "";
  /// A Write form: where in the prefix "Ln" goes when the statement does not
  /// end in ";" (0: no Write form).
  size_t write_ln = 0;
};

/// True for a form that there is: a null view stands for none.
constexpr bool HasForm(std::string_view form) { return form.data() != nullptr; }

struct DialectForms {
  // Operators.
  std::string_view not_equal;
  std::string_view assignment;  // an "=" that assigns
  std::string_view comparison;  // an "=" that compares
  // Comments: the text between the two.
  std::string_view comment_open;
  std::string_view comment_close;
  // Hexadecimal constants: "&H" and the digits.
  std::string_view hex_prefix;  // none: "&H" stays
  std::string_view hex_suffix;  // after the digits
  // Keywords.
  Affixes if_form;
  Affixes for_form;
  std::string_view to_form;  // TO of a FOR; null: TO stays
  Affixes while_form;
  Affixes chr_form;
  Affixes print_alone;  // PRINT with nothing after it
  Affixes print;
  Affixes lprint_alone;
  Affixes lprint;
  Affixes return_form;
  bool return_only_outside_blocks;  // inside a block RETURN stays
  // Blocks.
  std::string_view then_text;    // completes an IF statement
  std::string_view else_text;    // the ELSE line; none: the three lines below
  std::string_view else_close;   // ends the THEN part's block before ELSE
  std::string_view else_line;    // ELSE on a line of its own
  std::string_view block_open;   // a line that opens an IF block; none: no line
  std::string_view close_block;  // after an IF block, if any
  // String literals.
  std::string_view string_quote;       // their quotes; none: they stay
  std::string_view apostrophe_inside;  // an apostrophe inside one
  // Names and the header.
  std::string_view dollar_name;  // what a name's "$" becomes; none: it stays
  std::string_view header_note;  // the header's line for the dialect; none: no lines
  std::string_view dollar_note;  // the line after it
};

// clang-format off
inline constexpr std::array<DialectForms, 4> kDialectForms = {{
    {  // No dialect: only the blanks, comments and blocks change.
     .not_equal = " <> ", .assignment = " = ", .comparison = " = ",
     .comment_open = "REM  ", .comment_close = "",
     .hex_prefix = {}, .hex_suffix = "",
     .if_form = {}, .for_form = {}, .to_form = {}, .while_form = {}, .chr_form = {},
     .print_alone = {}, .print = {}, .lprint_alone = {}, .lprint = {},
     .return_form = {}, .return_only_outside_blocks = false,
     .then_text = " THEN", .else_text = "    ELSE", .else_close = {}, .else_line = {},
     .block_open = {}, .close_block = {}, .string_quote = {}, .apostrophe_inside = {},
     .dollar_name = {}, .header_note = {}, .dollar_note = {}},
    {  // Structured BASIC.
     .not_equal = " <> ", .assignment = " = ", .comparison = " = ",
     .comment_open = "' ", .comment_close = "",
     .hex_prefix = {}, .hex_suffix = "",
     .if_form = {}, .for_form = {}, .to_form = {}, .while_form = {}, .chr_form = {},
     .print_alone = {}, .print = {}, .lprint_alone = {}, .lprint = {},
     .return_form = {"END SUB"}, .return_only_outside_blocks = true,
     .then_text = " THEN", .else_text = "    ELSE", .else_close = {}, .else_line = {},
     .block_open = {}, .close_block = "    END IF", .string_quote = {}, .apostrophe_inside = {},
     .dollar_name = {}, .header_note = {}, .dollar_note = {}},
    {  // Pascal.
     .not_equal = " <> ", .assignment = " := ", .comparison = " = ",
     .comment_open = "{ ", .comment_close = " }",
     .hex_prefix = "$", .hex_suffix = "",
     .if_form = {"If "}, .for_form = {"For ", " do"}, .to_form = " to ",
     .while_form = {"While ", " do"}, .chr_form = {"chr "},
     .print_alone = {"WriteLn"}, .print = {"Write (", ")", 5},
     .lprint_alone = {"WriteLn (lpt)"}, .lprint = {"Write (lpt, ", ")", 5},
     .return_form = {"Exit"}, .return_only_outside_blocks = false,
     .then_text = " then", .else_text = {}, .else_close = "    end", .else_line = "else",
     .block_open = "    begin", .close_block = "    end;", .string_quote = "'",
     .apostrophe_inside = "''",
     .dollar_name = "_Str", .header_note = "Pascal modifications",
     .dollar_note = "(\"$\" --converted to \"_Str\")"},
    {  // C.
     .not_equal = " != ", .assignment = " = ", .comparison = " == ",
     .comment_open = "/* ", .comment_close = " */",
     .hex_prefix = "0x", .hex_suffix = "h",
     .if_form = {"if ("}, .for_form = {"for (", ")"}, .to_form = "; to ",
     .while_form = {"while (", ")"}, .chr_form = {"char "},
     .print_alone = {"printf (", ")"}, .print = {"printf (", ")"},
     .lprint_alone = {"fprintf (stdprn, ", ")"}, .lprint = {"fprintf (stdprn, ", ")"},
     .return_form = {"return"}, .return_only_outside_blocks = false,
     .then_text = ")  {", .else_text = "else  {", .else_close = {}, .else_line = {},
     .block_open = {}, .close_block = "}", .string_quote = {}, .apostrophe_inside = {},
     .dollar_name = "_Str", .header_note = "C modifications",
     .dollar_note = "(\"$\" --converted to \"_Str\")"},
}};
// clang-format on

inline const DialectForms& Forms(const RunOptions& options) {
  return kDialectForms[options.TargetDialect];
}

/// The forms of a DATA statement's items, which are data: the operators as
/// a listing without a dialect writes them, the string literals and the "$"
/// names as the dialect does.
constexpr DialectForms WithPlainOperators(DialectForms forms) {
  const DialectForms& plain = kDialectForms[0];
  forms.not_equal = plain.not_equal;
  forms.assignment = plain.assignment;
  forms.comparison = plain.comparison;
  return forms;
}

inline constexpr std::array<DialectForms, 4> kDataItemForms = {
    WithPlainOperators(kDialectForms[0]), WithPlainOperators(kDialectForms[1]),
    WithPlainOperators(kDialectForms[2]), WithPlainOperators(kDialectForms[3])};

inline const DialectForms& DataItemForms(const RunOptions& options) {
  return kDataItemForms[options.TargetDialect];
}

}  // namespace morv
