// What the checks of /W read about the program, gathered while the first pass
// reads it, and only with /W: every line's number and place, and the few
// words that the checks judge (line numbers after a jump, FOR, NEXT, WHILE,
// WEND, FN, the names made of the letters O and l). Positions and texts, no
// verdicts: the checks decide.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/block_array.h"

namespace morv {

struct CurrentLine;

/// A place in the source: the line as the reader counts lines (CR, LF and
/// CR LF end one), from 1, and the byte column in it, from 1.
struct SourcePlace {
  int64_t line = 0;
  uint32_t column = 0;
};

/// A text that the facts keep: where it stands in CheckFacts::texts.
/// Trivial, like the records that hold it, so that a block of them is taken
/// without being written.
struct FactText {
  uint32_t at;
  uint32_t size;
};

struct CheckFacts {
  /// A line that holds something: one with a number, or one that is not
  /// blank.
  struct Line {
    /// The line as the reader counts lines, and the column where its number
    /// stands, or its first character when it has none.
    uint32_t line;
    uint32_t column : 30;
    /// kNoNumber, kPlainNumber or kNumberText.
    uint32_t number_kind : 2;
    /// A plain number's value (no leading zero, at most nineteen digits),
    /// which gives its digits back; any other number's digits, as a
    /// FactText's place and size.
    uint64_t number;

    SourcePlace place() const { return {line, column}; }
    bool numbered() const { return number_kind != kNoNumber; }
  };
  enum : uint32_t { kNoNumber, kPlainNumber, kNumberText };

  /// What a fact is about.
  enum class Word : uint8_t {
    // A line number, after the word it follows.
    kGoto,
    kGosub,
    kThen,
    kElse,
    kResume,
    kReturn,
    kRun,
    kRestore,
    // The loops: FOR's and NEXT's text is the variable, none for a bare NEXT.
    kFor,
    kNext,
    kWhile,
    kWend,
    // A function's name after FN, where it is used and where DEF FN defines it.
    kFunctionUse,
    kFunctionDefinition,
    // A name made of the letters O and l (either case) and digits, read where
    // a value stands, or assigned (type sign dropped).
    kLetterName,
    kAssignedLetterName,
    // CHAIN, MERGE or COMMON: lines and values may come from another file.
    kOtherFile,
  };

  enum : uint8_t {
    /// A 0 here switches a trap off or resumes in place (ON ERROR GOTO 0,
    /// RESUME 0, ON KEY(n) GOSUB 0): it names no line.
    kZeroMeansNone = 1,
    /// The keyword begins a longer word (NEXTI, FORV7=1): the interpreter
    /// may read it as the keyword, the listing reads a name.
    kRunTogether = 2,
  };

  struct Fact {
    Word word;
    uint8_t flags;
    /// The line that holds it: an index into `lines`.
    uint32_t line;
    uint32_t column;
    FactText text;
  };

  BlockArray<Line> lines;
  BlockArray<Fact> facts;
  std::string texts;

  std::string_view Text(FactText text) const {
    return std::string_view(texts).substr(text.at, text.size);
  }
  /// The digits of a numbered line's number, as written.
  std::string NumberText(const Line& line) const;
  /// The digits kept as a number text's.
  static FactText NumberTextOf(const Line& line) {
    return {static_cast<uint32_t>(line.number >> 32), static_cast<uint32_t>(line.number)};
  }
  /// The place of `fact`.
  SourcePlace PlaceOf(const Fact& fact) const { return {lines[fact.line].line, fact.column}; }
};

/// Records in `facts` what the checks need of `line`, which ReadSourceLine
/// has just read; the line itself is left as it is, for the first pass.
void CollectCheckFacts(const CurrentLine& line, CheckFacts& facts);

}  // namespace morv
