#include "pass1/first_pass.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "base/name_lists.h"
#include "base/run_io.h"
#include "base/run_options.h"
#include "base/text_utils.h"
#include "pass1/check_fact_scan.h"
#include "pass1/label_references.h"
#include "pass1/skip_events.h"
#include "scan/keyword_classifier.h"
#include "scan/line_reader.h"
#include "scan/progress_line.h"
#include "scan/scanner.h"

namespace morv {

namespace {

/// The name before the "=": `front`, the statement's text in front of it,
/// without the spaces at its end and up to the last space before them. Tabs
/// stay.
void RecordAssignedName(RunIO& io, ProgramFacts& facts, std::string_view front) {
  const char* begin = front.data();
  const char* end = begin + front.size();
  while (end != begin && end[-1] == ' ') --end;
  const char* start = end;
  while (start != begin && start[-1] != ' ') --start;
  std::string_view name(start, static_cast<size_t>(end - start));
  if (name.empty()) return;
  NameList& list = name.back() == '$' ? facts.StringNames : facts.VariableNames;
  RecordName(io, name, list);
}

void RecordDimList(RunIO& io, ProgramFacts& facts, std::string_view text) {
  std::string_view list = TrimmedBlanks(text);
  if (!list.empty()) AddName(io, list, facts.ArrayNames);
}

/// The words that Take tells apart, by first letter as above; every other
/// word it takes as a name.
inline constexpr std::string_view kTakenWords[] = {"GOTO", "GOSUB", "THEN", "ELSE", "REM",
                                                   "DIM",  "FOR",   "LSET", "DATA"};
inline constexpr std::array<uint8_t, 32> kTakenWordLengths =
    detail::WordLengthsByLetter(kTakenWords, [](std::string_view word) { return word; });

/// How many characters the skip looks at at once.
constexpr size_t kBlock = detail::kSkipBlock;

/// The kind of reference that a GOTO, GOSUB, THEN or ELSE makes.
ReferenceKind ReferenceKindOf(Keyword keyword) {
  switch (keyword) {
    case Keyword::kGoto:
      return ReferenceKind::kGoto;
    case Keyword::kGosub:
      return ReferenceKind::kGosub;
    case Keyword::kThen:
      return ReferenceKind::kThen;
    default:
      return ReferenceKind::kElse;
  }
}

/// One line of the first pass. Its tokens are GOTO, GOSUB, THEN, ELSE, REM,
/// "'", a string literal, "=", FOR, LSET, DIM, DATA and ":"; anything else is
/// a name or a single character. Only the text of a statement before an
/// assignment's "=", which records the assigned name, and a DIM list are read
/// again: that text stays where it stands in the line, from `statement_` on,
/// behind what `held` holds; the digits of a line number are no part of it,
/// so the text before them goes to `held`. Every line starts a statement,
/// outside a DIM list; a DATA statement is passed whole. The line ends with
/// the end-of-line marker that ReadSourceLine puts there. With `kChecks` the
/// scan calls in where the checks' facts may stand, and its skip stops at
/// the names that they look at too.
template <bool kChecks>
class LineScan {
 public:
  LineScan(RunIO& io, CurrentLine& line, TextBuffer& held, ProgramFacts& facts,
           CheckFactScan* checks)
      : io_(io),
        source_(line.SourceLine),
        held_(held),
        facts_(facts),
        jumps_(facts.Jumps ? &*facts.Jumps : nullptr),
        checks_(checks) {
    held.clear();
    std::string_view text = source_.view();
    p_ = text.data();
    if (text.size() < kBlock) {
      // A short line is scanned in a copy that ends a block, so that every
      // block read lies inside it; what is recorded from it is copied.
      char* copy = short_line_ + kBlock - text.size();
      std::memcpy(copy, text.data(), text.size());
      p_ = copy;
    }
    end_ = p_ + text.size();
    last_block_ = end_ - kBlock;
    events_at_ = end_;
    statement_ = p_;
    front_ = p_;
    if constexpr (kChecks) checks_->BeginLine(line, p_, end_);
  }

