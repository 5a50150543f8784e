#include "pass1/first_pass.h"

#include "driver/run_state.h"
#include "driver/text_utils.h"
#include "pass1/label_references.h"
#include "scan/keyword_classifier.h"
#include "scan/line_reader.h"
#include "scan/name_lists.h"
#include "scan/scanner.h"

namespace morv {

namespace {

int64_t& Count(RunState& run) { return run.TokenCounts[static_cast<size_t>(run.ParenLevel)]; }

/// The name before the "=": what WorkLine holds in front of it, without the
/// spaces at its end and up to the last space before them. Tabs stay.
void RecordAssignedName(RunState& run) {
  std::string_view name = run.WorkLine.view().substr(0, run.KeywordStart);
  size_t end = name.find_last_not_of(' ');
  name = name.substr(0, end == std::string_view::npos ? 0 : end + 1);
  size_t space = name.rfind(' ');
  if (space != std::string_view::npos) name.remove_prefix(space + 1);
  if (name.empty()) return;
  NameList& list = name.back() == '$' ? run.StringNames : run.VariableNames;
  if (FindName(name, list) == nullptr) AddName(run, name, list);
}

void RecordDimList(RunState& run) {
  std::string list = run.WorkLine.str();
  TrimBlanks(list);
  if (!list.empty()) AddName(run, list, run.ArrayNames);
  run.InDimList = false;
}

/// One line of the first pass. Its tokens are GOTO, GOSUB, THEN, ELSE, REM,
/// "'", a string literal, "=", FOR, LSET, DIM and ":"; anything else is a
/// name or a single character. Moved text goes to
/// WorkLine only while something can still read it: the first three tokens
/// of a statement, where an "=" records the assigned name, and a DIM list.
class LineScan {
 public:
  explicit LineScan(RunState& run)
      : run_(run), work_(run.WorkLine), count_(Count(run)), text_(run.SourceLine.view()) {}

  void Scan() {
    while (at_ < text_.size()) {
      if (count_ >= run_.AssignmentCount && !run_.InDimList) {
        SkipUnreadTokens();
        if (at_ == text_.size()) break;
      }
      Step();
    }
    run_.SourceLine.clear();
    if (run_.InDimList) RecordDimList(run_);
  }

 private:
  std::string_view Rest() const { return std::string_view(text_.data() + at_, text_.size() - at_); }
  char Front() const { return text_[at_]; }

  /// Moves `n` characters; the end-of-line marker, the last character,
  /// vanishes when it is moved.
  void Move(size_t n) {
    if (run_.InDimList || count_ <= 3) {
      work_.append(text_.data() + at_, n);
      if (at_ + n == text_.size() && work_.back() == '\r') work_.pop_back();
    }
    at_ += n;
  }
  template <typename Predicate>
  void MoveRun(Predicate is) {
    size_t n = RunLength(text_, at_, is);
    if (n > 0) Move(n);
  }

  /// The number or the list of numbers after a GOTO, GOSUB, THEN or ELSE:
  /// `kind` tells which.
  void CollectLineNumbers(ReferenceKind kind) {
    do {
      MoveRun([](char c) { return c == ' ' || c == ','; });
      size_t digits = RunLength(text_, at_, IsDigit);
      std::string_view number = text_.substr(at_, digits);
      at_ += digits;
      AddLineNumber(run_, number, run_.ReferencedLines);
      if (run_.Options.ListLabels && digits > 0) RecordLabelReference(run_, kind, number);
      MoveRun([](char c) { return c == ' '; });
    } while (at_ < text_.size() && Front() == ',');
  }

  void SkipStringLiterals() {
    while (at_ < text_.size() && Front() == '"') {
      Move(1);
      MoveRun([](char c) { return c != '"'; });
      if (at_ < text_.size()) Move(1);
    }
  }

  /// A name, whose run of name characters is `name_size` long, or a single
  /// character.
  void TakeToken(size_t name_size) {
    ++count_;
    if (name_size > 0)
      Move(name_size + RunLength(text_, at_ + name_size, IsNameTailChar));
    else
      Move(1);
  }

