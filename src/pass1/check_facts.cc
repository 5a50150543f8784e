#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "base/line_number_set.h"
#include "base/text_utils.h"
#include "pass1/check_fact_scan.h"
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

/// Whether a statement that begins with `word` is read here at its front:
/// the scan takes the jumps and comments, and the words after ON are read
/// only there.
constexpr bool ReadAtFront(CheckWord word) {
  switch (word) {
    case CheckWord::kGoto:
    case CheckWord::kGosub:
    case CheckWord::kThen:
    case CheckWord::kElse:
    case CheckWord::kRem:
    case CheckWord::kError:
    case CheckWord::kEventTrap:
      return false;
    default:
      return true;
  }
}

/// The table of MayMatterAtFront: the first three characters of the words
/// read at a statement's front (any character that is no letter after a
/// word of two), the names made of O and L, which "=" may assign, and any
/// blank first, before such a word.
constexpr detail::FrontTable MakeFrontTable() {
  using detail::FrontTable;
  using detail::LetterIndex;
  FrontTable table{};
  for (size_t c = 0; c < 256; ++c)
    table.index[c] = static_cast<uint8_t>(LetterIndex(static_cast<char>(c)));
  for (size_t c = 1; c <= 32; ++c)
    if (c != '\r') table.index[c] = FrontTable::kBlank;
  auto add = [&table](std::string_view word) {
    // After a word of two, any character that is no letter.
    uint32_t none = 1 | uint32_t{1} << FrontTable::kBlank;
    uint32_t third = word.size() > 2 ? uint32_t{1} << LetterIndex(word[2]) : none;
    table.thirds[LetterIndex(word[0])][LetterIndex(word[1])] |= third;
  };
  for (const auto& word : kCheckWords)
    if (ReadAtFront(word.value)) add(word.text);
  for (const auto& word : kRunTogetherWords) add(word.text);
  for (char first : {'O', 'L'})
    for (unsigned second : {LetterIndex('O'), LetterIndex('L'), 0u, unsigned{FrontTable::kBlank}})
      table.thirds[LetterIndex(first)][second] = ~0u;
  table.thirds[FrontTable::kBlank].fill(~0u);
  return table;
}

template <typename Predicate>
const char* SkipRun(const char* p, Predicate is) {
  while (is(*p)) ++p;
  return p;
}

/// The end of the name whose run of name characters ends at `run_end`.
const char* NameEnd(const char* run_end) { return SkipRun(run_end, IsNameTailChar); }

/// A run of name characters that begins with FN: the interpreter reads a
/// function's name after it.
bool StartsFn(const char* run, const char* run_end) {
  return run_end - run >= 2 && IsUpper(run[0], 'F') && IsUpper(run[1], 'N');
}

/// The word that a statement's first name begins with and the interpreter
/// reads there (NEXTI as NEXT I), for a name that is longer than the word;
/// where that word ends goes to `word_end`.
CheckWord RunTogether(const char* run, const char* run_end, const char** word_end) {
  auto size = static_cast<size_t>(run_end - run);
  std::string_view text(run, size + 1);
  for (size_t k = 3; k < size && k <= 6; ++k) {
    CheckWord word = detail::FindWord(kRunTogetherTable, text, k);
    if (word != CheckWord::kNone) {
      *word_end = run + k;
      return word;
    }
  }
  return CheckWord::kNone;
}

}  // namespace

namespace detail {
constexpr FrontTable kFrontTable = MakeFrontTable();
}  // namespace detail

