// The facts of one line for the checks of /W, gathered inside the first
// pass's own scan: the scan calls in where the line and each statement
// begin, for each name it takes and for each line number after GOTO, GOSUB,
// THEN or ELSE. What only the checks need is read here: a statement's first
// words (FOR I, NEXT I, J, RETURN 500, ON ERROR ...) and the few statements
// that assign the names in them (INPUT, READ ...). Nothing the scan calls in
// for is read twice: a call for a place that was read here already is passed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/line_number_set.h"
#include "pass1/check_facts.h"
#include "pass1/label_references.h"
#include "scan/line_reader.h"
#include "scan/scanner.h"

namespace morv {

namespace detail {

/// The index of a letter in either case from 1, 0 for any other character.
constexpr unsigned LetterIndex(char c) {
  unsigned index = (static_cast<unsigned char>(c) | 0x20u) - 'a';
  return index < 26 ? index + 1 : 0;
}

/// What MayMatterAtFront looks up: each character's index (LetterIndex, or
/// kBlank for a blank), and for each first and second character of a
/// statement by their indexes, a bit for each third where its front is
/// read for facts.
struct FrontTable {
  static constexpr uint8_t kBlank = 27;
  std::array<uint8_t, 256> index;
  std::array<std::array<uint32_t, 28>, 28> thirds;
};
extern const FrontTable kFrontTable;

/// Whether the statement that begins at `at` may hold a fact at its front,
/// by its first three characters: most (PRINT, IF, X=1, REM) hold none. A
/// blank there may stand before one.
inline bool MayMatterAtFront(const char* at) {
  const FrontTable& table = kFrontTable;
  unsigned first = table.index[static_cast<unsigned char>(at[0])];
  if (first == 0) return false;
  // After a letter or a blank stands at least the end-of-line marker.
  unsigned second = table.index[static_cast<unsigned char>(at[1])];
  unsigned third = second - 1 < 26 ? table.index[static_cast<unsigned char>(at[2])] : 0;
  return ((table.thirds[first][second] >> third) & 1) != 0;
}

}  // namespace detail

class CheckFactScan {
 public:
  explicit CheckFactScan(CheckFacts& facts) : facts_(facts) {}

  /// The line that the first pass scans: `line` as the reader read it, its
  /// statements from `front` up to `end`, after the end-of-line marker (a
  /// copy of them, for a short line). Records the line's number and place,
  /// and its first statement's words.
  [[gnu::always_inline]] void BeginLine(const CurrentLine& line, const char* front,
                                        const char* end) {
    // Most lines come one after the other, each with a plain number.
    size_t size = facts_.lines.size();
    uint32_t value = 0;
    if (line.LineCounter == static_cast<int64_t>(size) + 1 && size < UINT32_MAX - 1 &&
        end != front && PlainLineNumber(line, &value)) {
      Attach(line, front, end);
      line_ = static_cast<uint32_t>(size);
      facts_.lines.push_back(value);
      if (size % kLinesTaken == kLinesTaken - 1) facts_.TakeLineNumbers();
      Statement(front);
    } else {
      BeginLineApart(line, front, end);
    }
  }

  /// A statement begins at `at`: after ":", or after THEN or ELSE where no
  /// line number follows. The scan passes a DATA statement that begins
  /// there itself, unless `apart` (after a line number that stands after
  /// blanks, which the scan reads as none).
  [[gnu::always_inline]] void Statement(const char* at, bool apart = false) {
    if (at < done_) return;
    goto_zero_ = gosub_zero_ = 0;
    if (detail::MayMatterAtFront(at)) StatementFacts(at, apart);
  }

  /// A name that the scan takes, from `at` to `run_end`, the end of its run
  /// of name characters: a function after FN, or a name made of O and l.
  [[gnu::always_inline]] void Name(const char* at, const char* run_end) {
    if (at < done_) return;
    // A name made of O and l holds no other letter (ON does).
    char c = *at, next = at[1];
    bool letters = (c == 'O' || c == 'l') && (at + 1 == run_end || next == 'O' || next == 'l');
    if (letters || ((c | 0x20) == 'f' && (next | 0x20) == 'n')) NameFacts(at, run_end);
  }

  /// The line number from `digits` to `stop` after a jump of `kind`; with
  /// `plain`, `value` is its plain value. A jump to a line given before
  /// names a line that is there, whatever follows.
  [[gnu::always_inline]] void Target(ReferenceKind kind, const char* digits, const char* stop,
                                     bool plain, uint32_t value) {
    if (digits < done_ || digits == stop || (plain && facts_.numbered.Has(value))) return;
    TargetFact(kind, digits, stop, plain, value);
  }

 private:
  /// How many lines' numbers go to the bitmap at once.
  static constexpr size_t kLinesTaken = 256;

  /// Which names of a statement it assigns.
  enum class Assigns : uint8_t {
    kNone,
    kList,  // those outside brackets (INPUT, READ, SWAP ...)
    kAll,   // every one (CALL, whose arguments may come back changed)
  };

  /// The line's text, for what is read here.
  void Attach(const CurrentLine& line, const char* front, const char* end) {
    front_ = front;
    end_ = end != front ? end - 1 : front;
    front_column_ = line.SourceLine.Offset() + 1;
    p_ = done_ = front;
  }
  void BeginLineApart(const CurrentLine& line, const char* front, const char* end);
  void StatementFacts(const char* at, bool apart);
  void NameFacts(const char* at, const char* run_end);
  void TargetFact(ReferenceKind kind, const char* digits, const char* stop, bool plain,
                  uint32_t value);

  uint32_t Column(const char* at) const;
  FactText Keep(std::string_view text);
  void Add(CheckFacts::Word word, const char* at, std::string_view text, uint8_t flags = 0);
  void AddJump(CheckFacts::Word word, const char* digits, const char* stop, uint8_t flags);
  /// The same for a number that PlainValue read (`plain` and its `value`)
  /// and that names no line given before.
  void AddJump(CheckFacts::Word word, const char* digits, const char* stop, uint8_t flags,
               bool plain, uint32_t value);
  std::string_view Text(const char* from, const char* to) const {
    return std::string_view(from, static_cast<size_t>(to - from));
  }
  /// The text from `at` to the marker, for the classifier.
  std::string_view Rest(const char* at) const { return Text(at, end_ + 1); }

  void Assigned(const char* at, std::string_view name);
  void AssignNameHere();
  void Targets(ReferenceKind kind);
  void SingleTarget(CheckFacts::Word word, uint8_t flags);
  void NextNames(const char* keyword, uint8_t flags);
  void Definition();
  void FunctionName(CheckFacts::Word word, const char* run_end);
  void Parameters();
  void StatementName(const char* run_end);
  void Tokens();
  bool TakeWord();
  void Constant();
  void Number();

  CheckFacts& facts_;
  /// The line's statements as the scan reads them, up to the end-of-line
  /// marker, and the byte column of the first.
  const char* front_ = nullptr;
  const char* end_ = nullptr;
  size_t front_column_ = 0;
  /// Where this reads; what stands before `done_` has been read here.
  const char* p_ = nullptr;
  const char* done_ = nullptr;
  /// The line's place in `facts_.lines`.
  uint32_t line_ = 0;
  Assigns assigns_ = Assigns::kNone;
  int level_ = 0;
  /// The flags of a 0 after GOTO and GOSUB in this statement: ON ERROR
  /// GOTO 0 and ON KEY(n) GOSUB 0 name no line.
  uint8_t goto_zero_ = 0;
  uint8_t gosub_zero_ = 0;
};

}  // namespace morv
