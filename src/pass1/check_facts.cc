#include "pass1/check_facts.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "base/line_number_set.h"
#include "base/text_utils.h"
#include "pass1/skip_events.h"
#include "scan/keyword_classifier.h"
#include "scan/line_reader.h"
#include "scan/scanner.h"

namespace morv {

namespace {

using Word = CheckFacts::Word;

/// The words that the collector tells apart.
enum class CheckWord : uint8_t {
  kNone,
  kGoto,
  kGosub,
  kThen,
  kElse,
  kRem,
  kData,
  kFor,
  kNext,
  kWhile,
  kWend,
  kReturn,
  kResume,
  kRun,
  kRestore,
  kOn,
  kError,
  kEventTrap,
  kDef,
  kOtherFile,
  kCommon,
  kLet,
  kAssigning,
  kCall,
};

inline constexpr detail::WordOf<CheckWord> kCheckWords[] = {
    {"GOTO", CheckWord::kGoto},       {"GOSUB", CheckWord::kGosub},
    {"THEN", CheckWord::kThen},       {"ELSE", CheckWord::kElse},
    {"REM", CheckWord::kRem},         {"DATA", CheckWord::kData},
    {"FOR", CheckWord::kFor},         {"NEXT", CheckWord::kNext},
    {"WHILE", CheckWord::kWhile},     {"WEND", CheckWord::kWend},
    {"RETURN", CheckWord::kReturn},   {"RESUME", CheckWord::kResume},
    {"RUN", CheckWord::kRun},         {"RESTORE", CheckWord::kRestore},
    {"ON", CheckWord::kOn},           {"ERROR", CheckWord::kError},
    {"KEY", CheckWord::kEventTrap},   {"COM", CheckWord::kEventTrap},
    {"PEN", CheckWord::kEventTrap},   {"PLAY", CheckWord::kEventTrap},
    {"STRIG", CheckWord::kEventTrap}, {"TIMER", CheckWord::kEventTrap},
    {"DEF", CheckWord::kDef},         {"CHAIN", CheckWord::kOtherFile},
    {"MERGE", CheckWord::kOtherFile}, {"COMMON", CheckWord::kCommon},
    {"LET", CheckWord::kLet},         {"INPUT", CheckWord::kAssigning},
    {"READ", CheckWord::kAssigning},  {"LINE", CheckWord::kAssigning},
    {"GET", CheckWord::kAssigning},   {"FIELD", CheckWord::kAssigning},
    {"LSET", CheckWord::kAssigning},  {"RSET", CheckWord::kAssigning},
    {"SWAP", CheckWord::kAssigning},  {"CALL", CheckWord::kCall},
};

inline constexpr detail::WordTable<CheckWord> kCheckTable = detail::MakeWordTable(kCheckWords);

/// The statement words that the interpreter also reads where more letters
/// follow them at a statement's front (NEXTI, FORV7=1), and whose facts
/// count.
inline constexpr detail::WordOf<CheckWord> kRunTogetherWords[] = {
    {"FOR", CheckWord::kFor},         {"NEXT", CheckWord::kNext},
    {"WHILE", CheckWord::kWhile},     {"WEND", CheckWord::kWend},
    {"DEF", CheckWord::kDef},         {"LET", CheckWord::kLet},
    {"INPUT", CheckWord::kAssigning}, {"READ", CheckWord::kAssigning},
    {"GET", CheckWord::kAssigning},   {"FIELD", CheckWord::kAssigning},
    {"LSET", CheckWord::kAssigning},  {"RSET", CheckWord::kAssigning},
    {"SWAP", CheckWord::kAssigning},  {"COMMON", CheckWord::kCommon},
    {"CALL", CheckWord::kCall},
};

inline constexpr detail::WordTable<CheckWord> kRunTogetherTable =
    detail::MakeWordTable(kRunTogetherWords);

/// The words that the skip over a statement's tokens stops at, by their
/// first two letters: the jumps, REM and FN; the letter names, by O and l
/// as written; and the characters: the statement's end, a string, a
/// comment, a constant (&O17 is no name) and the end-of-line marker.
inline constexpr std::string_view kSkipWords[] = {"GOTO", "GOSUB", "THEN", "ELSE", "REM", "FN"};
constexpr bool kByTwoLetters = true;
inline constexpr detail::StopLetters kSkipStops =
    detail::MakeStopLetters(kSkipWords, ":\"'&\r", kByTwoLetters, "Ol");

constexpr size_t kBlock = detail::kSkipBlock;

/// Which names of a statement it assigns.
enum class Assigns : uint8_t {
  kNone,
  kList,  // those outside brackets (INPUT, READ, SWAP ...)
  kAll,   // every one (CALL, whose arguments may come back changed)
};

bool IsUpper(char c, char upper) { return UpperChar(c) == upper; }

/// A name made of O and l as written, and digits: where it is read, a digit
/// was probably meant.
bool IsLetterName(std::string_view name) {
  if (name.empty() || (name[0] != 'O' && name[0] != 'l')) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return c == 'O' || c == 'l' || IsDigit(c); });
}

