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

/// An operator, dropped from the source with the spaces after it and
/// counted: `text`, its form, takes its place and that of the spaces before
/// it.
[[gnu::always_inline]] inline void ConvertOperator(SecondPass& pass, LineCursor& cursor,
                                                   TokenCount& count, TokenClass token,
                                                   char* keyword_start, std::string_view text) {
  cursor.SkipKeyword(token.size);
  CountKeyword(pass, count, false);
  cursor.ReplaceTakenKeyword(keyword_start, text);
}

/// A relational operator, after which a sign may follow. The blanks before
/// "<>" go with it: the first test of the order is the one that moved them.
[[gnu::always_inline]] inline void ConvertRelational(SecondPass& pass, LineCursor& cursor,
                                                     TokenCount& count, TokenClass token,
                                                     char* before, char* keyword_start,
                                                     std::string_view text) {
  cursor.SkipKeyword(token.size);
  CountKeyword(pass, count, false);
  pass.OperatorMark = count.value;
  if (token.keyword == Keyword::kNotEqual) keyword_start = before;
  cursor.ReplaceTakenKeyword(keyword_start, text);
}

/// "=": an assignment's at the statement's assignment count, else a
/// comparison's, in `forms`; a sign may follow.
[[gnu::always_inline]] inline void ConvertEquals(SecondPass& pass, LineCursor& cursor,
                                                 TokenCount& count, TokenClass token,
                                                 char* keyword_start, const DialectForms& forms) {
  cursor.SkipKeyword(token.size);
  CountKeyword(pass, count, false);
  pass.OperatorMark = count.value;
  cursor.ReplaceTakenKeyword(
      keyword_start, count.value == pass.AssignmentCount ? forms.assignment : forms.comparison);
}

/// "-": a sign right after a relational operator or "=", else a subtraction.
[[gnu::always_inline]] inline void ConvertMinus(SecondPass& pass, LineCursor& cursor,
                                                TokenCount& count, TokenClass token,
                                                char* keyword_start) {
  cursor.SkipKeyword(token.size);
  CountKeyword(pass, count, false);
  cursor.ReplaceTakenKeyword(keyword_start, count.value - 1 == pass.OperatorMark ? " -" : " - ");
}

[[gnu::always_inline]] inline void ConvertCloseParen(SecondPass& pass, LineCursor& cursor,
                                                     TokenCount& count, TokenClass token) {
  cursor.MoveKeyword(token.size);
  CountKeyword(pass, count, false);
  if (pass.ParenLevel > 0) {
    count.Store(pass);
    --pass.ParenLevel;
    count = TokenCount::Load(pass);
  }
}