void CheckFactScan::BeginLineApart(const CurrentLine& line, const char* front, const char* end) {
  std::string_view number = line.LineNumberText.view();
  // A line without its marker holds no statement.
  bool statements = end != front;
  Attach(line, front, end);
  // A line's entry stands at its place; the records keep 32 bits of it.
  if (line.LineCounter >= INT64_C(1) << 32) throw std::bad_alloc();
  auto place = static_cast<uint32_t>(line.LineCounter);
  while (facts_.lines.size() + 1 < place) facts_.lines.push_back(CheckFacts::kBlankLine);
  line_ = static_cast<uint32_t>(facts_.lines.size());
  uint32_t value = 0;
  if (!number.empty() && LineNumberSet::PlainValue(number, &value)) {
    facts_.lines.push_back(value);
  } else {
    uint32_t column = 1;
    if (number.empty()) {
      // A number after blanks is a number to the interpreter, and a line
      // of blanks is no line.
      const char* first = statements ? SkipRun(p_, IsBlankChar) : end_;
      if (first == end_) {
        facts_.lines.push_back(CheckFacts::kBlankLine);
        return;
      }
      column = Column(first);
      const char* digits_end = SkipRun(first, IsDigit);
      if (digits_end != first) {
        number = Text(first, digits_end);
        p_ = digits_end;
      }
    }
    facts_.lines.push_back(number.empty() ? CheckFacts::kUnnumbered : CheckFacts::kNumberApart);
    facts_.lines_apart.push_back({line_, column, Keep(number)});
    if (!number.empty()) facts_.numbered.plain_in_order = false;
  }
  if (statements) Statement(p_, p_ != front);
}

uint32_t CheckFactScan::Column(const char* at) const {
  size_t column = front_column_ + static_cast<size_t>(at - front_);
  return column < CheckFacts::kMaxColumn ? static_cast<uint32_t>(column) : CheckFacts::kMaxColumn;
}

FactText CheckFactScan::Keep(std::string_view text) {
  // A record keeps a text of up to kMaxText characters.
  constexpr size_t kMaxText = (size_t{1} << 24) - 1;
  if (text.size() > kMaxText) text = text.substr(0, kMaxText);
  if (text.empty()) return FactText{};
  if (facts_.texts.size() > UINT32_MAX - text.size()) throw std::bad_alloc();
  FactText kept{static_cast<uint32_t>(facts_.texts.size()), static_cast<uint32_t>(text.size())};
  facts_.texts.append(text);
  return kept;
}

void CheckFactScan::Add(Word word, const char* at, std::string_view text, uint8_t flags) {
  if (facts_.facts.size() >= UINT32_MAX) throw std::bad_alloc();
  CheckFacts::Fact fact{line_, Column(at), word, {}, 0, flags};
  if (text.size() <= CheckFacts::Fact::kTextHere) {
    // Most are a letter or two.
    for (size_t i = 0; i < text.size(); ++i) fact.text[i] = text[i];
    fact.text_size = static_cast<uint32_t>(text.size());
  } else {
    FactText kept = Keep(text);
    std::memcpy(fact.text, &kept.at, sizeof kept.at);
    fact.text_size = kept.size;
  }
  facts_.facts.push_back(fact);
}

void CheckFactScan::AddJump(Word word, const char* digits, const char* stop, uint8_t flags) {
  uint32_t value = 0;
  bool plain = LineNumberSet::PlainValue(Text(digits, stop), &value);
  // A line given before is there, whatever follows.
  if (plain && facts_.numbered.Has(value)) return;
  AddJump(word, digits, stop, flags, plain, value);
}

void CheckFactScan::AddJump(Word word, const char* digits, const char* stop, uint8_t flags,
                            bool plain, uint32_t value) {
  if (facts_.jumps.size() >= UINT32_MAX) throw std::bad_alloc();
  std::string_view number = Text(digits, stop);
  if (!plain) {
    value = static_cast<uint32_t>(facts_.numbers_apart.size());
    facts_.numbers_apart.push_back(Keep(number));
    flags |= CheckFacts::kNumberText;
  }
  facts_.jumps.push_back({line_, Column(digits), word, value, flags});
}

/// Records `name` as assigned when it is a letter name's variable.
void CheckFactScan::Assigned(const char* at, std::string_view name) {
  std::string_view letters = AssignedLetterName(name);
  if (!letters.empty()) Add(Word::kAssignedLetterName, at, letters);
}