/// The variable that an assigned name sets, as a letter name would be read:
/// its letters in either case, without a numeric type sign; empty for any
/// other name.
std::string_view AssignedLetterName(std::string_view name) {
  // Most names are none: told by their first letter.
  if (name.empty() || (UpperChar(name[0]) != 'O' && UpperChar(name[0]) != 'L')) return {};
  if (!name.empty() && (name.back() == '%' || name.back() == '!' || name.back() == '#'))
    name.remove_suffix(1);
  if (name.empty()) return {};
  bool letters = std::all_of(name.begin(), name.end(), [](char c) {
    char u = UpperChar(c);
    return u == 'O' || u == 'L' || IsDigit(c);
  });
  return letters && !IsDigit(name[0]) ? name : std::string_view();
}

/// One line's facts. The text ends in the end-of-line marker, which ends
/// every run of name characters, digits and blanks.
class FactScan {
 public:
  /// The text from `front` to the end-of-line marker at `marker`, whose
  /// first character stands in the byte column `front_column`.
  FactScan(CheckFacts& facts, const char* front, size_t front_column, const char* marker)
      : facts_(facts),
        front_(front),
        front_column_(front_column),
        p_(front),
        end_(marker),
        last_block_(marker + 1 - kBlock),
        events_at_(marker + 1) {}

  /// The line's number and its statements; `number` is what the reader took
  /// as the number, `counter` the line's place.
  void Scan(std::string_view number, int64_t counter) {
    uint32_t column = 1;
    if (number.empty()) {
      // A number after blanks is a number to the interpreter, and a line
      // of blanks is no line.
      const char* first = SkipRun(p_, IsBlankChar);
      if (first == end_) return;
      column = Column(first);
      const char* digits_end = SkipRun(first, IsDigit);
      if (digits_end != first) {
        number = std::string_view(first, static_cast<size_t>(digits_end - first));
        p_ = digits_end;
      }
    }
    // The records keep 32 bits of a line's place and index.
    if (facts_.lines.size() >= UINT32_MAX || counter >= INT64_C(1) << 32) throw std::bad_alloc();
    line_ = static_cast<uint32_t>(facts_.lines.size());
    CheckFacts::Line entry;
    entry.line = static_cast<uint32_t>(counter);
    entry.column = column;
    uint64_t value;
    if (number.empty()) {
      entry.number_kind = CheckFacts::kNoNumber;
      entry.number = 0;
    } else if (PlainNumberValue(number, 19, &value)) {
      entry.number_kind = CheckFacts::kPlainNumber;
      entry.number = value;
    } else {
      FactText text = Keep(number);
      entry.number_kind = CheckFacts::kNumberText;
      entry.number = uint64_t{text.at} << 32 | text.size;
    }
    facts_.lines.push_back(entry);
    for (;;) {
      p_ = SkipRun(p_, IsBlankChar);
      if (p_ == end_ || !Statement()) return;
    }
  }