  // Taken inline where the scan is made, so that its state stays in
  // registers instead of in the object.
  [[gnu::always_inline]] void Scan() {
    while (p_ != end_) {
      TokenClass token;
      if (count_ >= assignment_count_ && !in_dim_list_) {
        // It stops at a token, with no blanks to move in front of it.
        token = SkipUnreadTokens();
        if (p_ == end_) break;
      } else {
        p_ = RunEnd(p_, IsBlankChar);
        if (p_ == end_) break;
        token = ClassifyFront();
      }
      Take(token);
    }
    source_.clear();
    if (in_dim_list_) EndDimList();
  }

 private:
  /// Whether the text moved now is read again.
  bool Reading() const { return in_dim_list_ || count_ < assignment_count_; }

  /// The statement's text that is read again, up to `end`.
  std::string_view ReadText(const char* end) {
    auto size = static_cast<size_t>(end - statement_);
    TextBuffer& held = held_;
    if (held.empty()) return std::string_view(statement_, size);
    held.append(statement_, size);
    statement_ = end;
    return held.view();
  }

  /// Starts the text that is read again at the front.
  void StartText() {
    held_.clear();
    statement_ = p_;
  }

  /// The end of the run from `from` on of characters that satisfy `is`,
  /// which the end-of-line marker does not: the run stops on the marker at
  /// the latest, with no test for the line's end.
  template <typename Predicate>
  static const char* RunEnd(const char* from, Predicate is) {
    // Four characters a round: most runs are names, a few characters long.
    // Masks of a line's characters for these runs (a run's end by its
    // count of zero bits) cost more to build than the guessed loop exits
    // they saved; only the skip, which passes many tokens on one, gains.
    for (;; from += 4) {
      if (!is(from[0])) return from;
      if (!is(from[1])) return from + 1;
      if (!is(from[2])) return from + 2;
      if (!is(from[3])) return from + 3;
    }
  }

  /// The symbol at the front as this pass sees it, by the classifier both
  /// passes use: "=", ":", "'" and the quote of a string literal. Any other
  /// character that begins no name is a token of its own, whatever the
  /// second pass makes of it: "<=" is "<" and then "=", and "+X" is "+" and
  /// then the name X.
  TokenClass ClassifySymbolHere() const {
    TokenClass token = ClassifySymbol(std::string_view(p_, static_cast<size_t>(end_ - p_)));
    switch (token.keyword) {
      case Keyword::kEquals:
      case Keyword::kColon:
      case Keyword::kApostrophe:
      case Keyword::kQuote:
        return token;
      default:
        return {};
    }
  }

  /// The token at the front as this pass sees it: a symbol by
  /// ClassifySymbolHere, a word by its keyword, but a word that Take takes
  /// as a name is none; the end-of-line marker ends a word's run, with no
  /// test for the line's end.
  TokenClass ClassifyFront() const {
    std::string_view text(p_, static_cast<size_t>(end_ - p_));
    if (!IsNameChar(*p_)) return ClassifySymbolHere();
    auto size = static_cast<uint32_t>(RunEnd(p_ + 1, IsNameChar) - p_);
    if (size >= 8 || ((kTakenWordLengths[static_cast<size_t>(*p_ & 0x1F)] >> size) & 1) == 0)
      return {Keyword::kNone, size};
    return {WordKeyword(text, size), size};
  }

  /// The number or the list of numbers after a GOTO, GOSUB, THEN or ELSE:
  /// `kind` tells which.
  void CollectLineNumbers(ReferenceKind kind) {
    p_ = ReadJumpTargets<true>(
        p_, end_, [](char) {},
        [this, kind](const char* digits, const char* stop) {
          std::string_view number(digits, static_cast<size_t>(stop - digits));
          if (Reading() && !number.empty()) {
            // The digits are not moved: the text before them is kept apart.
            held_.append(statement_, static_cast<size_t>(digits - statement_));
            statement_ = stop;
          }
          if constexpr (kChecks) {
            // The number is read once, for both.
            uint32_t value = 0;
            bool plain = LineNumberSet::PlainValue(number, &value);
            if (plain)
              AddPlainLineNumber(io_, value, facts_.ReferencedLines);
            else
              AddLineNumber(io_, number, facts_.ReferencedLines);
            checks_->Target(kind, digits, stop, plain, value);
          } else {
            AddLineNumber(io_, number, facts_.ReferencedLines);
          }
          if (jumps_ != nullptr && !number.empty()) jumps_->Add(kind, number);
        });
  }

