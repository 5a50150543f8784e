// The second pass for /S: the structured BASIC outline is written, with the
// marks of flow_tags.h, to a scratch file; its statements and jumps become
// the program's flow, the flow a plan of DO/LOOP and IF blocks, and the body
// of the result file is written from the scratch file and the plan.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pass2/flow_plan.h"

namespace morv {

struct ProgramFacts;
struct RunIO;
struct RunOptions;

/// RunSecondPass, structured.
void RunStructuredSecondPass(RunIO& io, const RunOptions& options, const ProgramFacts& facts);

/// One source line of the marked outline: its number, whether the outline
/// labels it, and its lines with the marks that go with each. The texts lie
/// in the reader's buffer.
struct MarkedLine {
  struct Out {
    std::string_view text;  // as the outline writes it
    bool if_block = false;
    bool else_line = false;
    bool end_if = false;
    std::string_view gotos;  // numbers, commas between
    std::string_view gosubs;
    std::string_view return_to;
  };
  std::string_view number;
  bool labelled = false;
  /// Its lines are the first `size` of `outs`; the others are kept for the
  /// next line.
  std::vector<Out> outs;
  size_t size = 0;
};

/// What each line of a MarkedLine is to the structuring.
struct LineShape {
  enum Role : uint8_t {
    kEmpty,
    kLabelOnly,  // a labelled line without a statement
    kStatement,
    kIf,     // an IF's header
    kElse,   // an ELSE of one of the line's IFs
    kEndIf,  // the outline's END IF: the blocks of the line end where it ends
  };
  struct Entry {
    Role role = kEmpty;
    std::string_view text;  // without label field and indentation, in the MarkedLine
  };
  std::vector<Entry> entries;
  /// The line keeps its jumps and its blocks as the outline writes them.
  bool frozen = false;
  /// The items of the line for the flow, with places inside the line: an
  /// entry's index plus one.
  std::vector<FlowItem> items;
  std::vector<size_t> item_entries;            // the entry of each item
  std::vector<std::string_view> item_numbers;  // the number of each jump, in the MarkedLine
  /// Whether a jump's number is a label of the outline (not after RETURN,
  /// RESUME or RUN: that number is matched by value).
  std::vector<bool> item_labelled;
  std::string names;  // the room for the names of a FOR or NEXT

  /// The room that ShapeLine works in, kept from line to line.
  struct Scope {
    size_t entry = 0;
    bool tagged = false;
    bool has_else = false;
    size_t statements = 0;  // in its THEN part, its own IFs counted
    size_t last = SIZE_MAX;
  };
  struct GotoAt {
    size_t entry;
    size_t scope_depth;  // the scopes around it
    size_t scope_entry;  // the innermost one's IF
  };
  std::vector<Scope> scopes;
  std::vector<Scope> closed;
  std::vector<GotoAt> plain_gotos;
  std::vector<size_t> depth_of;
};

/// Reads a marked line into `shape`, which refers to its texts. The items'
/// names and conditions are kept in `texts`; without it, they are left
/// empty (for a reader that wants only the entries and the items' kinds).
void ShapeLine(const MarkedLine& line, bool use_tabs, LineShape& shape, FlowTexts* texts);

}  // namespace morv