[[gnu::always_inline]] inline void ConvertOpenParen(SecondPass& pass, LineCursor& cursor,
                                                    TokenCount& count, TokenClass token,
                                                    char* keyword_start) {
  cursor.MoveKeyword(token.size);
  CountKeyword(pass, count, false);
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

/// String literals, one after another: in the dialect's quotes when it has
/// them, an apostrophe inside one in the dialect's form, else as they stand.
[[gnu::always_inline]] inline void ConvertStringLiterals(LineCursor& cursor,
                                                         const DialectForms& forms) {
  const bool quoted = HasForm(forms.string_quote);
  while (!cursor.SourceEmpty() && *cursor.source == '"') {
    if (quoted)
      AppendQuote(cursor, forms.string_quote);
    else
      cursor.MoveChars(1);
    while (!cursor.SourceEmpty() && *cursor.source != '"') {
      if (quoted && *cursor.source == '\'') {
        AppendQuote(cursor, forms.apostrophe_inside);
        continue;
      }
      // The dialect is tested once a run, not once a character.
      size_t n = quoted ? cursor.Run([](char d) { return d != '"' && d != '\''; })
                        : cursor.Run([](char d) { return d != '"'; });
      cursor.MoveChars(n);
    }
    // A literal left open at the end of the line is closed in the dialect's quotes.
    if (quoted)
      AppendQuote(cursor, forms.string_quote);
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
  ReplaceKeywordWithAffixes(pass, {forms.hex_prefix});
  if (forms.hex_suffix.empty()) return;
  // The digits go over, so that the suffix can follow them.
  LineCursor cursor = LoadCursor(pass, 1);
  while (!cursor.SourceEmpty() && IsHexDigit(*cursor.source)) cursor.MoveChars(1);
  cursor.Append(forms.hex_suffix);
  StoreCursor(pass, cursor);
}

/// A number (its digits, point and exponent), taken over as it stands.
[[gnu::always_inline]] inline void ConvertNumber(LineCursor& cursor, TokenCount& count) {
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
[[gnu::always_inline]] inline void ConvertName(LineCursor& cursor, TokenCount& count,
                                               const detail::BlockMasks& masks,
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
[[gnu::always_inline]] inline void ConvertDefault(LineCursor& cursor, TokenCount& count) {
  ++count.value;
  cursor.MoveChars(1);
  size_t spaces = cursor.Run([](char d) { return d == ' '; });
  if (spaces > 0) cursor.MoveChars(spaces);
}

/// ":" ends the statement.
void EndStatement(SecondPass& pass) {
  pass.WorkLine.resize(pass.KeywordStart);
  FlushStatement(pass);
  MarkStatementFront(pass);
}

/// LET and DEF: the "=" of the statement comes a token later.
void TranslateLet(SecondPass& pass) { ++pass.AssignmentCount; }

/// LSET first in a statement: its "=" comes a token later.
void TranslateLset(SecondPass& pass) {
  if (Count(pass) == 1) pass.AssignmentCount = 3;
}

/// What the converter reads: statements, or the items of a DATA statement,
/// which are the program's data.
enum class Reading : bool { kStatements, kDataItems };

void ConvertDataItems(SecondPass& pass);

/// Whether DATA at the front, which `token` classifies and `before` the
/// blanks in front of it, begins a DATA statement: it is the first word of a
/// statement that began where one can (MarkStatementFront), and no digit or
/// point makes it the front of a name.
bool StartsDataStatement(const SecondPass& pass, const LineCursor& cursor, const TokenCount& count,
                         TokenClass token, const char* before) {
  return count.value == 0 && static_cast<size_t>(before - cursor.work) == pass.StatementFront &&
         IsDataKeyword(cursor.SourceView(), token.size);
}

/// The token's keyword to the handler that owns its construct; false when
/// the default rule takes the token (a word without a handler here, DIM,
/// DATA that begins no DATA statement, and SYSTEM and END inside a block).
/// The blanks in front are moved already. The tokens of expressions are
/// converted on the cursor alone; for the other keywords the keyword is
/// moved and counted, the cursor and the count are stored, the handler
/// works on the pass, and both are loaded again. Inline in the line's loop,
/// which keeps the cursor in registers. A DATA statement's items bring only
/// the tokens of expressions here, whose operators keep no dialect's form.
template <Reading kReading>
[[gnu::always_inline]] inline bool ConvertKeyword(SecondPass& pass, LineCursor& cursor,
                                                  TokenCount& count, TokenClass token, char* before,
                                                  char* keyword_start) {
  const DialectForms& forms =
      kReading == Reading::kStatements ? Forms(pass.options) : DataItemForms(pass.options);
  void (*handler)(SecondPass&) = nullptr;
  bool ends_no_comment_run = false;
  switch (token.keyword) {
    case Keyword::kTimes:
      ConvertOperator(pass, cursor, count, token, keyword_start, " * ");
      return true;
    case Keyword::kDivide:
      ConvertOperator(pass, cursor, count, token, keyword_start, " / ");
      return true;
    case Keyword::kPlus:
      ConvertOperator(pass, cursor, count, token, keyword_start, " + ");
      return true;
    case Keyword::kComma:
      ConvertOperator(pass, cursor, count, token, keyword_start, ", ");
      return true;
    case Keyword::kMod:
      ConvertOperator(pass, cursor, count, token, keyword_start, " MOD ");
      return true;
    case Keyword::kNotEqual:
      ConvertRelational(pass, cursor, count, token, before, keyword_start, forms.not_equal);
      return true;
    case Keyword::kLessEqual:
      ConvertRelational(pass, cursor, count, token, before, keyword_start, " <= ");
      return true;
    case Keyword::kGreaterEqual:
      ConvertRelational(pass, cursor, count, token, before, keyword_start, " >= ");
      return true;
    case Keyword::kLess:
      ConvertRelational(pass, cursor, count, token, before, keyword_start, " < ");
      return true;
    case Keyword::kGreater:
      ConvertRelational(pass, cursor, count, token, before, keyword_start, " > ");
      return true;
    case Keyword::kEquals:
      ConvertEquals(pass, cursor, count, token, keyword_start, forms);
      return true;
    case Keyword::kMinus:
      ConvertMinus(pass, cursor, count, token, keyword_start);
      return true;
    case Keyword::kQuote:
      ConvertStringLiterals(cursor, forms);
      return true;
    case Keyword::kOpenParen:
      ConvertOpenParen(pass, cursor, count, token, keyword_start);
      return true;
    case Keyword::kCloseParen:
      ConvertCloseParen(pass, cursor, count, token);
      return true;
    case Keyword::kColon:
      handler = EndStatement;
      break;
    case Keyword::kLet:
    case Keyword::kDef:
      handler = TranslateLet;
      break;
    case Keyword::kLset:
      handler = TranslateLset;
      break;
    case Keyword::kGoto:
      handler = [](SecondPass& p) { TranslateJump(p, "GOTO"); };
      break;
    case Keyword::kGosub:
      handler = [](SecondPass& p) { TranslateJump(p, "GOSUB"); };
      break;
    case Keyword::kThen:
      handler = HandleThen;
      break;
    case Keyword::kRem:
    case Keyword::kApostrophe:
      handler = ConvertComment;
      ends_no_comment_run = true;
      break;
    case Keyword::kHex:
      handler = ConvertHex;
      break;
    case Keyword::kSystem:
    case Keyword::kEnd:
      // SYSTEM and END inside a block are names.
      if (!pass.BlockStack.empty()) return false;
      handler = TranslateEnd;
      break;
    case Keyword::kReturn:
      handler = TranslateReturn;
      break;
    case Keyword::kIf:
      handler = TranslateIf;
      break;
    case Keyword::kFor:
      handler = TranslateFor;
      break;
    case Keyword::kTo:
      handler = TranslateTo;
      break;
    case Keyword::kWhile:
      handler = TranslateWhile;
      break;
    case Keyword::kChr:
      handler = TranslateChr;
      break;
    case Keyword::kPrint:
      handler = [](SecondPass& p) { TranslatePrint(p, false); };
      break;
    case Keyword::kLprint:
      handler = [](SecondPass& p) { TranslatePrint(p, true); };
      break;
    case Keyword::kElse:
      handler = TranslateElse;
      break;
    case Keyword::kNext:
      handler = [](SecondPass& p) { TranslateBlockEnd(p, 'F', "NEXT "); };
      break;
    case Keyword::kWend:
      handler = [](SecondPass& p) { TranslateBlockEnd(p, 'W', "WEND"); };
      break;
    case Keyword::kData:
      if (kReading == Reading::kDataItems ||
          !StartsDataStatement(pass, cursor, count, token, before))
        return false;
      handler = ConvertDataItems;
      // Like a name, DATA ends no run of comments.
      ends_no_comment_run = true;
      break;
    case Keyword::kNone:
    case Keyword::kDim:
      return false;
  }
  cursor.MoveKeyword(token.size);
  CountKeyword(pass, count, ends_no_comment_run);
  pass.KeywordStart = static_cast<size_t>(keyword_start - cursor.work);
  StoreCursor(pass, cursor);
  count.Store(pass);
  handler(pass);
  cursor = LoadCursor(pass);
  count = TokenCount::Load(pass);
  return true;
}

/// One token, on a line that is not done; among a DATA statement's items,
/// up to the ":" that ends them, which it leaves to the statement.
template <Reading kReading>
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
    // Every word of the data is a name.
    Keyword keyword =
        kReading == Reading::kStatements ? WordKeyword(cursor.SourceView(), size) : Keyword::kNone;
    token = {keyword, static_cast<uint32_t>(size)};
  } else {
    token = ClassifySymbol(cursor.SourceView());
    if constexpr (kReading == Reading::kDataItems) {
      if (token.keyword == Keyword::kColon) return;
      // An apostrophe and "&H" are characters of the data.
      if (token.keyword == Keyword::kApostrophe || token.keyword == Keyword::kHex) token = {};
    }
  }
  // Most names are no keyword: they skip the jump to the keyword's handler.
  if (token.keyword != Keyword::kNone &&
      ConvertKeyword<kReading>(pass, cursor, count, token, before, keyword_start))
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

/// The items of a DATA statement, after its keyword, up to the ":" that
/// ends them or the line's end, as ConvertStep reads data: on a cursor and
/// a count of its own, like the line's loop.
void ConvertDataItems(SecondPass& pass) {
  LineCursor cursor = LoadCursor(pass);
  TokenCount count = TokenCount::Load(pass);
  std::string_view dollar_name = Forms(pass.options).dollar_name;
  while (!LineDone(cursor) && *cursor.source != ':')
    ConvertStep<Reading::kDataItems>(pass, cursor, count, dollar_name);
  StoreCursor(pass, cursor);
  count.Store(pass);
}

}  // namespace

void ConvertLine(SecondPass& pass) {
  StartStatement(pass);
  MarkStatementFront(pass);
  LineCursor cursor = LoadCursor(pass);
  // Taken once a line.
  std::string_view dollar_name = Forms(pass.options).dollar_name;
  TokenCount count = TokenCount::Load(pass);
  while (!LineDone(cursor)) ConvertStep<Reading::kStatements>(pass, cursor, count, dollar_name);
  StoreCursor(pass, cursor);
  count.Store(pass);
  if (IsBlank(pass.WorkLine))
    EndSourceLine(pass);
  else
    EndLastStatement(pass);
}

}  // namespace morv