  /// Once a statement has as many tokens as an assignment's "=" would be
  /// (outside a DIM list), no "=", FOR or LSET can record or change anything
  /// and nothing reads the moved text: only jumps, comments, strings, DIM and
  /// ":" still count. Skips the tokens before the
  /// next of those, as Step would take them.
  void SkipUnreadTokens() {
    const char* p = text_.data() + at_;
    const char* end = text_.data() + text_.size();
    while (p < end) {
      char c = *p;
      if (IsNameChar(c)) {
        const char* word = p;
        while (p < end && IsNameChar(*p)) ++p;
        size_t size = static_cast<size_t>(p - word);
        char first = UpperChar(c);
        if (size >= 3 && size <= 5 &&
            (first == 'G' || first == 'T' || first == 'E' || first == 'R' || first == 'D')) {
          switch (ClassifyToken(std::string_view(word, static_cast<size_t>(end - word))).keyword) {
            case Keyword::kGoto:
            case Keyword::kGosub:
            case Keyword::kThen:
            case Keyword::kElse:
            case Keyword::kRem:
            case Keyword::kDim:
              at_ = static_cast<size_t>(word - text_.data());
              return;
            default:
              break;
          }
        }
        while (p < end && IsNameTailChar(*p)) ++p;
      } else if (c == ':' || c == '"' || c == '\'') {
        break;
      } else {
        ++p;
      }
    }
    at_ = static_cast<size_t>(p - text_.data());
  }

  /// Moves a keyword of `size` characters that the classifier found, and the
  /// spaces and tabs after it; counts one token.
  void Take(size_t size) {
    run_.KeywordStart = work_.size();
    Move(size);
    MoveRun(IsSpaceOrTab);
    ++count_;
  }

  void Step() {
    size_t before = work_.size();
    MoveRun(IsBlankChar);
    run_.KeywordStart = work_.size();
    if (at_ == text_.size()) return;
    TokenClass token = ClassifyToken(Rest());
    switch (token.keyword) {
      case Keyword::kGoto:
        Take(token.size);
        // The first test of the order is the one that moved the blanks.
        run_.KeywordStart = before;
        CollectLineNumbers(ReferenceKind::kGoto);
        return;
      case Keyword::kGosub:
        Take(token.size);
        CollectLineNumbers(ReferenceKind::kGosub);
        return;
      case Keyword::kThen:
      case Keyword::kElse:
        Take(token.size);
        if (at_ < text_.size() && IsDigit(Front()))
          CollectLineNumbers(token.keyword == Keyword::kThen ? ReferenceKind::kThen
                                                             : ReferenceKind::kElse);
        return;
      case Keyword::kRem:
      case Keyword::kApostrophe:
        Take(token.size);
        at_ = text_.size();
        return;
      case Keyword::kQuote:
        SkipStringLiterals();
        return;
      case Keyword::kEquals:
        Take(token.size);
        if (count_ == run_.AssignmentCount) RecordAssignedName(run_);
        return;
      case Keyword::kFor:
      case Keyword::kLset:
        Take(token.size);
        if (count_ == 1) run_.AssignmentCount = 3;
        return;
      case Keyword::kDim:
        Take(token.size);
        run_.InDimList = true;
        work_.clear();
        return;
      case Keyword::kColon:
        Take(token.size);
        if (run_.InDimList) {
          work_.resize(run_.KeywordStart);
          RecordDimList(run_);
        }
        work_.clear();
        count_ = 0;
        run_.AssignmentCount = 2;
        return;
      default:
        break;
    }
    TakeToken(token.size);
  }

  RunState& run_;
  TextBuffer& work_;
  int64_t& count_;
  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

void RunFirstPass(RunState& run) {
  run.ParenLevel = 0;
  uint64_t lines = 0;
  do {
    ReadSourceLine(run);
    ScanFirstPassLine(run);
    ++lines;
  } while (!run.SourceFile.AtEnd());
  run.Console << "\r   First pass completed, " << Decimal(static_cast<long long>(lines))
              << " lines.\n";
}

void ScanFirstPassLine(RunState& run) {
  if (run.Options.ListLabels) NoteSourceLine(run);
  Count(run) = 0;
  run.AssignmentCount = 2;
  run.InDimList = false;
  LineScan(run).Scan();
}

}  // namespace morv
