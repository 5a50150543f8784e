#include "convert/statement_converter.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/failure.h"
#include "base/run_state.h"
#include "base/text_utils.h"
#include "convert/keyword_translation.h"
#include "pass2/dialect_forms.h"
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
  std::string_view text = {};  // an operator's replacement; none: the dialect's
};

/// The converter's test for each keyword; a keyword without one (DIM) is a
/// name here.
constexpr std::array<Test, static_cast<size_t>(Keyword::kDim) + 1> MakeTests() {
  std::array<Test, static_cast<size_t>(Keyword::kDim) + 1> tests{};
  auto set = [&tests](Keyword k, Test t) { tests[static_cast<size_t>(k)] = t; };
  for (Test& t : tests) t.action = Action::kNone;
  set(Keyword::kNotEqual, {Action::kRelational});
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

/// The token count at the parenthesis level, which nearly every token
/// changes: held in a local while a line is taken apart, like the cursor, so
/// that a character stored into WorkLine cannot make the compiler reload it.
/// Stored back before anything that reads it from RunState.
struct TokenCount {
  int64_t value;

  static TokenCount Load(RunState& run) { return {Count(run)}; }
  void Store(RunState& run) const { Count(run) = value; }
};

/// CountKeyword on the count held in a local.
void CountKeyword(RunState& run, TokenCount& count, bool comment) {
  NoteCodeAfterComment(run, comment);
  ++count.value;
}

/// The operators: each replaced by its form in the selected dialect. The
/// relational operators and "=" mark where a sign may follow. One function
/// an action, so that the jump on the action is the only choice made.
template <Action kAction>
void ConvertOperator(RunState& run, LineCursor& cursor, TokenCount& count, TokenClass token,
                     const Test& test, char* before, char* keyword_start) {
  cursor.SkipKeyword(token.size);
  CountKeyword(run, count, false);
  std::string_view text = test.text;
  if constexpr (kAction == Action::kRelational) {
    run.OperatorMark = count.value;
    if (!HasForm(text)) text = Forms(run).not_equal;
    // The first test of the order is the one that moved the blanks.
    if (token.keyword == Keyword::kNotEqual) keyword_start = before;
  } else if constexpr (kAction == Action::kEquals) {
    run.OperatorMark = count.value;
    text = count.value == run.AssignmentCount ? Forms(run).assignment : Forms(run).comparison;
  } else if constexpr (kAction == Action::kMinus) {
    text = count.value - 1 == run.OperatorMark ? " -" : " - ";
  }
  cursor.ReplaceTakenKeyword(keyword_start, text);
}

void ConvertOpenParen(RunState& run, LineCursor& cursor, TokenCount& count, char* keyword_start) {
  --count.value;
  // Past the deepest level a parenthesis opens none; its own count is taken back.
  if (run.ParenLevel < kParenLevels - 1) {
    count.Store(run);
    ++run.ParenLevel;
    ++count.value;
  }
  size_t size = cursor.WorkSize();
  char before = size >= 2 ? cursor.work[size - 2] : '\0';
  if (size < 2 || (before != ' ' && before != '(')) cursor.ReplaceTakenKeyword(keyword_start, " (");
}

void ConvertComment(RunState& run) {
  run.CodeAfterComment = false;
  if (run.CommentRun == 0) run.ResultFile.WriteLine("");
  ++run.CommentRun;
  run.WorkLine.resize(run.KeywordStart);

  // The comment's text is taken where it stands in the line.
  std::string_view text = run.SourceLine.view();
  run.SourceLine.clear();
  size_t start = 0;
  while (start < text.size() && (text[start] == '\t' || text[start] == ' ' || text[start] == ':'))
    ++start;
  text.remove_prefix(start);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  text = TrimmedBlanks(text);
  if (IsBlank(text)) return;
  AppendText(run, Forms(run).comment_open);
  AppendText(run, text);
  AppendText(run, Forms(run).comment_close);
}

void ConvertStringLiterals(LineCursor& cursor, bool pascal) {
  while (!cursor.SourceEmpty() && *cursor.source == '"') {
    if (pascal)
      AppendQuote(cursor, kStringDelimiter);
    else
      cursor.MoveChars(1);
    while (!cursor.SourceEmpty() && *cursor.source != '"') {
      if (pascal && *cursor.source == '\'') {
        AppendQuote(cursor, kDoubledApostrophe);
        continue;
      }
      // The dialect is tested once a run, not once a character.
      size_t n = pascal ? cursor.Run([](char d) { return d != '"' && d != '\''; })
                        : cursor.Run([](char d) { return d != '"'; });
      cursor.MoveChars(n);
    }
    // A literal left open at the end of the line is closed in the Pascal form.
    if (pascal)
      AppendQuote(cursor, kStringDelimiter);
    else if (!cursor.SourceEmpty())
      cursor.MoveChars(1);
  }
}

bool IsHexDigit(char c) {
  c = UpperChar(c);
  return IsDigit(c) || (c >= 'A' && c <= 'F');
}

void ConvertHex(RunState& run) {
  const DialectForms& forms = Forms(run);
  if (!HasForm(forms.hex_prefix)) return;
  ReplaceKeywordWithAffixes(run, forms.hex_prefix, "");
  if (forms.hex_suffix.empty()) return;
  // The digits go over, so that the suffix can follow them.
  LineCursor cursor = LineCursor::Load(run, 1);
  while (!cursor.SourceEmpty() && IsHexDigit(*cursor.source)) cursor.MoveChars(1);
  cursor.Append(forms.hex_suffix);
  cursor.Store(run);
}

/// A number (its digits, point and exponent), taken over as it stands.
void ConvertNumber(LineCursor& cursor, TokenCount& count) {
  ++count.value;
  std::string_view rest = cursor.SourceView();
  // The first character is a digit or a point.
  size_t n = detail::BlockRun(cursor.Masks().number);
  if (n == detail::kBlock) n = LineRunEnd(rest, n, IsNumberChar);
  if (n < rest.size() && UpperChar(rest[n]) == 'E') ++n;
  if (n < rest.size() && (rest[n] == '+' || rest[n] == '-')) ++n;
  n += RunLength(rest, n, IsDigit);
  cursor.MoveToken(n);
}

/// A name at the front of the source, whose class masks are `masks`, taken
/// over as it stands but for its "$" when `str_names` (the C and Pascal
/// forms).
void ConvertName(LineCursor& cursor, TokenCount& count, const detail::BlockMasks& masks,
                 bool str_names) {
  ++count.value;
  size_t n = detail::BlockRun(masks.name_tail);
  // The name's digits follow its name characters: the run of both ends it.
  if (n == detail::kBlock) n = LineRunEnd(cursor.SourceView(), detail::kBlock, IsNameTailChar);
  if (!str_names ||
      (n < detail::kBlock ? (masks.dollar & ((1u << n) - 1)) == 0
                          : masks.dollar == 0 && std::memchr(cursor.source + detail::kBlock, '$',
                                                             n - detail::kBlock) == nullptr)) {
    cursor.MoveToken(n);
    return;
  }
  // Every "$" of the name becomes "_Str".
  for (; n > 0; --n) {
    if (*cursor.source == '$') {
      cursor.Append("_Str");
      ++cursor.source;
    } else {
      cursor.MoveChars(1);
    }
  }
}

/// A character that no keyword begins with at the front of the source, which
/// is not empty, taken over as it stands with the spaces after it.
void ConvertDefault(LineCursor& cursor, TokenCount& count) {
  ++count.value;
  cursor.MoveChars(1);
  size_t spaces = cursor.Run([](char d) { return d == ' '; });
  if (spaces > 0) cursor.MoveChars(spaces);
}

/// The keywords whose actions touch more than the token: they work on
/// RunState, with the cursor stored.
void Act(RunState& run, const Test& test) {
  switch (test.action) {
    case Action::kSeparator:
      run.WorkLine.resize(run.KeywordStart);
      FlushStatement(run);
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
    default:
      break;
  }
}

/// The test of a token's keyword, if it has one and it applies; false when
/// the default rule takes the token. The tokens of expressions are converted
/// on the cursor alone; the other keywords store it, act on RunState and load
/// it again.
bool ConvertKeyword(RunState& run, LineCursor& cursor, TokenCount& count, TokenClass token,
                    char* before, char* keyword_start) {
  const Test& test = kTests[static_cast<size_t>(token.keyword)];
  // The blanks are moved already: the keyword test proper is all that is left.
  switch (test.action) {
    case Action::kNone:
      return false;
    case Action::kOperator:
      ConvertOperator<Action::kOperator>(run, cursor, count, token, test, before, keyword_start);
      return true;
    case Action::kRelational:
      ConvertOperator<Action::kRelational>(run, cursor, count, token, test, before, keyword_start);
      return true;
    case Action::kEquals:
      ConvertOperator<Action::kEquals>(run, cursor, count, token, test, before, keyword_start);
      return true;
    case Action::kMinus:
      ConvertOperator<Action::kMinus>(run, cursor, count, token, test, before, keyword_start);
      return true;
    case Action::kStringLiteral:
      ConvertStringLiterals(cursor, IsPascal(run));
      return true;
    case Action::kOpenParen:
      cursor.MoveKeyword(token.size);
      CountKeyword(run, count, false);
      ConvertOpenParen(run, cursor, count, keyword_start);
      return true;
    case Action::kCloseParen:
      cursor.MoveKeyword(token.size);
      CountKeyword(run, count, false);
      if (run.ParenLevel > 0) {
        count.Store(run);
        --run.ParenLevel;
        count = TokenCount::Load(run);
      }
      return true;
    case Action::kEnd:
      // SYSTEM and END inside a block are names.
      if (!run.BlockStack.empty()) return false;
      break;
    default:
      break;
  }
  cursor.MoveKeyword(token.size);
  CountKeyword(run, count, test.action == Action::kComment);
  run.KeywordStart = static_cast<size_t>(keyword_start - cursor.work);
  cursor.Store(run);
  count.Store(run);
  Act(run, test);
  cursor = LineCursor::Load(run);
  count = TokenCount::Load(run);
  return true;
}

/// One token, on a line that is not done.
void ConvertStep(RunState& run, LineCursor& cursor, TokenCount& count, bool str_names) {
  char* before = cursor.put;
  // The line is not done: there is a character to look at.
  if (IsBlankChar(*cursor.source)) {
    cursor.MoveBlanks();
    if (cursor.SourceEmpty()) {
      // Blanks up to the end count as a token.
      ++count.value;
      return;
    }
  }
  // No keyword begins with a digit or a point: a number needs no keyword
  // test. The test for a name, the commonest token, comes first all the same.
  bool name = IsNameChar(*cursor.source);
  if (!name && IsNumberChar(*cursor.source)) {
    ConvertNumber(cursor, count);
    return;
  }
  char* keyword_start = cursor.put;
  detail::BlockMasks masks{};
  TokenClass token;
  if (name) {
    masks = cursor.Masks();
    size_t size = detail::BlockRun(masks.name);
    if (size == detail::kBlock) size = LineRunEnd(cursor.SourceView(), size, IsNameChar);
    token = {WordKeyword(cursor.SourceView(), size), static_cast<uint32_t>(size)};
  } else {
    token = ClassifySymbol(cursor.SourceView());
  }
  // Most names are no keyword: they skip the jump through the actions' table.
  if (token.keyword != Keyword::kNone &&
      ConvertKeyword(run, cursor, count, token, before, keyword_start))
    return;
  if (name)
    ConvertName(cursor, count, masks, str_names);
  else
    ConvertDefault(cursor, count);
}

/// True when nothing but the end-of-line marker, or nothing at all, is left.
bool LineDone(const LineCursor& cursor) {
  // One comparison for every token but the last.
  if (cursor.SourceSize() > 1) return false;
  return cursor.SourceEmpty() || *cursor.source == '\r';
}

}  // namespace

void ConvertLine(RunState& run) {
  StartStatement(run);
  LineCursor cursor = LineCursor::Load(run);
  // Taken once a line: a name's "$" becomes "_Str" in the C and Pascal forms.
  bool str_names = IsPascal(run) || IsC(run);
  TokenCount count = TokenCount::Load(run);
  while (!LineDone(cursor)) ConvertStep(run, cursor, count, str_names);
  cursor.Store(run);
  count.Store(run);
  if (IsBlank(run.WorkLine))
    EndSourceLine(run);
  else
    EndLastStatement(run);
}

}  // namespace morv