 private:
  template <typename Predicate>
  static const char* SkipRun(const char* p, Predicate is) {
    while (is(*p)) ++p;
    return p;
  }

  uint32_t Column(const char* at) const {
    size_t column = front_column_ + static_cast<size_t>(at - front_);
    return column < UINT32_MAX ? static_cast<uint32_t>(column) : UINT32_MAX;
  }

  FactText Keep(std::string_view text) {
    if (text.empty()) return FactText{};
    if (facts_.texts.size() > UINT32_MAX - text.size()) throw std::bad_alloc();
    FactText kept{static_cast<uint32_t>(facts_.texts.size()), static_cast<uint32_t>(text.size())};
    facts_.texts.append(text);
    return kept;
  }

  void Add(Word word, const char* at, std::string_view text, uint8_t flags = 0) {
    if (facts_.facts.size() >= UINT32_MAX) throw std::bad_alloc();
    facts_.facts.push_back({word, flags, line_, Column(at), Keep(text)});
  }

  std::string_view Text(const char* from, const char* to) const {
    return std::string_view(from, static_cast<size_t>(to - from));
  }

  /// The end of the name that begins at `at`, whose run of name characters
  /// ends at `run_end`.
  static const char* NameEnd(const char* run_end) { return SkipRun(run_end, IsNameTailChar); }

  /// Records `name` as assigned when it is a letter name's variable.
  void Assigned(const char* at, std::string_view name) {
    std::string_view letters = AssignedLetterName(name);
    if (!letters.empty()) Add(Word::kAssignedLetterName, at, letters);
  }

  /// The name at the front, after blanks, when there is one: recorded as
  /// assigned; the front moves past it.
  void AssignNameHere() {
    p_ = SkipRun(p_, IsSpaceOrTab);
    if (!IsNameChar(*p_)) return;
    const char* end = NameEnd(SkipRun(p_ + 1, IsNameChar));
    Assigned(p_, Text(p_, end));
    p_ = end;
  }

  /// The line numbers of a jump from the front on, after the word `word`.
  /// A number that an operator follows is part of a computed jump
  /// (GOSUB 500*(A=1)), which names no line.
  void Targets(Word word, uint8_t flags) {
    p_ = ReadJumpTargets<true>(
        p_, end_, [](char) {},
        [&](const char* digits, const char* stop) {
          if (digits == stop) return;
          char next = *SkipRun(stop, IsSpaceOrTab);
          bool computed = next == '*' || next == '/' || next == '+' || next == '-' || next == '^' ||
                          next == '\\' || next == '(';
          if (!computed) Add(word, digits, Text(digits, stop), flags);
        });
  }

  /// The single line number after RETURN, RESUME, RUN or RESTORE, if any.
  void Target(Word word, uint8_t flags) {
    const char* digits = SkipRun(p_, IsSpaceOrTab);
    const char* stop = SkipRun(digits, IsDigit);
    if (digits != stop) Add(word, digits, Text(digits, stop), flags);
    p_ = stop;
  }

  /// The names after NEXT, from the front on; `keyword` is where a bare
  /// NEXT is reported.
  void NextNames(const char* keyword, uint8_t flags) {
    bool named = false;
    for (;;) {
      p_ = SkipRun(p_, IsSpaceOrTab);
      if (!IsNameChar(*p_)) break;
      // NEXT ELSE: a keyword ends the statement, and names no loop.
      const char* run_end = SkipRun(p_ + 1, IsNameChar);
      if (detail::FindWord(kCheckTable, Text(p_, end_ + 1), static_cast<size_t>(run_end - p_)) !=
          CheckWord::kNone)
        break;
      const char* end = NameEnd(run_end);
      Add(Word::kNext, p_, Text(p_, end), flags);
      named = true;
      p_ = SkipRun(end, IsSpaceOrTab);
      if (*p_ != ',') break;
      ++p_;
    }
    if (!named) Add(Word::kNext, keyword, {}, flags);
  }