  void SkipStringLiterals() {
    while (p_ != end_ && *p_ == '"') {
      ++p_;
      // The marker belongs to a literal left open.
      const void* quote = std::memchr(p_, '"', static_cast<size_t>(end_ - p_));
      p_ = quote != nullptr ? static_cast<const char*>(quote) : end_;
      if (p_ != end_) ++p_;
    }
  }

  /// Once a statement has as many tokens as an assignment's "=" would be
  /// (outside a DIM list), no "=", FOR or LSET can record or change anything
  /// and nothing reads the moved text: only jumps, comments, strings, DIM,
  /// DATA and ":" still count. Skips the tokens before the next of those, as Take
  /// would take them, and classifies that one. Only the characters that
  /// SkipEvents marks can begin one: the rest are single characters and
  /// names, as the scan from the front would take them.
  TokenClass SkipUnreadTokens() {
    const char* const front = p_;
    const char* block = p_;
    uint32_t events = BlockEvents(block);
    for (;;) {
      while (events == 0) {
        block = events_at_ + kBlock;
        events = BlockEvents(block);
      }
      const char* word = block + std::countr_zero(events);
      events &= events - 1;
      char c = *word;
      uint8_t cls = detail::SkipClass(c);
      if (cls == detail::kSkipStop) {
        p_ = word;
        return ClassifySymbolHere();
      }
      if (cls == detail::kSkipMarker) {
        if (word + 1 != end_) continue;
        p_ = end_;
        return {};
      }
      if (InsideName(front, word)) continue;
      const char* p = RunEnd(word + 1, IsNameChar);
      size_t size = static_cast<size_t>(p - word);
      if (size < 8 &&
          ((detail::kStopWordLengths[static_cast<size_t>(c & 0x1F)] >> size) & 1) != 0) {
        Keyword keyword =
            WordKeyword(std::string_view(word, static_cast<size_t>(end_ - word)), size);
        switch (keyword) {
          case Keyword::kGoto:
          case Keyword::kGosub:
          case Keyword::kThen:
          case Keyword::kElse:
          case Keyword::kRem:
          case Keyword::kDim:
          case Keyword::kData:
            p_ = word;
            return {keyword, static_cast<uint32_t>(size)};
          default:
            break;
        }
      }
      if constexpr (kChecks) {
        checks_->Name(word, p);
        // A name that only the checks stop at is read on as the plain skip
        // reads it, which does not stop there (FOR1THEN 5 holds THEN).
        if (detail::kStopWordLengths[static_cast<size_t>(c & 0x1F)] == 0) continue;
      }
      // What the name holds is none.
      block = RunEnd(p, IsNameTailChar);
      events = BlockEvents(block);
    }
  }

  /// SkipEvents from `from` to the end of the block read last, which is
  /// kept: the scan after a name or a jump's number most often goes on in
  /// it. A block that would reach past the line's end is read at the line's
  /// last block instead.
  uint32_t BlockEvents(const char* from) {
    if (static_cast<size_t>(from - events_at_) >= kBlock) {
      events_at_ = from < last_block_ ? from : last_block_;
      events_ = kChecks ? detail::StopEvents<detail::kCheckStopLetters>(events_at_)
                        : detail::SkipEvents(events_at_);
    }
    return events_ >> (from - events_at_);
  }

