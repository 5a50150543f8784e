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

}  // namespace
}  // namespace morv