  /// After DEF: the function that DEF FN defines and its parameters, which
  /// its body reads as values given to it.
  void Definition() {
    p_ = SkipRun(p_, IsSpaceOrTab);
    if (!IsNameChar(*p_)) return;
    const char* run_end = SkipRun(p_ + 1, IsNameChar);
    if (!StartsFn(p_, run_end)) return;
    FunctionName(Word::kFunctionDefinition, run_end);
    Parameters();
  }

  /// A run of name characters that begins with FN: the interpreter reads a
  /// function's name after it.
  static bool StartsFn(const char* run, const char* run_end) {
    return run_end - run >= 2 && IsUpper(run[0], 'F') && IsUpper(run[1], 'N');
  }

  /// Records the function named by the FN at the front, whose run of name
  /// characters ends at `run_end`, and moves past its name.
  void FunctionName(Word word, const char* run_end) {
    const char* fn = p_;
    const char* name = fn + 2;
    if (name == run_end) name = SkipRun(run_end, IsSpaceOrTab);
    if (!IsNameChar(*name)) {
      p_ = name;
      return;
    }
    const char* end = NameEnd(name == run_end ? run_end : SkipRun(name + 1, IsNameChar));
    if (end == name) end = NameEnd(name + 1);
    Add(word, fn, Text(name, end));
    p_ = end;
  }

  /// The parameter list of DEF FN, when one follows.
  void Parameters() {
    p_ = SkipRun(p_, IsSpaceOrTab);
    if (*p_ != '(') return;
    ++p_;
    for (;;) {
      p_ = SkipRun(p_, IsBlankChar);
      if (IsNameChar(*p_)) {
        AssignNameHere();
      } else if (*p_ == ',') {
        ++p_;
      } else {
        if (*p_ == ')') ++p_;
        return;
      }
    }
  }

  /// The word that a statement's first name begins with and the
  /// interpreter reads there (NEXTI as NEXT I), for a name that is longer
  /// than the word; where that word ends goes to `word_end`.
  static CheckWord RunTogether(const char* run, const char* run_end, const char** word_end) {
    auto size = static_cast<size_t>(run_end - run);
    std::string_view text(run, static_cast<size_t>(run_end - run) + 1);
    for (size_t k = 3; k < size && k <= 6; ++k) {
      CheckWord word = detail::FindWord(kRunTogetherTable, text, k);
      if (word != CheckWord::kNone) {
        *word_end = run + k;
        return word;
      }
    }
    return CheckWord::kNone;
  }

  /// A statement's front, where a name that is no keyword may hold one run
  /// together with what follows, and one followed by "=" is assigned.
  void StatementName(const char* run_end) {
    const char* name = p_;
    const char* name_end = NameEnd(run_end);
    const char* word_end = nullptr;
    switch (RunTogether(name, run_end, &word_end)) {
      case CheckWord::kFor:
        Add(Word::kFor, name, Text(word_end, name_end), CheckFacts::kRunTogether);
        Assigned(word_end, Text(word_end, name_end));
        break;
      case CheckWord::kNext:
        p_ = word_end;
        NextNames(name, CheckFacts::kRunTogether);
        return;
      case CheckWord::kWhile:
        Add(Word::kWhile, name, {}, CheckFacts::kRunTogether);
        break;
      case CheckWord::kWend:
        Add(Word::kWend, name, {}, CheckFacts::kRunTogether);
        break;
      case CheckWord::kDef:
        if (StartsFn(word_end, run_end)) {
          p_ = word_end;
          FunctionName(Word::kFunctionDefinition, run_end);
          Parameters();
          return;
        }
        break;
      case CheckWord::kLet:
      case CheckWord::kAssigning:
      case CheckWord::kCommon:
        assigns_ = Assigns::kList;
        Assigned(word_end, Text(word_end, name_end));
        break;
      case CheckWord::kCall:
        assigns_ = Assigns::kAll;
        break;
      default:
        break;
    }
    if (*SkipRun(name_end, IsSpaceOrTab) == '=') {
      Assigned(name, Text(name, name_end));
      p_ = name_end;
    }
  }