  /// Whether the letter at `word`, after `front` (where the skip began, at a
  /// token), stands inside a name: a name character comes right before it,
  /// or digits and a name's characters before them. FOR and LSET are no
  /// name: they end at the digits, which are tokens of their own, and a word
  /// after them begins a token, as it does after digits at a token's front.
  bool InsideName(const char* front, const char* word) const {
    const char* p = word;
    for (;;) {
      const char* digits = p;
      while (digits != front && IsDigit(digits[-1])) --digits;
      if (digits == front || !IsNameChar(digits[-1])) return false;
      if (digits == p) return true;
      const char* run = digits;
      while (run != front && IsNameChar(run[-1])) --run;
      auto size = static_cast<size_t>(digits - run);
      Keyword keyword = WordKeyword(std::string_view(run, static_cast<size_t>(end_ - run)), size);
      if (keyword != Keyword::kFor && keyword != Keyword::kLset) return true;
      // Whether the keyword itself begins a token.
      p = run;
    }
  }

  /// DATA, of `size` characters, at the front: where it begins a statement
  /// (the line's start, after ":", THEN or ELSE), the statement holds the
  /// program's data, not names or jumps, and the scan passes its items, up
  /// to the ":" that ends it outside string literals or to the line's end,
  /// recording nothing. False for a DATA that is a name.
  bool PassDataStatement(size_t size) {
    if (RunEnd(front_, IsBlankChar) != p_ ||
        !IsDataKeyword(std::string_view(p_, static_cast<size_t>(end_ - p_)), size))
      return false;
    // After ELSE a DIM list ends where the DATA begins.
    if (in_dim_list_) EndDimList(ReadText(p_));
    p_ = detail::DataStatementEnd(p_ + size, end_);
    ++count_;
    return true;
  }

  /// Moves a keyword of `size` characters that the classifier found, and the
  /// spaces and tabs after it; counts one token.
  void TakeKeyword(size_t size) {
    p_ = RunEnd(p_ + size, IsSpaceOrTab);
    ++count_;
  }

  /// Ends a DIM list and records `list`.
  void EndDimList(std::string_view list) {
    RecordDimList(io_, facts_, list);
    in_dim_list_ = false;
  }
  /// The same at the line's end, where the end-of-line marker is no part of
  /// the list.
  void EndDimList() {
    const char* end = end_;
    if (end != statement_ && end[-1] == '\r') --end;
    EndDimList(ReadText(end));
  }

  /// GOTO, GOSUB, THEN or ELSE, and the line numbers it leads to.
  [[gnu::always_inline]] void TakeJump(TokenClass token) {
    TakeKeyword(token.size);
    // THEN and ELSE lead to a line only when a number follows them.
    bool jump = token.keyword == Keyword::kGoto || token.keyword == Keyword::kGosub;
    if (jump || (p_ != end_ && IsDigit(*p_)))
      CollectLineNumbers(ReferenceKindOf(token.keyword));
    else
      NewStatement();
  }

  /// A statement begins at the front.
  void NewStatement() {
    front_ = p_;
    if constexpr (kChecks) checks_->Statement(p_);
  }

  /// ":", which ends a DIM list and the statement.
  [[gnu::always_inline]] void TakeColon(TokenClass token) {
    const char* keyword = p_;
    TakeKeyword(token.size);
    if (in_dim_list_) EndDimList(ReadText(keyword));
    StartText();
    count_ = 0;
    assignment_count_ = 2;
    NewStatement();
  }

  /// Takes the token that `token` classifies at the front.
  void Take(TokenClass token) {
    const char* keyword = p_;
    switch (token.keyword) {
      case Keyword::kGoto:
      case Keyword::kGosub:
      case Keyword::kThen:
      case Keyword::kElse:
        TakeJump(token);
        return;
      case Keyword::kRem:
      case Keyword::kApostrophe:
        TakeKeyword(token.size);
        // A DIM list ends with the comment's keyword and the blanks after it.
        if (in_dim_list_) EndDimList(ReadText(p_));
        p_ = end_;
        return;
      case Keyword::kQuote:
        SkipStringLiterals();
        return;
      case Keyword::kEquals:
        TakeKeyword(token.size);
        if (count_ == assignment_count_) RecordAssignedName(io_, facts_, ReadText(keyword));
        return;
      case Keyword::kFor:
      case Keyword::kLset:
        TakeKeyword(token.size);
        if (count_ == 1) assignment_count_ = 3;
        return;
      case Keyword::kDim:
        TakeKeyword(token.size);
        in_dim_list_ = true;
        StartText();
        return;
      case Keyword::kColon:
        TakeColon(token);
        return;
      case Keyword::kData:
        if (PassDataStatement(token.size)) return;
        break;
      default:
        break;
    }
    // A name, whose run of name characters is token.size long, or a single
    // character.
    if constexpr (kChecks)
      if (token.size > 0) checks_->Name(p_, p_ + token.size);
    ++count_;
    p_ = token.size > 0 ? RunEnd(p_ + token.size, IsNameTailChar) : p_ + 1;
  }

