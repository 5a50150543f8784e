#include "convert/statement_converter.h"

#include <array>
#include <cstring>

#include "convert/keyword_translation.h"
#include "driver/failure.h"
#include "driver/run_state.h"
#include "driver/text_utils.h"
#include "pass2/statement_assembly.h"
#include "scan/keyword_classifier.h"
#include "scan/scanner.h"

namespace morv {

namespace {

enum class Action {
  kNone,
  // Replaced at once by ReplaceKeyword: up to kMinus.
  kOperator,
  kRelational,
  kEquals,
  kMinus,
  kSeparator,
  kOpenParen,
  kCloseParen,
  kLet,
  kLset,
  kGoto,
  kGosub,
  kThen,
  kComment,
  kStringLiteral,
  kHex,
  kEnd,
  kReturn,
  kIf,
  kFor,
  kTo,
  kWhile,
  kChr,
  kPrint,
  kLprint,
  kElse,
  kNext,
  kWend,
};

struct Test {
  Action action;
  const char* text = nullptr;    // an operator's replacement
  const char* c_text = nullptr;  // ... where the C form differs
};

/// The converter's test for each keyword; a keyword without one (DIM) is a
/// name here.
constexpr std::array<Test, static_cast<size_t>(Keyword::kDim) + 1> MakeTests() {
  std::array<Test, static_cast<size_t>(Keyword::kDim) + 1> tests{};
  auto set = [&tests](Keyword k, Test t) { tests[static_cast<size_t>(k)] = t; };
  for (Test& t : tests) t.action = Action::kNone;
  set(Keyword::kNotEqual, {Action::kRelational, " <> ", " != "});
  set(Keyword::kLessEqual, {Action::kRelational, " <= "});
  set(Keyword::kGreaterEqual, {Action::kRelational, " >= "});
  set(Keyword::kLess, {Action::kRelational, " < "});
  set(Keyword::kGreater, {Action::kRelational, " > "});
  set(Keyword::kEquals, {Action::kEquals});
  set(Keyword::kTimes, {Action::kOperator, " * "});
  set(Keyword::kDivide, {Action::kOperator, " / "});
  set(Keyword::kPlus, {Action::kOperator, " + "});
  set(Keyword::kComma, {Action::kOperator, ", "});
  set(Keyword::kMod, {Action::kOperator, " MOD "});
  set(Keyword::kMinus, {Action::kMinus});
  set(Keyword::kColon, {Action::kSeparator});
  set(Keyword::kOpenParen, {Action::kOpenParen});
  set(Keyword::kCloseParen, {Action::kCloseParen});
  set(Keyword::kLet, {Action::kLet});
  set(Keyword::kDef, {Action::kLet});
  set(Keyword::kLset, {Action::kLset});
  set(Keyword::kGoto, {Action::kGoto});
  set(Keyword::kGosub, {Action::kGosub});
  set(Keyword::kThen, {Action::kThen});
  set(Keyword::kRem, {Action::kComment});
  set(Keyword::kApostrophe, {Action::kComment});
  set(Keyword::kQuote, {Action::kStringLiteral});
  set(Keyword::kHex, {Action::kHex});
  set(Keyword::kSystem, {Action::kEnd});
  set(Keyword::kEnd, {Action::kEnd});
  set(Keyword::kReturn, {Action::kReturn});
  set(Keyword::kIf, {Action::kIf});
  set(Keyword::kFor, {Action::kFor});
  set(Keyword::kTo, {Action::kTo});
  set(Keyword::kWhile, {Action::kWhile});
  set(Keyword::kChr, {Action::kChr});
  set(Keyword::kPrint, {Action::kPrint});
  set(Keyword::kLprint, {Action::kLprint});
  set(Keyword::kElse, {Action::kElse});
  set(Keyword::kNext, {Action::kNext});
  set(Keyword::kWend, {Action::kWend});
  return tests;
}

constexpr auto kTests = MakeTests();

int64_t& Count(RunState& run) { return run.TokenCounts[static_cast<size_t>(run.ParenLevel)]; }

void ConvertOperator(RunState& run, const Test& test) {
  ReplaceKeyword(run, IsC(run) && test.c_text != nullptr ? test.c_text : test.text);
}

void ConvertEquals(RunState& run) {
  run.OperatorMark = Count(run);
  if (Count(run) == run.AssignmentCount)
    ReplaceKeyword(run, IsPascal(run) ? " := " : " = ");
  else
    ReplaceKeyword(run, IsC(run) ? " == " : " = ");
}

void ConvertMinus(RunState& run) {
  ReplaceKeyword(run, Count(run) - 1 == run.OperatorMark ? " -" : " - ");
}

void ConvertOpenParen(RunState& run) {
  --Count(run);
  // Past the deepest level a parenthesis opens none; its own count is taken back.
  if (run.ParenLevel < kParenLevels - 1) {
    ++run.ParenLevel;
    run.TokenCounts[static_cast<size_t>(run.ParenLevel)] =
        run.TokenCounts[static_cast<size_t>(run.ParenLevel - 1)] + 1;
  }
  const TextBuffer& work = run.WorkLine;
  char before = work.size() >= 2 ? work[work.size() - 2] : '\0';
  if (work.size() < 2 || (before != ' ' && before != '(')) ReplaceKeyword(run, " (");
}

void ConvertComment(RunState& run) {
  run.CodeAfterComment = false;
  if (run.CommentRun == 0) run.ResultFile.WriteLine("");
  ++run.CommentRun;
  run.WorkLine.resize(run.KeywordStart);

  ScanLine& source = run.SourceLine;
  while (!source.empty() &&
         (source.front() == '\t' || source.front() == ' ' || source.front() == ':'))
    source.RemoveFront(1);
  std::string text(source.view());
  source.clear();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  TrimBlanks(text);
  if (IsBlank(text)) return;
  switch (run.TargetDialect) {
    case kBasicDialect:
      AppendText(run, "' " + text);
      break;
    case kPascalDialect:
      AppendText(run, "{ " + text + " }");
      break;
    case kCDialect:
      AppendText(run, "/* " + text + " */");
      break;
    default:
      AppendText(run, "REM  " + text);
      break;
  }
}

void ConvertStringLiterals(RunState& run) {
  ScanLine& source = run.SourceLine;
  bool pascal = IsPascal(run);
  while (!source.empty() && source.front() == '"') {
    if (pascal)
      AppendQuote(run, kStringDelimiter);
    else
      MoveChar(run);
    while (!source.empty() && source.front() != '"') {
      if (pascal && source.front() == '\'') {
        AppendQuote(run, kDoubledApostrophe);
        continue;
      }
      MoveChars(run, RunLength(source.view(), 0,
                               [pascal](char d) { return d != '"' && !(pascal && d == '\''); }));
    }
    // A literal left open at the end of the line is closed in the Pascal form.
    if (pascal)
      AppendQuote(run, kStringDelimiter);
    else if (!source.empty())
      MoveChar(run);
  }
}

bool IsHexDigit(char c) {
  c = UpperChar(c);
  return IsDigit(c) || (c >= 'A' && c <= 'F');
}

void ConvertHex(RunState& run) {
  if (IsC(run)) {
    ReplaceKeywordWithAffixes(run, "0x", "");
    while (!run.SourceLine.empty() && IsHexDigit(run.SourceLine.front())) MoveChar(run);
    AppendText(run, "h");
  } else if (IsPascal(run)) {
    ReplaceKeywordWithAffixes(run, "$", "");
  }
}

bool IsNumberChar(char c) { return c == '.' || IsDigit(c); }

/// A name (whose run of name characters, where its digits begin, is
/// `name_size` long), a number or another character, taken over as it stands
/// but for the "$" of names in the C and Pascal forms.
void ConvertDefault(RunState& run, size_t name_size) {
  ++Count(run);
  ScanLine& source = run.SourceLine;
  if (source.empty()) return;
  char c = source.front();
  if (name_size > 0) {
    size_t n = name_size + RunLength(source.view(), name_size, IsNameTailChar);
    if ((IsPascal(run) || IsC(run)) && std::memchr(source.view().data(), '$', n) != nullptr) {
      // Every "$" of the name becomes "_Str".
      while (n > 0) {
        size_t plain = RunLength(source.view().substr(0, n), 0, [](char d) { return d != '$'; });
        if (plain > 0) MoveChars(run, plain);
        n -= plain;
        if (n == 0) break;
        source.RemoveFront(1);
        AppendText(run, "_Str");
        --n;
      }
    } else {
      MoveChars(run, n);
    }
  } else if (IsNumberChar(c)) {
    std::string_view rest = source.view();
    size_t n = RunLength(rest, 0, IsNumberChar);
    if (n < rest.size() && UpperChar(rest[n]) == 'E') ++n;
    if (n < rest.size() && (rest[n] == '+' || rest[n] == '-')) ++n;
    n += RunLength(rest, n, IsDigit);
    MoveChars(run, n);
  } else {
    MoveChar(run);
    size_t spaces = RunLength(source.view(), 0, [](char d) { return d == ' '; });
    if (spaces > 0) MoveChars(run, spaces);
  }
}

void Act(RunState& run, const Test& test) {
  switch (test.action) {
    case Action::kRelational:
      run.OperatorMark = Count(run);
      ConvertOperator(run, test);
      break;
    case Action::kOperator:
      ConvertOperator(run, test);
      break;
    case Action::kEquals:
      ConvertEquals(run);
      break;
    case Action::kMinus:
      ConvertMinus(run);
      break;
    case Action::kSeparator:
      run.WorkLine.resize(run.KeywordStart);
      FlushStatement(run);
      break;
    case Action::kOpenParen:
      ConvertOpenParen(run);
      break;
    case Action::kCloseParen:
      if (run.ParenLevel > 0) --run.ParenLevel;
      break;
    case Action::kLet:
      ++run.AssignmentCount;
      break;
    case Action::kLset:
      if (Count(run) == 1) run.AssignmentCount = 3;
      break;
    case Action::kGoto:
      TranslateJump(run, "GOTO");
      break;
    case Action::kGosub:
      TranslateJump(run, "GOSUB");
      break;
    case Action::kThen:
      HandleThen(run);
      break;
    case Action::kComment:
      ConvertComment(run);
      break;
    case Action::kStringLiteral:
      ConvertStringLiterals(run);
      break;
    case Action::kHex:
      ConvertHex(run);
      break;
    case Action::kEnd:
      TranslateEnd(run);
      break;
    case Action::kReturn:
      TranslateReturn(run);
      break;
    case Action::kIf:
      TranslateIf(run);
      break;
    case Action::kFor:
      TranslateFor(run);
      break;
    case Action::kTo:
      TranslateTo(run);
      break;
    case Action::kWhile:
      TranslateWhile(run);
      break;
    case Action::kChr:
      TranslateChr(run);
      break;
    case Action::kPrint:
      TranslatePrint(run, false);
      break;
    case Action::kLprint:
      TranslatePrint(run, true);
      break;
    case Action::kElse:
      TranslateElse(run);
      break;
    case Action::kNext:
      TranslateBlockEnd(run, 'F', "NEXT ");
      break;
    case Action::kWend:
      TranslateBlockEnd(run, 'W', "WEND");
      break;
    case Action::kNone:
      break;
  }
}

/// One token: the test of its keyword, if it has one and it applies, or else
/// the default rule.
void ConvertStep(RunState& run) {
  size_t before = run.WorkLine.size();
  MoveBlanks(run);
  run.KeywordStart = run.WorkLine.size();
  TokenClass token;
  if (!run.SourceLine.empty()) {
    token = ClassifyToken(run.SourceLine.view());
    const Test& test = kTests[static_cast<size_t>(token.keyword)];
    // SYSTEM and END inside a block are names.
    if (test.action != Action::kNone && !(test.action == Action::kEnd && !run.BlockStack.empty())) {
      // The blanks are moved already: the keyword test proper is all that is left.
      if (test.action >= Action::kOperator && test.action <= Action::kMinus)
        SkipKeyword(run, token.size);
      else if (test.action != Action::kStringLiteral)
        TakeKeyword(run, token.size, test.action == Action::kComment);
      // The first test of the order is the one that moved the blanks.
      if (token.keyword == Keyword::kNotEqual) run.KeywordStart = before;
      Act(run, test);
      return;
    }
  }
  ConvertDefault(run, token.size);
}

bool LineDone(const ScanLine& source) {
  return source.empty() || (source.size() == 1 && source.front() == '\r');
}

}  // namespace

void ConvertLine(RunState& run) {
  run.TokenCounts[0] = 0;
  run.AssignmentCount = 2;
  run.OperatorMark = 0;
  run.ParenLevel = 0;
  while (!LineDone(run.SourceLine)) ConvertStep(run);
  if (!IsBlank(run.WorkLine)) FlushStatement(run);
}

}  // namespace morv