  /// One statement, from its first word to its end; false when the line
  /// ends with it.
  bool Statement() {
    assigns_ = Assigns::kNone;
    level_ = 0;
    goto_zero_ = gosub_zero_ = 0;
    if (IsNameChar(*p_)) {
      const char* keyword = p_;
      const char* run_end = SkipRun(p_ + 1, IsNameChar);
      CheckWord word =
          detail::FindWord(kCheckTable, Text(p_, end_ + 1), static_cast<size_t>(run_end - p_));
      switch (word) {
        case CheckWord::kRem:
          return false;
        case CheckWord::kData:
          // The items are read as any statement's, as the first pass reads them.
          break;
        case CheckWord::kFor:
          p_ = SkipRun(run_end, IsSpaceOrTab);
          if (IsNameChar(*p_)) {
            const char* end = NameEnd(SkipRun(p_ + 1, IsNameChar));
            Add(Word::kFor, keyword, Text(p_, end));
            Assigned(p_, Text(p_, end));
            p_ = end;
          }
          break;
        case CheckWord::kNext:
          p_ = run_end;
          NextNames(keyword, 0);
          break;
        case CheckWord::kWhile:
          Add(Word::kWhile, keyword, {});
          p_ = run_end;
          break;
        case CheckWord::kWend:
          Add(Word::kWend, keyword, {});
          p_ = run_end;
          break;
        case CheckWord::kReturn:
        case CheckWord::kRun:
        case CheckWord::kRestore:
          p_ = run_end;
          Target(word == CheckWord::kReturn ? Word::kReturn
                 : word == CheckWord::kRun  ? Word::kRun
                                            : Word::kRestore,
                 0);
          break;
        case CheckWord::kResume:
          p_ = run_end;
          Target(Word::kResume, CheckFacts::kZeroMeansNone);
          break;
        case CheckWord::kOn:
          p_ = SkipRun(run_end, IsSpaceOrTab);
          if (IsNameChar(*p_)) {
            const char* next_end = SkipRun(p_ + 1, IsNameChar);
            CheckWord trap = detail::FindWord(kCheckTable, Text(p_, end_ + 1),
                                              static_cast<size_t>(next_end - p_));
            if (trap == CheckWord::kError) goto_zero_ = CheckFacts::kZeroMeansNone;
            if (trap == CheckWord::kEventTrap) gosub_zero_ = CheckFacts::kZeroMeansNone;
          }
          break;
        case CheckWord::kDef:
          p_ = run_end;
          Definition();
          break;
        case CheckWord::kOtherFile:
          Add(Word::kOtherFile, keyword, Text(keyword, run_end));
          p_ = run_end;
          break;
        case CheckWord::kCommon:
          Add(Word::kOtherFile, keyword, Text(keyword, run_end));
          assigns_ = Assigns::kList;
          p_ = run_end;
          break;
        case CheckWord::kLet:
          p_ = run_end;
          AssignNameHere();
          break;
        case CheckWord::kAssigning:
          assigns_ = Assigns::kList;
          p_ = run_end;
          break;
        case CheckWord::kCall:
          assigns_ = Assigns::kAll;
          p_ = run_end;
          break;
        case CheckWord::kNone:
          if (!StartsFn(p_, run_end)) StatementName(run_end);
          break;
        default:
          // GOTO, GOSUB, THEN, ELSE: read where they stand.
          break;
      }
    }
    return assigns_ == Assigns::kNone ? SkipTokens() : Tokens();
  }