/// The name at the front, after blanks, when there is one: recorded as
/// assigned; the front moves past it.
void CheckFactScan::AssignNameHere() {
  p_ = SkipRun(p_, IsSpaceOrTab);
  if (!IsNameChar(*p_)) return;
  const char* end = NameEnd(SkipRun(p_ + 1, IsNameChar));
  Assigned(p_, Text(p_, end));
  p_ = end;
}

void CheckFactScan::TargetFact(ReferenceKind kind, const char* digits, const char* stop, bool plain,
                               uint32_t value) {
  // A number that an operator follows is part of a computed jump
  // (GOSUB 500*(A=1)), which names no line; so is one with a point
  // (ELSE 1.5).
  char next = *SkipRun(stop, IsSpaceOrTab);
  if (next == '*' || next == '/' || next == '+' || next == '-' || next == '^' || next == '\\' ||
      next == '(' || next == '.')
    return;
  switch (kind) {
    case ReferenceKind::kGoto:
      AddJump(Word::kGoto, digits, stop, goto_zero_, plain, value);
      return;
    case ReferenceKind::kGosub:
      AddJump(Word::kGosub, digits, stop, gosub_zero_, plain, value);
      return;
    case ReferenceKind::kThen:
      AddJump(Word::kThen, digits, stop, 0, plain, value);
      return;
    case ReferenceKind::kElse:
      AddJump(Word::kElse, digits, stop, 0, plain, value);
      return;
  }
}

/// The line numbers of a jump of `kind` from the front on, in a statement
/// read here.
void CheckFactScan::Targets(ReferenceKind kind) {
  p_ = ReadJumpTargets<true>(
      p_, end_, [](char) {},
      [&](const char* digits, const char* stop) {
        uint32_t value = 0;
        bool plain = LineNumberSet::PlainValue(Text(digits, stop), &value);
        if (digits != stop && !(plain && facts_.numbered.Has(value)))
          TargetFact(kind, digits, stop, plain, value);
      });
}

/// The single line number after RETURN, RESUME, RUN or RESTORE, if any.
void CheckFactScan::SingleTarget(Word word, uint8_t flags) {
  const char* digits = SkipRun(p_, IsSpaceOrTab);
  const char* stop = SkipRun(digits, IsDigit);
  if (digits != stop) AddJump(word, digits, stop, flags);
  p_ = stop;
}

