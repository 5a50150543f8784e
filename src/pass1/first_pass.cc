#include "pass1/first_pass.h"

#include "driver/run_state.h"
#include "driver/text_utils.h"
#include "pass1/label_references.h"
#include "scan/line_reader.h"
#include "scan/name_lists.h"
#include "scan/scanner.h"

namespace morv {

namespace {

int64_t& Count(RunState& run) { return run.TokenCounts[static_cast<size_t>(run.ParenLevel)]; }

void RecordAssignedName(RunState& run) {
  std::string name(run.WorkLine.view().substr(0, run.KeywordStart));
  size_t end = name.find_last_not_of(' ');
  name.resize(end == std::string::npos ? 0 : end + 1);
  size_t space = name.rfind(' ');
  if (space != std::string::npos) name.erase(0, space + 1);
  TrimBlanks(name);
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

/// One line of the first pass. Tokens are tried against GOTO, GOSUB, THEN,
/// ELSE, REM, "'", a string literal, "=", FOR, LSET, DIM and ":" in that
/// order; anything else is a name or a single character. Moved text goes to
/// WorkLine only while something can still read it: the first three tokens
/// of a statement, where an "=" records the assigned name, and a DIM list.
class LineScan {
 public:
  explicit LineScan(RunState& run)
      : run_(run), work_(run.WorkLine), count_(Count(run)), text_(run.SourceLine.view()) {}

  void Scan() {
    while (at_ < text_.size()) Step();
    run_.SourceLine.clear();
    if (run_.InDimList) RecordDimList(run_);
  }

 private:
  std::string_view Rest() const { return std::string_view(text_.data() + at_, text_.size() - at_); }
  char Front() const { return text_[at_]; }

  /// Moves `n` characters; the end-of-line marker vanishes when it is moved.
  void Move(size_t n) {
    if (run_.InDimList || count_ <= 3) {
      work_.append(text_.data() + at_, n);
      if (work_.back() == '\r') work_.pop_back();
    }
    at_ += n;
  }
  template <typename Predicate>
  void MoveRun(Predicate is) {
    size_t n = RunLength(text_, at_, is);
    if (n > 0) Move(n);
  }

  /// The keyword test: `keyword` (upper case) at the front, moved with the
  /// spaces and tabs after it, counts one token.
  bool Match(std::string_view keyword) {
    run_.KeywordStart = work_.size();
    if (!KeywordAt(Rest(), keyword)) return false;
    Move(keyword.size());
    MoveRun(IsSpaceOrTab);
    ++count_;
    return true;
  }

  /// The number or the list of numbers after a GOTO, GOSUB, THEN or ELSE:
  /// `kind` tells which.
  void CollectLineNumbers(ReferenceKind kind) {
    do {
      MoveRun([](char c) { return c == ' ' || c == ','; });
      size_t digits = RunLength(text_, at_, IsDigit);
      std::string_view number = text_.substr(at_, digits);
      at_ += digits;
      if (FindName(number, run_.ReferencedLines) == nullptr)
        AddName(run_, number, run_.ReferencedLines);
      if (run_.ListLabels && digits > 0) RecordLabelReference(run_, kind, number);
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

  void TakeToken() {
    ++count_;
    if (IsNameChar(Front()))
      MoveRun(IsNameTailChar);
    else
      Move(1);
  }

  void Step() {
    size_t before = work_.size();
    MoveRun(IsBlankChar);
    run_.KeywordStart = work_.size();
    if (at_ == text_.size()) return;
    switch (UpperChar(Front())) {
      case 'G':
        if (Match("GOTO")) {
          // The first test of the order is the one that moved the blanks.
          run_.KeywordStart = before;
          CollectLineNumbers(ReferenceKind::kGoto);
          return;
        }
        if (Match("GOSUB")) {
          CollectLineNumbers(ReferenceKind::kGosub);
          return;
        }
        break;
      case 'T':
      case 'E': {
        bool then = Front() == 'T' || Front() == 't';
        if (Match(then ? "THEN" : "ELSE")) {
          if (at_ < text_.size() && IsDigit(Front()))
            CollectLineNumbers(then ? ReferenceKind::kThen : ReferenceKind::kElse);
          return;
        }
        break;
      }
      case 'R':
        if (Match("REM")) {
          at_ = text_.size();
          return;
        }
        break;
      case '\'':
        Match("'");
        at_ = text_.size();
        return;
      case '"':
        SkipStringLiterals();
        return;
      case '=':
        Match("=");
        if (count_ == run_.AssignmentCount) RecordAssignedName(run_);
        return;
      case 'F':
      case 'L':
        if (Match(Front() == 'F' || Front() == 'f' ? "FOR" : "LSET")) {
          if (count_ == 1) run_.AssignmentCount = 3;
          return;
        }
        break;
      case 'D':
        if (Match("DIM")) {
          run_.InDimList = true;
          work_.clear();
          return;
        }
        break;
      case ':':
        Match(":");
        if (run_.InDimList) {
          work_.resize(run_.KeywordStart);
          RecordDimList(run_);
        }
        work_.clear();
        count_ = 0;
        run_.AssignmentCount = 2;
        return;
    }
    TakeToken();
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
  if (run.ListLabels) NoteSourceLine(run);
  Count(run) = 0;
  run.AssignmentCount = 2;
  run.InDimList = false;
  LineScan(run).Scan();
}

}  // namespace morv