  /// The rest of the statement, token by token; true when another statement
  /// follows on the line. For the statements that assign names, which are
  /// few: every name is looked at.
  bool Tokens() {
    for (;;) {
      char c = *p_;
      if (IsNameChar(c)) {
        if (!TakeWord()) return after_word_;
        continue;
      }
      Stop stop = TakeStop(c);
      if (stop != Stop::kNone) {
        if (stop == Stop::kTaken) continue;
        return stop == Stop::kStatementEnds;
      }
      if (c == '(') {
        ++level_;
        ++p_;
      } else if (c == ')') {
        --level_;
        ++p_;
      } else if (IsNumberChar(c)) {
        Number();
      } else {
        ++p_;
      }
    }
  }

  /// The same for any other statement: only the characters that SkipEvents
  /// marks can begin a word or a token that counts, and the rest are passed
  /// sixteen at a time.
  bool SkipTokens() {
    for (;;) {
      p_ = NextEvent(p_);
      char c = *p_;
      if (IsNameChar(c)) {
        if (!TakeWord()) return after_word_;
        continue;
      }
      Stop stop = TakeStop(c);
      if (stop == Stop::kNone) ++p_;
      if (stop == Stop::kStatementEnds || stop == Stop::kLineEnds)
        return stop == Stop::kStatementEnds;
    }
  }

  /// What TakeStop made of a character.
  enum class Stop : uint8_t {
    kNone,           // no stop: not taken
    kTaken,          // a string or a constant, taken
    kStatementEnds,  // ":", taken: another statement follows
    kLineEnds,       // a comment or the line's end
  };

  /// Takes the character `c` at the front when it ends the statement or
  /// the line, or begins a string or a constant.
  Stop TakeStop(char c) {
    switch (c) {
      case '\r':
        ++p_;
        return p_ > end_ ? Stop::kLineEnds : Stop::kTaken;
      case '"': {
        const void* quote = std::memchr(p_ + 1, '"', static_cast<size_t>(end_ - p_ - 1));
        p_ = quote != nullptr ? static_cast<const char*>(quote) + 1 : end_;
        return Stop::kTaken;
      }
      case '\'':
        return Stop::kLineEnds;
      case ':':
        ++p_;
        return Stop::kStatementEnds;
      case '&':
        Constant();
        return Stop::kTaken;
      default:
        return Stop::kNone;
    }
  }

  /// The next character from `from` on that SkipEvents marks and that no
  /// name holds; `from` is a token's front.
  const char* NextEvent(const char* from) {
    const char* block = from;
    uint32_t events = BlockEvents(block);
    for (;;) {
      while (events == 0) {
        block = events_at_ + kBlock;
        events = BlockEvents(block);
      }
      const char* at = block + std::countr_zero(events);
      events &= events - 1;
      if (!IsNameChar(*at) || !InsideName(from, at)) return at;
    }
  }

  /// SkipEvents from `from` to the end of the block read last, which is
  /// kept; a block that would reach past the line's end is read at the
  /// line's last block instead.
  uint32_t BlockEvents(const char* from) {
    if (static_cast<size_t>(from - events_at_) >= kBlock) {
      events_at_ = from < last_block_ ? from : last_block_;
      events_ = detail::StopEvents<kSkipStops>(events_at_);
    }
    return events_ >> (from - events_at_);
  }

  /// Whether the letter at `at`, after the token's front `front`, stands
  /// inside a name: digits, and a name character before them, come before
  /// it.
  static bool InsideName(const char* front, const char* at) {
    const char* digits = at;
    while (digits != front && IsDigit(digits[-1])) --digits;
    return digits != front && IsNameChar(digits[-1]);
  }

