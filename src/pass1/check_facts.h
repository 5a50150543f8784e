// What the checks of /W read about the program, gathered while the first pass
// reads it, and only with /W: every line's number, and the few words that
// the checks judge (line numbers after a jump, FOR, NEXT, WHILE, WEND, FN,
// the names made of the letters O and l), with their places. Positions,
// numbers and texts, no verdicts: the checks decide. A line and a jump, of
// which a program has many, take a few bytes each.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/block_array.h"

namespace morv {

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
  /// What a line's entry in `lines` holds besides a plain number's value.
  enum : uint32_t {
    /// A line of blanks, which is no line to the interpreter.
    kBlankLine = UINT32_MAX,
    /// A line that is not blank and has no number.
    kUnnumbered = UINT32_MAX - 1,
    /// A line whose number is no plain number of up to eight digits (a
    /// leading zero, more digits), or stands after blanks: its text and
    /// place are in `lines_apart`.
    kNumberApart = UINT32_MAX - 2,
  };

  /// A line whose entry is kUnnumbered or kNumberApart: where its number
  /// stands, or its first character when it has none, and the number's
  /// digits.
  struct LineApart {
    uint32_t line;
    uint32_t column;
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

  enum : uint32_t {
    /// A 0 here switches a trap off or resumes in place (ON ERROR GOTO 0,
    /// RESUME 0, ON KEY(n) GOSUB 0): it names no line.
    kZeroMeansNone = 1,
    /// The keyword begins a longer word (NEXTI, FORV7=1): the interpreter
    /// may read it as the keyword, the listing reads a name.
    kRunTogether = 2,
    /// A jump's number is no plain number of up to eight digits: `number`
    /// is its place in `numbers_apart`.
    kNumberText = 4,
  };

  /// The columns that the records hold; one further on is kept as this.
  static constexpr uint32_t kMaxColumn = (uint32_t{1} << 24) - 1;

  /// A line number after a jump (GOTO to RESTORE), unless a line of that
  /// number was given before it (then it is no missing line).
  struct Jump {
    /// The line that holds it, an index into `lines`, and its column.
    uint32_t line;
    uint32_t column : 24;
    Word word : 8;
    /// A plain number's value, which gives its digits back.
    uint32_t number : 27;
    uint32_t flags : 5;
  };

  /// Any other fact.
  struct Fact {
    static constexpr size_t kTextHere = 8;

    uint32_t line;
    uint32_t column : 24;
    Word word : 8;
    /// A text of up to kTextHere characters, the rest zeros; of a longer
    /// one, where it stands in `texts`, in the first four.
    char text[kTextHere];
    uint32_t text_size : 24;
    uint32_t flags : 8;
  };

  // Small, as a program has many of them.
  static_assert(sizeof(Jump) == 12 && sizeof(Fact) == 20);

  /// The plain numbers of the numbered lines that are below kLimit, a bit
  /// each, and whether every numbered line has one, higher than the line's
  /// before: the scan tells by it a jump to a line given before, which is
  /// kept no further, and the checks sort nothing for a file in order. It
  /// takes the lines' numbers a few hundred lines at a time.
  struct NumberedLines {
    static constexpr uint32_t kLimit = uint32_t{1} << 24;

    bool Has(uint32_t value) const {
      uint32_t word = value / 64;
      return word < words && ((bits[word] >> (value % 64)) & 1) != 0;
    }
    /// Room for `value`'s bit, when it is below kLimit; above it, the
    /// numbers are not all plain.
    void Grow(uint32_t value);

    /// Frees the bits, which calloc gave.
    struct Free {
      void operator()(uint64_t* bits) const { std::free(bits); }
    };
    /// The bits, `words` words of them.
    std::unique_ptr<uint64_t[], Free> bits;
    uint32_t words = 0;
    bool plain_in_order = true;
    /// The number of the numbered line before, -1 before the first.
    int64_t last = -1;
    /// The lines taken so far.
    size_t taken = 0;
  };

  /// The entry of each source line, by its place: the line as the reader
  /// counts lines, less one. A plain number's value, or one of the marks
  /// above.
  BlockArray<uint32_t> lines;
  NumberedLines numbered;
  /// The lines marked kUnnumbered or kNumberApart, in the order read.
  std::vector<LineApart> lines_apart;
  BlockArray<Jump> jumps;
  /// The digits of the jumps marked kNumberText.
  std::vector<FactText> numbers_apart;
  BlockArray<Fact> facts;
  std::string texts;

  /// Takes the numbers of the lines read since the last call into
  /// `numbered`; the last call comes after the last line.
  void TakeLineNumbers();

  std::string_view Text(FactText text) const {
    return std::string_view(texts).substr(text.at, text.size);
  }
  /// The text of `fact`, which must outlive it.
  std::string_view Text(const Fact& fact) const {
    if (fact.text_size <= Fact::kTextHere) return std::string_view(fact.text, fact.text_size);
    uint32_t at;
    std::memcpy(&at, fact.text, sizeof at);
    return Text(FactText{at, fact.text_size});
  }

  /// Whether the line at `line` has a number.
  bool Numbered(uint32_t line) const { return lines[line] < kUnnumbered; }
  /// Whether it is a line to the interpreter: not blank.
  bool Holds(uint32_t line) const { return lines[line] != kBlankLine; }
  /// The entry apart of a line marked kUnnumbered or kNumberApart.
  const LineApart& Apart(uint32_t line) const;
  /// The digits of a numbered line's number, as written.
  std::string NumberText(uint32_t line) const;
  /// The digits of a jump's number, as written.
  std::string NumberText(const Jump& jump) const;

  /// The places of a line, of a jump and of a fact.
  SourcePlace PlaceOfLine(uint32_t line) const;
  static SourcePlace PlaceOf(const Jump& jump) { return {int64_t{jump.line} + 1, jump.column}; }
  static SourcePlace PlaceOf(const Fact& fact) { return {int64_t{fact.line} + 1, fact.column}; }
};

}  // namespace morv