  RunIO& io_;
  ScanLine& source_;
  TextBuffer& held_;
  ProgramFacts& facts_;
  /// The jump record, when there is one.
  LabelReferences* const jumps_;
  /// The statement's tokens so far, and the count at which its "=" assigns.
  int64_t count_ = 0;
  int64_t assignment_count_ = 2;
  bool in_dim_list_ = false;
  const char* p_;
  const char* end_;
  /// Where the line's last block begins.
  const char* last_block_;
  /// The block that SkipEvents read last, and what it found.
  const char* events_at_;
  uint32_t events_ = 0;
  const char* statement_;
  /// Where the statement began: a DATA there, after blanks, begins a DATA
  /// statement.
  const char* front_;
  char short_line_[kBlock] = {};
  /// What gathers the checks' facts, with `kChecks`.
  CheckFactScan* const checks_;
};

/// The scan that gathers the checks' facts too, with `checks`, in a
/// function of its own: beside the plain scan in one function, not all of
/// its helpers would be taken inline.
[[gnu::noinline]] void ScanLineWithChecks(RunIO& io, CurrentLine& line, TextBuffer& held,
                                          ProgramFacts& facts, CheckFactScan& checks) {
  if (facts.Jumps) facts.Jumps->NoteSourceLine(line.LineNumberText, line.LineCounter);
  LineScan<true>(io, line, held, facts, &checks).Scan();
}

/// The same with a gatherer of its own, for a line alone.
[[gnu::noinline]] void ScanLineWithChecks(RunIO& io, CurrentLine& line, TextBuffer& held,
                                          ProgramFacts& facts) {
  CheckFactScan checks(*facts.Checks);
  ScanLineWithChecks(io, line, held, facts, checks);
}

/// Reads the source's lines one after the other, each scanned by `scan`;
/// gives how many.
template <typename Scan>
uint64_t ReadLines(RunIO& io, CurrentLine& line, ProgressLine& progress, Scan scan) {
  uint64_t lines = 0;
  do {
    ReadSourceLine(io, line, progress);
    scan();
    ++lines;
  } while (!io.SourceFile.AtEnd());
  return lines;
}

}  // namespace

ProgramFacts RunFirstPass(RunIO& io, const RunOptions& options) {
  ProgramFacts facts;
  if (options.ListLabels) facts.Jumps.emplace();
  CurrentLine line;
  ProgressLine progress(io.Console, io.DirectConsole);
  TextBuffer held;
  uint64_t lines;
  if (options.Warn) {
    // One gatherer for every line.
    CheckFactScan checks(facts.Checks.emplace());
    lines =
        ReadLines(io, line, progress, [&] { ScanLineWithChecks(io, line, held, facts, checks); });
    facts.Checks->TakeLineNumbers();
  } else {
    lines = ReadLines(io, line, progress, [&] { ScanFirstPassLine(io, line, held, facts); });
  }
  io.Console << "\r   First pass completed, " << Decimal(static_cast<long long>(lines))
             << " lines.\n";
  return facts;
}

void ScanFirstPassLine(RunIO& io, CurrentLine& line, TextBuffer& held, ProgramFacts& facts) {
  // RunFirstPass scans with the checks itself; this is for a line alone.
  if (facts.Checks) [[unlikely]] {
    ScanLineWithChecks(io, line, held, facts);
    return;
  }
  if (facts.Jumps) facts.Jumps->NoteSourceLine(line.LineNumberText, line.LineCounter);
  LineScan<false>(io, line, held, facts, nullptr).Scan();
}

}  // namespace morv
