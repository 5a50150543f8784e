#include "pass2/statement_assembly.h"

#include <sstream>

#include "base/run_state.h"
#include "test_support.h"

namespace morv {
namespace {

class AssemblyTest : public TempDirTest {
 protected:
  AssemblyTest() : run_(console_) {}
  void SetUp() override {
    TempDirTest::SetUp();
    run_.ResultFile.Create("OUT");
  }
  std::string Written() {
    run_.ResultFile.Flush();
    return ReadFile("OUT");
  }
  std::ostringstream console_;
  RunState run_;
};

TEST_F(AssemblyTest, LaterSuffixesCloseFirst) {
  run_.WorkLine = "        X";
  run_.KeywordStart = 9;
  ReplaceKeywordWithAffixes(run_, "(", ")");
  run_.KeywordStart = run_.WorkLine.size();
  ReplaceKeywordWithAffixes(run_, "", " do");
  run_.SourceLine.push_back('\r');
  FlushStatement(run_);
  EXPECT_EQ("        X( do)\r\n", Written());
  EXPECT_EQ("        ", run_.WorkLine);
  EXPECT_EQ("", run_.LineSuffix);
}

TEST_F(AssemblyTest, BlankStatementsAreEmptyLinesOutsideACommentRun) {
  run_.WorkLine = " \t ";
  FlushStatement(run_);
  run_.CommentRun = 1;
  run_.WorkLine = "        ";
  FlushStatement(run_);
  EXPECT_EQ("\r\n", Written());
}

TEST_F(AssemblyTest, ClosingACommentRunWritesAnEmptyLineFirst) {
  run_.CommentRun = 3;
  run_.CodeAfterComment = true;
  run_.WorkLine = "        ";
  FlushStatement(run_);
  EXPECT_EQ("\r\n\r\n", Written());
  EXPECT_EQ(0, run_.CommentRun);
}

TEST_F(AssemblyTest, ReplaceKeywordNormalisesSpacesButKeepsTabs) {
  run_.WorkLine = "A\t  =  ";
  run_.KeywordStart = 4;
  for (char c : std::string("  B\r")) run_.SourceLine.push_back(c);
  ReplaceKeyword(run_, " = ");
  EXPECT_EQ("A\t = ", run_.WorkLine);
  EXPECT_EQ("B\r", std::string(run_.SourceLine.view()));
}

TEST(LastStatementTest, WritesTheStatementAndItsEmptyLineAsTheRulesSay) {
  struct Case {
    const char* name;
    std::string work;
    std::string suffix;
    size_t write_ln_position;
    int64_t comment_run;
    bool code_after_comment;
    std::string marks;
    std::string expected;
    size_t marks_after;
  };
  const Case cases[] = {
      {"plain", "        X = 1\r", "", 0, 0, false, "", "        X = 1\r\n\r\n", 0},
      {"in a FOR body", "                X = 1", "", 0, 0, false, "F",
       "                X = 1\r\n\r\n", 1},
      {"with a suffix", "        For I = 1 to 9", " do", 0, 0, false, "",
       "        For I = 1 to 9 do\r\n\r\n", 0},
      {"blank once the marker goes", "        \r", "", 0, 0, false, "", "\r\n\r\n", 0},
      {"code ends a comment run", "        X = 1", "", 0, 2, true, "", "\r\n        X = 1\r\n\r\n",
       0},
      {"inside a comment run", "        X = 1", "", 0, 2, false, "", "        X = 1\r\n", 0},
      {"an IF without THEN", "        IF X\r", "", 0, 0, false, "_", "        IF X THEN\r\n\r\n",
       0},
      {"an IF block open", "                X = 1", "", 0, 0, false, "FI",
       "                X = 1\r\n\r\n", 1},
      {"a Write", "        Write ('A'", ")", 14, 0, false, "", "        WriteLn ('A')\r\n\r\n", 0},
      {"a Write that ends in a semicolon", "        Write ('A';", ")", 14, 0, false, "",
       "        Write ('A')\r\n\r\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;  // outlives the run, whose result file writes to it
    std::ostringstream console;
    RunState run(console);
    run.ResultFile.CreateText(&text);
    run.WorkLine = c.work;
    run.LineSuffix = c.suffix;
    run.WriteLnPosition = c.write_ln_position;
    run.CommentRun = c.comment_run;
    run.CodeAfterComment = c.code_after_comment;
    for (char mark : c.marks) run.BlockStack.push_back(mark);
    run.SourceLine.push_back('\r');
    EndLastStatement(run);
    run.ResultFile.Close();
    EXPECT_EQ(c.expected, text);
    EXPECT_EQ(c.marks_after, run.BlockStack.size());
    EXPECT_EQ("", run.WorkLine);
    EXPECT_EQ("", run.LineSuffix);
  }
}

TEST(BlockMarksTest, TopIsTheInnermostMarkOrNul) {
  BlockMarks marks;
  EXPECT_EQ('\0', marks.top());
  marks.push_back('F');
  marks.push_back('_');
  EXPECT_EQ('_', marks.top());
  marks.back() = 'I';
  EXPECT_EQ('I', marks.top());
  marks.pop_back();
  EXPECT_EQ('F', marks.top());
  marks.pop_back();
  EXPECT_EQ('\0', marks.top());
  for (size_t i = 0; i < kMaxBlockMarks; ++i) marks.push_back(i % 2 ? 'W' : 'F');
  EXPECT_EQ('F', marks.top());
  marks.clear();
  EXPECT_EQ('\0', marks.top());
  EXPECT_TRUE(marks.empty());
}

}  // namespace
}  // namespace morv
