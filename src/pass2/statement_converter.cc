#include "pass2/statement_converter.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/failure.h"
#include "base/text_utils.h"
#include "pass2/dialect_forms.h"
#include "pass2/keyword_translation.h"
#include "pass2/second_pass_state.h"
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

int64_t& Count(SecondPass& pass) { return pass.TokenCounts[static_cast<size_t>(pass.ParenLevel)]; }

/// The token count at the parenthesis level, which nearly every token
/// changes: held in a local while a line is taken apart, like the cursor, so
/// that a character stored into WorkLine cannot make the compiler reload it.
/// Stored back before anything that reads it from the pass.
struct TokenCount {
  int64_t value;

  static TokenCount Load(SecondPass& pass) { return {Count(pass)}; }
  void Store(SecondPass& pass) const { Count(pass) = value; }
};

/// CountKeyword on the count held in a local.
void CountKeyword(SecondPass& pass, TokenCount& count, bool comment) {
  NoteCodeAfterComment(pass, comment);
  ++count.value;
}

/// The operators: each replaced by its form in the selected dialect. The
/// relational operators and "=" mark where a sign may follow. One function
/// an action, so that the jump on the action is the only choice made.
template <Action kAction>
void ConvertOperator(SecondPass& pass, LineCursor& cursor, TokenCount& count, TokenClass token,
                     const Test& test, char* before, char* keyword_start) {
  cursor.SkipKeyword(token.size);
  CountKeyword(pass, count, false);
  std::string_view text = test.text;
  if constexpr (kAction == Action::kRelational) {
    pass.OperatorMark = count.value;
    if (!HasForm(text)) text = Forms(pass.options).not_equal;
    // The first test of the order is the one that moved the blanks.
    if (token.keyword == Keyword::kNotEqual) keyword_start = before;
  } else if constexpr (kAction == Action::kEquals) {
    pass.OperatorMark = count.value;
    text = count.value == pass.AssignmentCount ? Forms(pass.options).assignment
                                               : Forms(pass.options).comparison;
  } else if constexpr (kAction == Action::kMinus) {
    text = count.value - 1 == pass.OperatorMark ? " -" : " - ";
  }
  cursor.ReplaceTakenKeyword(keyword_start, text);
}

void ConvertOpenParen(SecondPass& pass, LineCursor& cursor, TokenCount& count,
                      char* keyword_start) {
  --count.value;
  // Past the deepest level a parenthesis opens none; its own count is taken back.
  if (pass.ParenLevel < kParenLevels - 1) {
    count.Store(pass);
    ++pass.ParenLevel;
    ++count.value;
  }
  size_t size = cursor.WorkSize();
  char before = size >= 2 ? cursor.work[size - 2] : '\0';
  if (size < 2 || (before != ' ' && before != '(')) cursor.ReplaceTakenKeyword(keyword_start, " (");
}