  /// A word at the front: a jump and its numbers, a comment, a function, a
  /// name. False when the statement ends with it: `after_word_` then tells
  /// whether another follows (after THEN or ELSE) or the line ends (REM).
  bool TakeWord() {
    const char* run_end = SkipRun(p_ + 1, IsNameChar);
    CheckWord word =
        detail::FindWord(kCheckTable, Text(p_, end_ + 1), static_cast<size_t>(run_end - p_));
    switch (word) {
      case CheckWord::kGoto:
        p_ = run_end;
        Targets(Word::kGoto, goto_zero_);
        return true;
      case CheckWord::kGosub:
        p_ = run_end;
        Targets(Word::kGosub, gosub_zero_);
        return true;
      case CheckWord::kThen:
      case CheckWord::kElse:
        p_ = SkipRun(run_end, IsSpaceOrTab);
        if (IsDigit(*p_)) {
          Targets(word == CheckWord::kThen ? Word::kThen : Word::kElse, 0);
          return true;
        }
        after_word_ = true;
        return false;
      case CheckWord::kRem:
        after_word_ = false;
        return false;
      default:
        break;
    }
    if (StartsFn(p_, run_end)) {
      FunctionName(Word::kFunctionUse, run_end);
      return true;
    }
    const char* end = NameEnd(run_end);
    std::string_view name = Text(p_, end);
    if (assigns_ == Assigns::kAll || (assigns_ == Assigns::kList && level_ <= 0)) {
      Assigned(p_, name);
    } else if (IsLetterName(name) && *SkipRun(end, IsSpaceOrTab) != '(') {
      Add(Word::kLetterName, p_, name);
    }
    p_ = end;
    return true;
  }

  /// &H1F, &O17 or &17: a constant, whose letters are no name.
  void Constant() {
    ++p_;
    char u = UpperChar(*p_);
    if (u == 'H')
      p_ = SkipRun(p_ + 1, IsNameTailChar);
    else
      p_ = SkipRun(u == 'O' ? p_ + 1 : p_, IsDigit);
  }

  /// A number: its digits and point, an exponent (E or D) and a type sign.
  void Number() {
    p_ = SkipRun(p_, IsNumberChar);
    char u = UpperChar(*p_);
    if (u == 'E' || u == 'D') {
      const char* sign = p_ + 1;
      if (*sign == '+' || *sign == '-') ++sign;
      if (IsDigit(*sign)) p_ = SkipRun(sign, IsDigit);
    }
    if (*p_ == '!' || *p_ == '#' || *p_ == '%') ++p_;
  }

  CheckFacts& facts_;
  const char* const front_;
  const size_t front_column_;
  const char* p_;
  /// The end-of-line marker.
  const char* const end_;
  uint32_t line_ = 0;
  Assigns assigns_ = Assigns::kNone;
  int level_ = 0;
  /// Where the line's last block begins, and the block that SkipEvents read
  /// last, with what it found.
  const char* const last_block_;
  const char* events_at_;
  uint32_t events_ = 0;
  uint8_t goto_zero_ = 0;
  uint8_t gosub_zero_ = 0;
  bool after_word_ = false;
};

}  // namespace

std::string CheckFacts::NumberText(const Line& line) const {
  if (line.number_kind == kNumberText) return std::string(Text(NumberTextOf(line)));
  return line.number_kind == kPlainNumber ? std::to_string(line.number) : std::string();
}

void CollectCheckFacts(const CurrentLine& line, CheckFacts& facts) {
  std::string_view text = line.SourceLine.view();
  // A line shorter than a block is scanned in a copy that ends one, so that
  // every block read lies inside it; so is a line without its marker.
  char short_line[kBlock] = {};
  std::string copy;
  if (text.empty() || text.back() != '\r') {
    copy.assign(text);
    copy += '\r';
    text = copy;
  }
  if (text.size() < kBlock) {
    char* at = short_line + kBlock - text.size();
    std::memcpy(at, text.data(), text.size());
    text = std::string_view(at, text.size());
  } else if (!copy.empty()) {
    text = copy;
  }
  FactScan(facts, text.data(), line.SourceLine.Offset() + 1, text.data() + text.size() - 1)
      .Scan(line.LineNumberText.view(), line.LineCounter);
}

}  // namespace morv
