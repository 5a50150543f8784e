#include "scan/keyword_classifier.h"

#include "scan/scanner.h"
#include "test_support.h"

namespace morv {
namespace {

using KeywordMatchTest = SourceLineTest;

/// The class of the token at the front of `text`, which is not empty and
/// does not begin with a blank, as both passes take it: a word by its whole
/// run of name characters, anything else by the symbol classifier.
TokenClass ClassifyToken(std::string_view text) {
  if (IsNameChar(text[0])) {
    auto size = static_cast<uint32_t>(RunLength(text, 0, IsNameChar));
    return {WordKeyword(text, size), size};
  }
  return ClassifySymbol(text);
}

/// A keyword test as the converter makes it on its cursor: the blanks in
/// front are moved, then the token at the front is classified and, when it
/// is `wanted`, moved with the spaces and tabs after it.
bool TakeKeyword(LineCursor& cursor, Keyword wanted) {
  cursor.MoveBlanks();
  if (cursor.SourceEmpty()) return false;
  TokenClass token = ClassifyToken(cursor.SourceView());
  if (token.keyword != wanted) return false;
  cursor.MoveKeyword(token.size);
  return true;
}

TEST(KeywordClassifierTest, ClassifiesTheTokenAtTheFront) {
  struct Case {
    std::string text;
    Keyword keyword;
    uint32_t size;
  };
  // The last rows share a keyword's first letter or length, or both.
  const Case cases[] = {
      {"GOTO 100", Keyword::kGoto, 4},   {"goto100", Keyword::kGoto, 4},
      {"GoSuB", Keyword::kGosub, 5},     {"GOTOX", Keyword::kNone, 5},
      {"GOT", Keyword::kNone, 3},        {"CHR$(65)", Keyword::kChr, 4},
      {"chr$", Keyword::kChr, 4},        {"CHR$$", Keyword::kNone, 5},
      {"CHR", Keyword::kNone, 3},        {"END!", Keyword::kNone, 4},
      {"ELSE:", Keyword::kElse, 4},      {"TO-1", Keyword::kTo, 2},
      {"IF(X)", Keyword::kIf, 2},        {"LPRINT", Keyword::kLprint, 6},
      {"LPRINTS", Keyword::kNone, 7},    {"SYSTEM", Keyword::kSystem, 6},
      {"A1", Keyword::kNone, 1},         {"$", Keyword::kNone, 1},
      {"DIM", Keyword::kDim, 3},         {"<>", Keyword::kNotEqual, 2},
      {"<=", Keyword::kLessEqual, 2},    {"<X", Keyword::kLess, 1},
      {">=", Keyword::kGreaterEqual, 2}, {"><", Keyword::kGreater, 1},
      {"&hff", Keyword::kHex, 2},        {"&", Keyword::kNone, 0},
      {"&O7", Keyword::kNone, 0},        {"'REM", Keyword::kApostrophe, 1},
      {"\"A\"", Keyword::kQuote, 1},     {"1E5", Keyword::kNone, 0},
      {"\xc4X", Keyword::kNone, 0},      {"\r", Keyword::kNone, 0},
      {"THEM", Keyword::kNone, 4},       {"then", Keyword::kThen, 4},
      {"_END", Keyword::kNone, 4},       {"@IF", Keyword::kNone, 3},
      {"lprint", Keyword::kLprint, 6},   {"TOTAL", Keyword::kNone, 5},
      {"DATA 1", Keyword::kData, 4},     {"DATAS", Keyword::kNone, 5},
  };
  for (const Case& c : cases) {
    TokenClass token = ClassifyToken(c.text);
    EXPECT_EQ(c.keyword, token.keyword) << c.text;
    EXPECT_EQ(c.size, token.size) << c.text;
  }
}

TEST(KeywordClassifierTest, NamesTheKeywordOfAWholeWord) {
  struct Case {
    std::string text;
    size_t size;  // the word's run of name characters
    Keyword keyword;
  };
  const Case cases[] = {
      {"THEN 100", 4, Keyword::kThen}, {"then", 4, Keyword::kThen},
      {"THEM", 4, Keyword::kNone},     {"DIMS", 4, Keyword::kNone},
      {"REM", 3, Keyword::kRem},       {"ELSEIF", 6, Keyword::kNone},
      {"GOSUB1", 5, Keyword::kGosub},  {"TOTAL", 5, Keyword::kNone},
      {"LPRINTER", 8, Keyword::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(c.keyword, WordKeyword(c.text, c.size)) << c.text;
}

TEST(KeywordClassifierTest, TellsTheKeywordOfADataStatementFromANameThatBeginsLikeIt) {
  struct Case {
    std::string text;
    bool data;
  };
  const Case cases[] = {
      {"DATA 1,2", true}, {"data\r", true},    {"DATA", true},         {"DATA\"X\"", true},
      {"DATA1$", false},  {"DATA.INX", false}, {"DATA.BASE.%", false}, {"DATA$", false},
      {"DATAS", false},   {"DAT", false},      {"DIM", false},
  };
  for (const Case& c : cases) {
    auto size = RunLength(c.text, 0, IsNameChar);
    EXPECT_EQ(c.data, IsDataKeyword(c.text, size)) << c.text;
  }
}

TEST_F(KeywordMatchTest, MatchesKeywordsWithWordBoundaries) {
  struct Case {
    std::string source;
    std::string keyword;
    bool matches;
    std::string work;  // the text assembled afterwards
    std::string rest;  // SourceLine afterwards
  };
  const Case cases[] = {
      {"goto 100\r", "GOTO", true, "goto ", "100\r"},
      {"GOTO100\r", "GOTO", true, "GOTO", "100\r"},
      {"GOTOX\r", "GOTO", false, "", "GOTOX\r"},
      {"FORI=1TO9\r", "FOR", false, "", "FORI=1TO9\r"},
      {"REMARK\r", "REM", false, "", "REMARK\r"},
      {"=A\r", "=", true, "=", "A\r"},
      {":B\r", ":", true, ":", "B\r"},
      {"\t DIM A\r", "GOTO", false, "\t ", "DIM A\r"},
      {"END", "END", true, "END", ""},
      {"\r", "GOTO", false, "", "\r"},
      {"<> \t X\r", "<>", true, "<> \t ", "X\r"},
      {"\x01\x0b\x0cGOSUB\t\x01", "GOSUB", true, "\x01\x0b\x0cGOSUB\t", "\x01"},
      {"GO", "GOTO", false, "", "GO"},
  };
  for (const Case& c : cases) {
    SetSource(c.source);
    work_.clear();
    LineCursor cursor = Load();
    EXPECT_EQ(c.matches, TakeKeyword(cursor, ClassifyToken(c.keyword).keyword)) << c.source;
    Store(cursor);
    EXPECT_EQ(c.work, work_) << c.source;
    EXPECT_EQ(c.rest, Source()) << c.source;
  }
}

TEST_F(KeywordMatchTest, BlanksMovedByAFailedTestStayMoved) {
  work_ = "ab";
  SetSource("\t DIM A\r");
  LineCursor cursor = Load();
  EXPECT_FALSE(TakeKeyword(cursor, Keyword::kGoto));
  EXPECT_EQ(4u, cursor.WorkSize());
  EXPECT_TRUE(TakeKeyword(cursor, Keyword::kDim));
  Store(cursor);
  EXPECT_EQ("ab\t DIM ", work_);
  EXPECT_EQ("A\r", Source());
}

TEST(KeywordClassifierTest, ClassifiesEveryWordWhateverFollowsIt) {
  // What follows the word, so that it ends the text at every distance from
  // its end: the end-of-line marker alone, or more of the line.
  const std::string tails[] = {"", "\r", " \r", ":X\r", "(1)\r", " A=B+1\r"};
  for (const auto& [text, keyword] : detail::kWords) {
    std::string word(text);
    std::string lower = word;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    std::string longer = word + "X";
    std::string shorter = word.substr(0, word.size() - 1);
    for (const std::string& tail : tails) {
      SCOPED_TRACE(word + tail);
      EXPECT_EQ(keyword, ClassifyToken(word + tail).keyword);
      EXPECT_EQ(keyword, ClassifyToken(lower + tail).keyword);
      EXPECT_EQ(word.size(), ClassifyToken(word + tail).size);
      EXPECT_EQ(Keyword::kNone, ClassifyToken(longer + tail).keyword);
      EXPECT_NE(keyword, ClassifyToken(shorter + tail).keyword);
    }
  }
}

}  // namespace
}  // namespace morv
