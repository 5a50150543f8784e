#include "scan/scanner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "driver/failure.h"
#include "driver/run_state.h"

namespace morv {
namespace {

class ScannerTest : public ::testing::Test {
 protected:
  ScannerTest() : run_(console_) {}
  void SetSource(const std::string& text) {
    run_.SourceLine.clear();
    for (char c : text) run_.SourceLine.push_back(c);
  }
  std::string Source() const { return std::string(run_.SourceLine.view()); }

  std::ostringstream console_;
  RunState run_;
};

TEST_F(ScannerTest, MatchesKeywordsWithWordBoundaries) {
  struct Case {
    std::string source;
    std::string keyword;
    bool matches;
    std::string work;  // WorkLine afterwards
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
    run_.WorkLine.clear();
    run_.TokenCounts[0] = 0;
    EXPECT_EQ(c.matches, MatchKeyword(run_, c.keyword)) << c.source;
    EXPECT_EQ(c.work, run_.WorkLine) << c.source;
    EXPECT_EQ(c.rest, Source()) << c.source;
    EXPECT_EQ(c.matches ? 1 : 0, run_.TokenCounts[0]) << c.source;
  }
}

TEST_F(ScannerTest, KeywordStartIncludesBlanksMovedByAFailedTest) {
  run_.WorkLine = "ab";
  SetSource("\t DIM A\r");
  EXPECT_FALSE(MatchKeyword(run_, "GOTO"));
  EXPECT_EQ(2u, run_.KeywordStart);
  EXPECT_TRUE(MatchKeyword(run_, "DIM"));
  EXPECT_EQ(4u, run_.KeywordStart);
  EXPECT_EQ("ab\t DIM ", run_.WorkLine);
}

TEST_F(ScannerTest, CountsTokensPerParenthesisLevel) {
  run_.ParenLevel = 3;
  SetSource("REM : = X\r");
  EXPECT_TRUE(MatchKeyword(run_, "REM"));
  EXPECT_TRUE(MatchKeyword(run_, ":"));
  EXPECT_TRUE(MatchKeyword(run_, "="));
  EXPECT_EQ(3, run_.TokenCounts[3]);
  EXPECT_EQ(0, run_.TokenCounts[0]);
}

TEST_F(ScannerTest, OnlyCodeKeywordsEndACommentRun) {
  run_.CommentRun = 2;
  SetSource("REM ' :\r");
  EXPECT_TRUE(MatchKeyword(run_, "REM"));
  EXPECT_TRUE(MatchKeyword(run_, "'"));
  EXPECT_FALSE(run_.CodeAfterComment);
  EXPECT_TRUE(MatchKeyword(run_, ":"));
  EXPECT_TRUE(run_.CodeAfterComment);
}

TEST_F(ScannerTest, MovingTheMarkerMakesItVanish) {
  run_.WorkLine = "X";
  SetSource("\r");
  MoveChar(run_);
  EXPECT_EQ("X", run_.WorkLine);
  EXPECT_TRUE(run_.SourceLine.empty());
  EXPECT_THROW(MoveChar(run_), RunEnded);
  EXPECT_EQ(" Insufficient line length: X\n\n", console_.str());
}

}  // namespace
}  // namespace morv
