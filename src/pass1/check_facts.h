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

namespace morv {

struct CurrentLine;

/// A place in the source: the line as the reader counts lines (CR, LF and
/// CR LF end one), from 1, and the byte column in it, from 1.
struct SourcePlace {
  int64_t line = 0;
  uint32_t column = 0;
};

/// A text that the facts keep: where it stands in CheckFacts::texts.
struct FactText {
  uint32_t at = 0;
  uint32_t size = 0;
};

struct CheckFacts {
  /// A line that holds something: one with a number, or one that is not
  /// blank.
  struct Line {
    /// Where its number stands, or its first character when it has none.
    SourcePlace place;
    /// Its number's digits, as written; none for a line without a number.
    FactText number;
  };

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
    uint8_t flags = 0;
    /// The line that holds it: an index into `lines`.
    uint32_t line = 0;
    uint32_t column = 0;
    FactText text;
  };

  std::vector<Line> lines;
  std::vector<Fact> facts;
  std::string texts;

  std::string_view Text(FactText text) const { return std::string_view(texts).substr(text.at, text.size); }
  /// The place of `fact`.
  SourcePlace PlaceOf(const Fact& fact) const { return {lines[fact.line].place.line, fact.column}; }
};

/// Records in `facts` what the checks need of `line`, which ReadSourceLine
/// has just read; the line itself is left as it is, for the first pass.
void CollectCheckFacts(const CurrentLine& line, CheckFacts& facts);

}  // namespace morv
