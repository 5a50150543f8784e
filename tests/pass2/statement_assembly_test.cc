/*
 * Drives the functions that build one output statement and write it, setting the fields of the
 * second pass by hand instead of converting a program. A statement grows in WorkLine while its
 * closing text collects in LineSuffix; a flush joins the two, writes them and leaves the state
 * ready for the next statement. The comment run and the block marks decide which empty lines and
 * closing words go with it. The fixture writes to a real file that is read back, while the table
 * of last statements writes to a string and uses a new pass for each row.
 */
#include "pass2/statement_assembly.h"

#include <sstream>

#include "base/run_io.h"
#include "base/run_options.h"
#include "pass2/second_pass_state.h"
#include "test_support.h"

namespace morv {
namespace {

class AssemblyTest : public TempDirTest {
 protected:
  // Only io_ and pass_ need arguments. The order of the member declarations matters: console_ must
  // exist before io_, and both io_ and options_ before pass_.
  AssemblyTest() : io_(console_), pass_(io_, options_) {}
  // The base class is set up first, then OUT is created, so each test starts with an open and
  // empty result file.
  void SetUp() override {
    TempDirTest::SetUp();
    pass_.io.ResultFile.Create("OUT");
  }
  // Flushes but does not close, so a test may go on writing afterwards. The text returned is
  // everything written since SetUp, not just the last statement.
  std::string Written() {
    pass_.io.ResultFile.Flush();
    return ReadFile("OUT");
  }
  std::ostringstream console_;
  RunIO io_;
  RunOptions options_;
  SecondPass pass_;
};

// Each new suffix goes in front of those already waiting: ")" and then " do" give " do)". That way
// a construct opened inside another is closed before it.
TEST_F(AssemblyTest, LaterSuffixesCloseFirst) {
  pass_.WorkLine = "        X";
  // The work line is nine characters long, so the keyword starts at its very end and there is no
  // text to replace; only the affixes are added.
  pass_.KeywordStart = 9;
  ReplaceKeywordWithAffixes(pass_, {"(", ")"});
  pass_.KeywordStart = pass_.WorkLine.size();
  ReplaceKeywordWithAffixes(pass_, {"", " do"});
  pass_.Line.SourceLine.push_back('\r');
  FlushStatement(pass_);
  EXPECT_EQ("        X( do)\r\n", Written());
  // The flushed line leaves eight blanks behind, the indentation of the next statement.
  EXPECT_EQ("        ", pass_.WorkLine);
  EXPECT_EQ("", pass_.LineSuffix);
}

TEST_F(AssemblyTest, AWriteFormBecomesWriteLnWhenNoSemicolonEndsIt) {
  // The form says where its "Ln" goes; no other form has a place for it.
  const DialectForms& pascal = kDialectForms[kPascalDialect];
  for (const Affixes* form : {&pascal.print, &pascal.lprint}) {
    pass_.WorkLine = "        PRINT";
    pass_.KeywordStart = 8;
    ReplaceKeywordWithAffixes(pass_, *form);
    // The position is one more than the offset where "Ln" goes: eight blanks and the five letters
    // of "Write" make 13, stored as 14. This leaves 0 free to mean that the form has no such
    // place. Both forms begin with the same word, so the number holds for both.
    EXPECT_EQ(8u + 6u, pass_.WriteLnPosition);
    AppendText(pass_, "X");
    // Leaves just the end of the line in the source, whatever the previous round left there.
    pass_.Line.SourceLine.clear();
    pass_.Line.SourceLine.push_back('\r');
    FlushStatement(pass_);
  }
  pass_.WorkLine = "        PRINT";
  pass_.KeywordStart = 8;
  ReplaceKeywordWithAffixes(pass_, pascal.print_alone);
  // This statement is never flushed, so the file holds only the two lines from the loop.
  EXPECT_EQ(0u, pass_.WriteLnPosition);
  EXPECT_EQ("        WriteLn (X)\r\n        WriteLn (lpt, X)\r\n", Written());
}

TEST_F(AssemblyTest, BlankStatementsAreEmptyLinesOutsideACommentRun) {
  pass_.WorkLine = " \t ";
  FlushStatement(pass_);
  pass_.CommentRun = 1;
  pass_.WorkLine = "        ";
  FlushStatement(pass_);
  // The one line end comes from the first flush; the blank statement inside the comment run wrote
  // nothing.
  EXPECT_EQ("\r\n", Written());
}

TEST_F(AssemblyTest, ClosingACommentRunWritesAnEmptyLineFirst) {
  pass_.CommentRun = 3;
  pass_.CodeAfterComment = true;
  pass_.WorkLine = "        ";
  FlushStatement(pass_);
  // One line end closes the run. Since the run is then over, the blank statement itself counts as
  // an empty line and gives the second.
  EXPECT_EQ("\r\n\r\n", Written());
  EXPECT_EQ(0, pass_.CommentRun);
}

TEST_F(AssemblyTest, ReplaceKeywordNormalisesSpacesButKeepsTabs) {
  // The "=" is at offset 4. The blanks on both sides of it go, as do those at the head of the
  // source line, because the replacement brings its own; the tab at offset 1 stays.
  pass_.WorkLine = "A\t  =  ";
  pass_.KeywordStart = 4;
  for (char c : std::string("  B\r")) pass_.Line.SourceLine.push_back(c);
  ReplaceKeyword(pass_, " = ");
  EXPECT_EQ("A\t = ", pass_.WorkLine);
  EXPECT_EQ("B\r", std::string(pass_.Line.SourceLine.view()));
}

TEST(LastStatementTest, WritesTheStatementAndItsEmptyLineAsTheRulesSay) {
  struct Case {
    const char* name;
    std::string work;
    std::string suffix;
    size_t write_ln_position;
    int64_t comment_run;
    bool code_after_comment;
    // Outermost first: the last character is the innermost block. In "FI" the end of the line
    // closes the IF and leaves the FOR for a later NEXT; "_" is an IF still waiting for its THEN,
    // which is added before it closes.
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
    RunIO io(console);
    RunOptions options;
    SecondPass pass(io, options);
    io.ResultFile.CreateText(&text);
    pass.WorkLine = c.work;
    pass.LineSuffix = c.suffix;
    pass.WriteLnPosition = c.write_ln_position;
    pass.CommentRun = c.comment_run;
    pass.CodeAfterComment = c.code_after_comment;
    for (char mark : c.marks) pass.BlockStack.push_back(mark);
    pass.Line.SourceLine.push_back('\r');
    EndLastStatement(pass);
    io.ResultFile.Close();
    EXPECT_EQ(c.expected, text);
    EXPECT_EQ(c.marks_after, pass.BlockStack.size());
    // Unlike a flush between statements, the last one leaves no indentation behind, as no
    // statement follows on this line.
    EXPECT_EQ("", pass.WorkLine);
    EXPECT_EQ("", pass.LineSuffix);
  }
}

TEST(BlockMarksTest, TopIsTheInnermostMarkOrNul) {
  BlockMarks marks;
  EXPECT_EQ('\0', marks.top());
  marks.push_back('F');
  marks.push_back('_');
  EXPECT_EQ('_', marks.top());
  // Changes the innermost mark in place, so the depth stays at two and one pop uncovers the 'F'.
  marks.back() = 'I';
  EXPECT_EQ('I', marks.top());
  marks.pop_back();
  EXPECT_EQ('F', marks.top());
  marks.pop_back();
  EXPECT_EQ('\0', marks.top());
  // Fills the stack to its limit. Even places hold 'F', so the 'F' expected on top holds only
  // while kMaxBlockMarks is odd; an even limit would put 'W' there.
  for (size_t i = 0; i < kMaxBlockMarks; ++i) marks.push_back(i % 2 ? 'W' : 'F');
  EXPECT_EQ('F', marks.top());
  marks.clear();
  EXPECT_EQ('\0', marks.top());
  EXPECT_TRUE(marks.empty());
}

}  // namespace
}  // namespace morv
