#include "convert/statement_converter.h"

#include "convert/keyword_translation.h"
#include "driver/failure.h"
#include "driver/run_state.h"
#include "driver/text_utils.h"
#include "pass2/statement_assembly.h"
#include "scan/keyword_table.h"
#include "scan/scanner.h"

namespace morv {

namespace {

enum class Action {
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
  std::string_view keyword;
  Action action;
  const char* text = nullptr;    // an operator's replacement
  const char* c_text = nullptr;  // ... where the C form differs
};

constexpr size_t kTestCount = 38;

// The order of the tests is the order in which they are tried: longer
// operators before their prefixes, the keywords after the operators.
const KeywordTable<Test, kTestCount> kTests({{
                                                {"<>", Action::kRelational, " <> ", " != "},
                                                {"<=", Action::kRelational, " <= "},
                                                {">=", Action::kRelational, " >= "},
                                                {"<", Action::kRelational, " < "},
                                                {">", Action::kRelational, " > "},
                                                {"=", Action::kEquals},
                                                {"*", Action::kOperator, " * "},
                                                {"/", Action::kOperator, " / "},
                                                {"+", Action::kOperator, " + "},
                                                {",", Action::kOperator, ", "},
                                                {"MOD", Action::kOperator, " MOD "},
                                                {"-", Action::kMinus},
                                                {":", Action::kSeparator},
                                                {"(", Action::kOpenParen},
                                                {")", Action::kCloseParen},
                                                {"LET", Action::kLet},
                                                {"DEF", Action::kLet},
                                                {"LSET", Action::kLset},
                                                {"GOTO", Action::kGoto},
                                                {"GOSUB", Action::kGosub},
                                                {"THEN", Action::kThen},
                                                {"REM", Action::kComment},
                                                {"'", Action::kComment},
                                                {"\"", Action::kStringLiteral},
                                                {"&H", Action::kHex},
                                                {"SYSTEM", Action::kEnd},
                                                {"END", Action::kEnd},
                                                {"RETURN", Action::kReturn},
                                                {"IF", Action::kIf},
                                                {"FOR", Action::kFor},
                                                {"TO", Action::kTo},
                                                {"WHILE", Action::kWhile},
                                                {"CHR$", Action::kChr},
                                                {"PRINT", Action::kPrint},
                                                {"LPRINT", Action::kLprint},
                                                {"ELSE", Action::kElse},
                                                {"NEXT", Action::kNext},
                                                {"WEND", Action::kWend},
                                            }},
                                            [](const Test& t) { return t.keyword; });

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

/// A name, a number or another character, taken over as it stands but for
/// the "$" of names in the C and Pascal forms.
void ConvertDefault(RunState& run) {
  ++Count(run);
  ScanLine& source = run.SourceLine;
  if (source.empty()) return;
  char c = source.front();
  if (IsNameChar(c)) {
    size_t n = RunLength(source.view(), 0, IsNameTailChar);
    if (IsPascal(run) || IsC(run)) {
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
  }
}

/// One token: the first test that fits, in the order of kTests. Only the
/// tests whose keyword begins with the token's first character can fit.
void ConvertStep(RunState& run) {
  size_t before = run.WorkLine.size();
  MoveBlanks(run);
  run.KeywordStart = run.WorkLine.size();
  const auto& tests = kTests;
  if (!run.SourceLine.empty()) {
    std::string_view rest = run.SourceLine.view();
    for (uint8_t index : tests.CandidatesFor(rest[0])) {
      const Test& test = tests[index];
      if (test.action == Action::kEnd && !run.BlockStack.empty()) continue;
      // The blanks are moved already: the keyword test proper is all that is left.
      if (test.action != Action::kStringLiteral) {
        if (!KeywordAt(rest, test.keyword)) continue;
        TakeKeyword(run, test.keyword.size(), test.action == Action::kComment);
      }
      // The first test of the order is the one that moved the blanks.
      if (index == 0) run.KeywordStart = before;
      Act(run, test);
      return;
    }
  }
  ConvertDefault(run);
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