void ConvertComment(SecondPass& pass) {
  pass.CodeAfterComment = false;
  if (pass.CommentRun == 0) pass.io.ResultFile.WriteLine("");
  ++pass.CommentRun;
  pass.WorkLine.resize(pass.KeywordStart);

  // The comment's text is taken where it stands in the line.
  std::string_view text = pass.Line.SourceLine.view();
  pass.Line.SourceLine.clear();
  size_t start = 0;
  while (start < text.size() && (text[start] == '\t' || text[start] == ' ' || text[start] == ':'))
    ++start;
  text.remove_prefix(start);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  text = TrimmedBlanks(text);
  if (IsBlank(text)) return;
  AppendText(pass, Forms(pass.options).comment_open);
  AppendText(pass, text);
  AppendText(pass, Forms(pass.options).comment_close);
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

void ConvertHex(SecondPass& pass) {
  const DialectForms& forms = Forms(pass.options);
  if (!HasForm(forms.hex_prefix)) return;
  ReplaceKeywordWithAffixes(pass, forms.hex_prefix, "");
  if (forms.hex_suffix.empty()) return;
  // The digits go over, so that the suffix can follow them.
  LineCursor cursor = LoadCursor(pass, 1);
  while (!cursor.SourceEmpty() && IsHexDigit(*cursor.source)) cursor.MoveChars(1);
  cursor.Append(forms.hex_suffix);
  StoreCursor(pass, cursor);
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
/// over as it stands but for its "$", which becomes `dollar_name` when the
/// dialect has that form.
void ConvertName(LineCursor& cursor, TokenCount& count, const detail::BlockMasks& masks,
                 std::string_view dollar_name) {
  ++count.value;
  size_t n = detail::BlockRun(masks.name_tail);
  // The name's digits follow its name characters: the run of both ends it.
  if (n == detail::kBlock) n = LineRunEnd(cursor.SourceView(), detail::kBlock, IsNameTailChar);
  if (!HasForm(dollar_name) ||
      (n < detail::kBlock ? (masks.dollar & ((1u << n) - 1)) == 0
                          : masks.dollar == 0 && std::memchr(cursor.source + detail::kBlock, '$',
                                                             n - detail::kBlock) == nullptr)) {
    cursor.MoveToken(n);
    return;
  }
  // Every "$" of the name.
  for (; n > 0; --n) {
    if (*cursor.source == '$') {
      cursor.Append(dollar_name);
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
/// the pass, with the cursor stored.
void Act(SecondPass& pass, const Test& test) {
  switch (test.action) {
    case Action::kSeparator:
      pass.WorkLine.resize(pass.KeywordStart);
      FlushStatement(pass);
      break;
    case Action::kLet:
      ++pass.AssignmentCount;
      break;
    case Action::kLset:
      if (Count(pass) == 1) pass.AssignmentCount = 3;
      break;
    case Action::kGoto:
      TranslateJump(pass, "GOTO");
      break;
    case Action::kGosub:
      TranslateJump(pass, "GOSUB");
      break;
    case Action::kThen:
      HandleThen(pass);
      break;
    case Action::kComment:
      ConvertComment(pass);
      break;
    case Action::kHex:
      ConvertHex(pass);
      break;
    case Action::kEnd:
      TranslateEnd(pass);
      break;
    case Action::kReturn:
      TranslateReturn(pass);
      break;
    case Action::kIf:
      TranslateIf(pass);
      break;
    case Action::kFor:
      TranslateFor(pass);
      break;
    case Action::kTo:
      TranslateTo(pass);
      break;
    case Action::kWhile:
      TranslateWhile(pass);
      break;
    case Action::kChr:
      TranslateChr(pass);
      break;
    case Action::kPrint:
      TranslatePrint(pass, false);
      break;
    case Action::kLprint:
      TranslatePrint(pass, true);
      break;
    case Action::kElse:
      TranslateElse(pass);
      break;
    case Action::kNext:
      TranslateBlockEnd(pass, 'F', "NEXT ");
      break;
    case Action::kWend:
      TranslateBlockEnd(pass, 'W', "WEND");
      break;
    default:
      break;
  }
}

/// The test of a token's keyword, if it has one and it applies; false when
/// the default rule takes the token. The tokens of expressions are converted
/// on the cursor alone; the other keywords store it, act on the pass and load
/// it again.
bool ConvertKeyword(SecondPass& pass, LineCursor& cursor, TokenCount& count, TokenClass token,
                    char* before, char* keyword_start) {
  const Test& test = kTests[static_cast<size_t>(token.keyword)];
  // The blanks are moved already: the keyword test proper is all that is left.
  switch (test.action) {
    case Action::kNone:
      return false;
    case Action::kOperator:
      ConvertOperator<Action::kOperator>(pass, cursor, count, token, test, before, keyword_start);
      return true;
    case Action::kRelational:
      ConvertOperator<Action::kRelational>(pass, cursor, count, token, test, before, keyword_start);
      return true;
    case Action::kEquals:
      ConvertOperator<Action::kEquals>(pass, cursor, count, token, test, before, keyword_start);
      return true;
    case Action::kMinus:
      ConvertOperator<Action::kMinus>(pass, cursor, count, token, test, before, keyword_start);
      return true;
    case Action::kStringLiteral:
      ConvertStringLiterals(cursor, IsPascal(pass));
      return true;
    case Action::kOpenParen:
      cursor.MoveKeyword(token.size);
      CountKeyword(pass, count, false);
      ConvertOpenParen(pass, cursor, count, keyword_start);
      return true;
    case Action::kCloseParen:
      cursor.MoveKeyword(token.size);
      CountKeyword(pass, count, false);
      if (pass.ParenLevel > 0) {
        count.Store(pass);
        --pass.ParenLevel;
        count = TokenCount::Load(pass);
      }
      return true;
    case Action::kEnd:
      // SYSTEM and END inside a block are names.
      if (!pass.BlockStack.empty()) return false;
      break;
    default:
      break;
  }
  cursor.MoveKeyword(token.size);
  CountKeyword(pass, count, test.action == Action::kComment);
  pass.KeywordStart = static_cast<size_t>(keyword_start - cursor.work);
  StoreCursor(pass, cursor);
  count.Store(pass);
  Act(pass, test);
  cursor = LoadCursor(pass);
  count = TokenCount::Load(pass);
  return true;
}

/// One token, on a line that is not done.
void ConvertStep(SecondPass& pass, LineCursor& cursor, TokenCount& count,
                 std::string_view dollar_name) {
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
      ConvertKeyword(pass, cursor, count, token, before, keyword_start))
    return;
  if (name)
    ConvertName(cursor, count, masks, dollar_name);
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

void ConvertLine(SecondPass& pass) {
  StartStatement(pass);
  LineCursor cursor = LoadCursor(pass);
  // Taken once a line.
  std::string_view dollar_name = Forms(pass.options).dollar_name;
  TokenCount count = TokenCount::Load(pass);
  while (!LineDone(cursor)) ConvertStep(pass, cursor, count, dollar_name);
  StoreCursor(pass, cursor);
  count.Store(pass);
  if (IsBlank(pass.WorkLine))
    EndSourceLine(pass);
  else
    EndLastStatement(pass);
}

}  // namespace morv