/// The names after NEXT, from the front on; `keyword` is where a bare NEXT
/// is reported.
void CheckFactScan::NextNames(const char* keyword, uint8_t flags) {
  bool named = false;
  for (;;) {
    p_ = SkipRun(p_, IsSpaceOrTab);
    if (!IsNameChar(*p_)) break;
    // NEXT ELSE: a keyword ends the statement, and names no loop.
    const char* run_end = SkipRun(p_ + 1, IsNameChar);
    if (detail::FindWord(kCheckTable, Rest(p_), static_cast<size_t>(run_end - p_)) !=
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

/// After DEF: the function that DEF FN defines and its parameters, which its
/// body reads as values given to it.
void CheckFactScan::Definition() {
  p_ = SkipRun(p_, IsSpaceOrTab);
  if (!IsNameChar(*p_)) return;
  const char* run_end = SkipRun(p_ + 1, IsNameChar);
  if (!StartsFn(p_, run_end)) return;
  FunctionName(Word::kFunctionDefinition, run_end);
  Parameters();
}

/// Records the function named by the FN at the front, whose run of name
/// characters ends at `run_end`, and moves past its name.
void CheckFactScan::FunctionName(Word word, const char* run_end) {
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
void CheckFactScan::Parameters() {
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

/// A statement's front, where a name that is no keyword may hold one run
/// together with what follows, and one followed by "=" is assigned.
void CheckFactScan::StatementName(const char* run_end) {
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

void CheckFactScan::StatementFacts(const char* at, bool apart) {
  at = SkipRun(at, IsBlankChar);
  if (!detail::MayMatterAtFront(at)) return;
  p_ = at;
  assigns_ = Assigns::kNone;
  level_ = 0;
  const char* keyword = p_;
  const char* run_end = SkipRun(p_ + 1, IsNameChar);
  auto size = static_cast<size_t>(run_end - p_);
  CheckWord word = detail::FindWord(kCheckTable, Rest(p_), size);
  switch (word) {
    case CheckWord::kData:
      // The items are data: nothing in them is a fact, up to the ":" that
      // ends them. The scan passes them, where it reads a statement here.
      if (IsDataKeyword(Rest(p_), size)) {
        if (apart) done_ = detail::DataStatementEnd(run_end, end_ + 1);
        return;
      }
      StatementName(run_end);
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
      SingleTarget(word == CheckWord::kReturn ? Word::kReturn
                   : word == CheckWord::kRun  ? Word::kRun
                                              : Word::kRestore,
                   0);
      break;
    case CheckWord::kResume:
      p_ = run_end;
      SingleTarget(Word::kResume, CheckFacts::kZeroMeansNone);
      break;
    case CheckWord::kOn: {
      const char* next = SkipRun(run_end, IsSpaceOrTab);
      if (IsNameChar(*next)) {
        const char* next_end = SkipRun(next + 1, IsNameChar);
        CheckWord trap =
            detail::FindWord(kCheckTable, Rest(next), static_cast<size_t>(next_end - next));
        if (trap == CheckWord::kError) goto_zero_ = CheckFacts::kZeroMeansNone;
        if (trap == CheckWord::kEventTrap) gosub_zero_ = CheckFacts::kZeroMeansNone;
      }
      break;
    }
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
      // GOTO, GOSUB, THEN, ELSE and REM: the scan takes them.
      break;
  }
  // A statement that assigns its names is read here to its end, every
  // name looked at; the scan's calls for what it reads are then passed.
  if (assigns_ != Assigns::kNone) Tokens();
  done_ = p_;
}

void CheckFactScan::NameFacts(const char* at, const char* run_end) {
  if (StartsFn(at, run_end)) {
    p_ = at;
    FunctionName(Word::kFunctionUse, run_end);
    done_ = p_;
    return;
  }
  const char* end = NameEnd(run_end);
  std::string_view name = Text(at, end);
  // &O17 is a constant, no name.
  bool constant = at != front_ && at[-1] == '&';
  if (!constant && IsLetterName(name) && *SkipRun(end, IsSpaceOrTab) != '(')
    Add(Word::kLetterName, at, name);
}

/// The rest of a statement that assigns names, token by token, from the
/// front on, up to its end: the ":" after it, a THEN or ELSE where another
/// statement begins, a comment or the line's end.
void CheckFactScan::Tokens() {
  for (;;) {
    char c = *p_;
    if (IsNameChar(c)) {
      if (!TakeWord()) return;
      continue;
    }
    switch (c) {
      case '\r':
        ++p_;
        if (p_ > end_) return;
        continue;
      case '"': {
        const void* quote = std::memchr(p_ + 1, '"', static_cast<size_t>(end_ - p_ - 1));
        p_ = quote != nullptr ? static_cast<const char*>(quote) + 1 : end_;
        continue;
      }
      case '\'':
        return;
      case ':':
        ++p_;
        return;
      case '&':
        Constant();
        continue;
      case '(':
        ++level_;
        break;
      case ')':
        --level_;
        break;
      default:
        if (IsNumberChar(c)) {
          Number();
          continue;
        }
        break;
    }
    ++p_;
  }
}

/// A word at the front of a statement that assigns names: a jump and its
/// numbers, a comment, a function, a name. False when the statement ends
/// with it (a THEN or ELSE that another statement follows, REM).
bool CheckFactScan::TakeWord() {
  const char* run_end = SkipRun(p_ + 1, IsNameChar);
  CheckWord word = detail::FindWord(kCheckTable, Rest(p_), static_cast<size_t>(run_end - p_));
  switch (word) {
    case CheckWord::kGoto:
      p_ = run_end;
      Targets(ReferenceKind::kGoto);
      return true;
    case CheckWord::kGosub:
      p_ = run_end;
      Targets(ReferenceKind::kGosub);
      return true;
    case CheckWord::kThen:
    case CheckWord::kElse:
      p_ = SkipRun(run_end, IsSpaceOrTab);
      if (!IsDigit(*p_)) return false;
      Targets(word == CheckWord::kThen ? ReferenceKind::kThen : ReferenceKind::kElse);
      return true;
    case CheckWord::kRem:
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
  if (assigns_ == Assigns::kAll || level_ <= 0)
    Assigned(p_, name);
  else if (IsLetterName(name) && *SkipRun(end, IsSpaceOrTab) != '(')
    Add(Word::kLetterName, p_, name);
  p_ = end;
  return true;
}

/// &H1F, &O17 or &17: a constant, whose letters are no name.
void CheckFactScan::Constant() {
  ++p_;
  char u = UpperChar(*p_);
  if (u == 'H')
    p_ = SkipRun(p_ + 1, IsNameTailChar);
  else
    p_ = SkipRun(u == 'O' ? p_ + 1 : p_, IsDigit);
}

/// A number: its digits and point, an exponent (E or D) and a type sign.
void CheckFactScan::Number() {
  p_ = SkipRun(p_, IsNumberChar);
  char u = UpperChar(*p_);
  if (u == 'E' || u == 'D') {
    const char* sign = p_ + 1;
    if (*sign == '+' || *sign == '-') ++sign;
    if (IsDigit(*sign)) p_ = SkipRun(sign, IsDigit);
  }
  if (*p_ == '!' || *p_ == '#' || *p_ == '%') ++p_;
}

void CheckFacts::TakeLineNumbers() {
  // Held apart from the bits while they are set, which might be them.
  NumberedLines& numbers = numbered;
  uint64_t* bits = numbers.bits.get();
  uint32_t words = numbers.words;
  bool in_order = numbers.plain_in_order;
  int64_t last = numbers.last;
  lines.ForEach(
      [&](uint32_t entry) {
        if (entry >= kNumberApart) return;
        uint32_t word = entry / 64;
        if (word >= words) {
          numbers.Grow(entry);
          bits = numbers.bits.get();
          words = numbers.words;
        }
        if (word < words) bits[word] |= uint64_t{1} << (entry % 64);
        in_order &= int64_t{entry} > last;
        last = entry;
      },
      numbers.taken);
  numbers.plain_in_order = numbers.plain_in_order && in_order;
  numbers.last = last;
  numbers.taken = lines.size();
}

void CheckFacts::NumberedLines::Grow(uint32_t value) {
  if (value >= kLimit) {
    plain_in_order = false;
    return;
  }
  // Room up to kLimit at once: the system's zeros, of which only the pages
  // that a number falls into are taken.
  if (words != 0) return;
  bits.reset(static_cast<uint64_t*>(std::calloc(kLimit / 64, sizeof(uint64_t))));
  if (!bits) throw std::bad_alloc();
  words = kLimit / 64;
}

const CheckFacts::LineApart& CheckFacts::Apart(uint32_t line) const {
  return *std::lower_bound(lines_apart.begin(), lines_apart.end(), line,
                           [](const LineApart& apart, uint32_t at) { return apart.line < at; });
}

std::string CheckFacts::NumberText(uint32_t line) const {
  uint32_t entry = lines[line];
  if (entry < kNumberApart) return std::to_string(entry);
  return std::string(Text(Apart(line).number));
}

std::string CheckFacts::NumberText(const Jump& jump) const {
  if (jump.flags & kNumberText) return std::string(Text(numbers_apart[jump.number]));
  return std::to_string(jump.number);
}

SourcePlace CheckFacts::PlaceOfLine(uint32_t line) const {
  uint32_t column = lines[line] < kNumberApart ? 1 : Apart(line).column;
  return {int64_t{line} + 1, column};
}

}  // namespace morv
