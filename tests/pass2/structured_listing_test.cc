// The /S listing: the shapes of flow that become blocks, those that keep
// their GOTOs, and the check that every one keeps the flow of its /B listing.
#include "pass2/structured_listing.h"

#include "flow/flow_check.h"
#include "pass2/flow_plan.h"
#include "test_support.h"

namespace morv {
namespace {

class StructuredListingTest : public TempDirTest {
 protected:
  /// The /S listing of `source` keeps the flow of its /B listing.
  void ExpectSameFlow(const std::vector<std::string>& source, const std::string& switches) {
    std::string outline, structured;
    RunText(Lines(source), {"PROG", "/B" + switches}, &outline);
    RunText(Lines(source), {"PROG", "/S" + switches}, &structured);
    flow_check::Verdict verdict = flow_check::CompareListings(outline, structured);
    EXPECT_TRUE(verdict.same) << verdict.reason << "\n" << structured;
  }
};

const std::vector<ListingCase> kShapes = {
    // a plain loop.
    {{"10 X=X+1", "20 PRINT X", "30 GOTO 10"},
     "/S",
     "        DO\r\n"
     "                X = X + 1\r\n"
     "\r\n"
     "                PRINT X\r\n"
     "\r\n"
     "        LOOP\r\n"
     "\r\n"},
    // a loop with its test at the top.
    {{"10 IF X>5 THEN 50", "20 X=X+1", "30 GOTO 10", "50 END"},
     "/S",
     "        DO UNTIL X > 5\r\n"
     "                X = X + 1\r\n"
     "\r\n"
     "        LOOP\r\n"
     "\r\n"
     "        END\r\n"
     "\r\n"
     "\r\n"},
    // a loop with its test at the bottom.
    {{"10 X=X+1", "20 IF X<5 THEN 10", "30 END"},
     "/S",
     "        DO\r\n"
     "                X = X + 1\r\n"
     "\r\n"
     "        LOOP WHILE X < 5\r\n"
     "\r\n"
     "        END\r\n"
     "\r\n"
     "\r\n"},
    // an exit from the middle.
    {{"10 INPUT A", "20 IF A=0 THEN 50", "30 PRINT A", "40 GOTO 10", "50 END"},
     "/S",
     "        DO\r\n"
     "                INPUT A\r\n"
     "\r\n"
     "                IF A = 0 THEN\r\n"
     "                        EXIT DO\r\n"
     "                    END IF\r\n"
     "\r\n"
     "                PRINT A\r\n"
     "\r\n"
     "        LOOP\r\n"
     "\r\n"
     "        END\r\n"
     "\r\n"
     "\r\n"},
    // nested loops.
    {{"10 I=0", "20 J=0", "30 J=J+1: IF J<3 THEN 30", "40 I=I+1: IF I<3 THEN 20", "50 END"},
     "/S",
     "        I = 0\r\n"
     "\r\n"
     "        DO\r\n"
     "                J = 0\r\n"
     "\r\n"
     "                DO\r\n"
     "                        J = J + 1\r\n"
     "                LOOP WHILE J < 3\r\n"
     "\r\n"
     "                I = I + 1\r\n"
     "        LOOP WHILE I < 3\r\n"
     "\r\n"
     "        END\r\n"
     "\r\n"
     "\r\n"},
    // a loop inside a FOR body.
    {{"10 FOR I=1 TO 3", "20 INPUT A: IF A<0 THEN 20", "30 NEXT I"},
     "/S",
     "        FOR I = 1 TO 3\r\n"
     "\r\n"
     "        DO\r\n"
     "                INPUT A\r\n"
     "        LOOP WHILE A < 0\r\n"
     "\r\n"
     "        NEXT I\r\n"
     "\r\n"},
    // a skip.
    {{"10 INPUT A", "20 IF A=0 THEN 40", "30 PRINT 100/A", "40 END"},
     "/S",
     "        INPUT A\r\n"
     "\r\n"
     "        IF A <> 0 THEN\r\n"
     "\r\n"
     "                PRINT 100 / A\r\n"
     "\r\n"
     "            END IF\r\n"
     "        END\r\n"
     "\r\n"
     "\r\n"},
    // a skip with an ELSE part.
    {{"10 INPUT A", "20 IF A<0 THEN 50", "30 PRINT \"PLUS\"", "40 GOTO 60", "50 PRINT \"MINUS\"",
      "60 END"},
     "/S",
     "        INPUT A\r\n"
     "\r\n"
     "        IF A >= 0 THEN\r\n"
     "\r\n"
     "                PRINT \"PLUS\"\r\n"
     "\r\n"
     "            ELSE\r\n"
     "                PRINT \"MINUS\"\r\n"
     "\r\n"
     "            END IF\r\n"
     "        END\r\n"
     "\r\n"
     "\r\n"},
    // ELSE parts that end in front of their line's closing GOTO, which
    // then ends the THEN part around them.
    {{"10 IF A=0 THEN 70", "20 IF B=1 THEN 50", "30 PRINT \"X\"", "40 GOTO 80", "50 PRINT \"Y\"",
      "60 GOTO 80", "70 PRINT \"Z\"", "80 END"},
     "/S",
     "        IF A <> 0 THEN\r\n"
     "\r\n"
     "                IF B <> 1 THEN\r\n"
     "\r\n"
     "                        PRINT \"X\"\r\n"
     "\r\n"
     "                    ELSE\r\n"
     "                        PRINT \"Y\"\r\n"
     "\r\n"
     "                    END IF\r\n"
     "            ELSE\r\n"
     "                PRINT \"Z\"\r\n"
     "\r\n"
     "            END IF\r\n"
     "        END\r\n"
     "\r\n"
     "\r\n"},
    {{"10 IF R<>H THEN 50", "20 IF S<>V THEN 40", "30 R=1:S=1:GOTO 60", "40 R=1:S=S+1:GOTO 60",
      "50 R=R+1", "60 PRINT R;S"},
     "/S",
     "        IF R = H THEN\r\n"
     "\r\n"
     "                IF S = V THEN\r\n"
     "\r\n"
     "                        R = 1\r\n"
     "                        S = 1\r\n"
     "\r\n"
     "                    ELSE\r\n"
     "                        R = 1\r\n"
     "                        S = S + 1\r\n"
     "                    END IF\r\n"
     "\r\n"
     "            ELSE\r\n"
     "                R = R + 1\r\n"
     "\r\n"
     "            END IF\r\n"
     "        PRINT R;S\r\n"
     "\r\n"},
    // an ELSE part that a jump enters past its line's GOTO: the GOTO stays
    // after the END IF, where the jump from below still finds its label.
    {{"10 IF A=0 THEN 40", "20 PRINT \"X\"", "30 GOTO 70", "40 PRINT \"Y\"", "50 GOTO 70",
      "60 PRINT \"W\"", "70 END", "80 GOTO 60"},
     "/S",
     "        IF A <> 0 THEN\r\n"
     "\r\n"
     "                PRINT \"X\"\r\n"
     "\r\n"
     "            ELSE\r\n"
     "                PRINT \"Y\"\r\n"
     "\r\n"
     "            END IF\r\n"
     "        GOTO L70\r\n"
     "\r\n"
     "L60     PRINT \"W\"\r\n"
     "\r\n"
     "L70     END\r\n"
     "\r\n"
     "\r\n"
     "        GOTO L60\r\n"
     "\r\n"},
    // a skip whose stretch a jump enters past a GOTO to the skip's line:
    // the block ends in front of that GOTO.
    {{"10 IF A=0 THEN 50", "20 PRINT \"X\": GOTO 50", "40 PRINT \"Y\"", "50 END", "60 GOTO 40"},
     "/S",
     "        IF A <> 0 THEN\r\n"
     "\r\n"
     "                PRINT \"X\"\r\n"
     "            END IF\r\n"
     "        GOTO L50\r\n"
     "\r\n"
     "L40     PRINT \"Y\"\r\n"
     "\r\n"
     "L50     END\r\n"
     "\r\n"
     "\r\n"
     "        GOTO L40\r\n"
     "\r\n"},
    // jumps into stretches from outside: kept.
    {{"10 INPUT A", "20 IF A=0 THEN 40", "30 PRINT \"A\"", "40 PRINT \"B\"", "50 IF A=1 THEN 30",
      "60 END"},
     "/S",
     "        INPUT A\r\n"
     "\r\n"
     "        IF A = 0 THEN\r\n"
     "                GOTO L40\r\n"
     "            END IF\r\n"
     "\r\n"
     "L30     PRINT \"A\"\r\n"
     "\r\n"
     "L40     PRINT \"B\"\r\n"
     "\r\n"
     "        IF A = 1 THEN\r\n"
     "                GOTO L30\r\n"
     "            END IF\r\n"
     "\r\n"
     "        END\r\n"
     "\r\n"
     "\r\n"},
    // GOTOs to missing lines: kept.
    {{"10 IF A THEN 99", "20 PRINT", "30 GOTO 98"},
     "/S",
     "        IF A THEN\r\n"
     "                GOTO L99\r\n"
     "            END IF\r\n"
     "\r\n"
     "        PRINT\r\n"
     "\r\n"
     "        GOTO L98\r\n"
     "\r\n"},
    // two IFs and two ELSEs on one line.
    {{"10 IF A THEN IF B THEN X=1 ELSE X=2 ELSE X=3"},
     "/S",
     "        IF A THEN\r\n"
     "                IF B THEN\r\n"
     "                        X = 1 \r\n"
     "                    ELSE\r\n"
     "                        X = 2 \r\n"
     "                    END IF\r\n"
     "            ELSE\r\n"
     "                X = 3\r\n"
     "            END IF\r\n"
     "\r\n"},
    // ON ... GOTO: kept, its labels too.
    {{"10 ON A GOTO 30,40", "20 GOTO 10", "30 PRINT \"C\"", "40 END"},
     "/S",
     "        DO\r\n"
     "                ON A GOTO L30,L40\r\n"
     "\r\n"
     "        LOOP\r\n"
     "\r\n"
     "L30     PRINT \"C\"\r\n"
     "\r\n"
     "L40     END\r\n"
     "\r\n"
     "\r\n"},
    // an IF that the scanner reads as a name.
    {{"10 IFA=4THEN10", "20 END"},
     "/S",
     "L10     IFA = 4 THEN\r\n"
     "                GOTO L10\r\n"
     "            END IF\r\n"
     "\r\n"
     "        END\r\n"
     "\r\n"
     "\r\n"},
    // an exit from an IF part that holds more.
    {{"10 INPUT A$", "20 IF A$=\"Q\" THEN PRINT \"BYE\": GOTO 40", "30 PRINT A$: GOTO 10",
      "40 END"},
     "/S",
     "        DO\r\n"
     "                INPUT A$\r\n"
     "\r\n"
     "                IF A$ = \"Q\" THEN\r\n"
     "                        PRINT \"BYE\"\r\n"
     "                        EXIT DO\r\n"
     "                    END IF\r\n"
     "\r\n"
     "                PRINT A$\r\n"
     "        LOOP\r\n"
     "\r\n"
     "        END\r\n"
     "\r\n"
     "\r\n"},
    // a compound condition negated.
    {{"10 IF A=1 AND B=2 THEN 30", "20 PRINT", "30 IF C THEN 50", "40 PRINT", "50 END"},
     "/S",
     "        IF NOT (A = 1 AND B = 2) THEN\r\n"
     "\r\n"
     "                PRINT\r\n"
     "\r\n"
     "            END IF\r\n"
     "        IF (C) = 0 THEN\r\n"
     "\r\n"
     "                PRINT\r\n"
     "\r\n"
     "            END IF\r\n"
     "        END\r\n"
     "\r\n"
     "\r\n"},
    // An exit from a FOR body to the line after its NEXT.
    {{"10 FOR I=1 TO 9: PRINT I: IF I=5 THEN 30", "20 PRINT \",\";: NEXT I", "30 END"},
     "/S",
     "        FOR I = 1 TO 9\r\n"
     "                PRINT I\r\n"
     "                IF I = 5 THEN\r\n"
     "                        EXIT FOR\r\n"
     "                    END IF\r\n"
     "\r\n"
     "                PRINT \",\";\r\n"
     "        NEXT I\r\n"
     "\r\n"
     "        END\r\n"
     "\r\n"
     "\r\n"},
    // A skip with an empty first part: the ELSE part is the IF's block, its
    // condition as written.
    {{"10 INPUT C", "20 IF C<4 THEN 40", "30 GOTO 60", "40 PRINT \"LOW\"", "50 C=0", "60 END"},
     "/S",
     "        INPUT C\r\n"
     "\r\n"
     "        IF C < 4 THEN\r\n"
     "\r\n"
     "                PRINT \"LOW\"\r\n"
     "\r\n"
     "                C = 0\r\n"
     "\r\n"
     "            END IF\r\n"
     "        END\r\n"
     "\r\n"
     "\r\n"},
    // A jump back from inside a loop body to its head (the loop is entered
    // in the middle, so no DO): a skip up to the GOTO that leads there too.
    {{"10 GOTO 30", "20 PRINT \"A\"", "30 INPUT B", "40 IF B=1 THEN 20", "50 B=B-1", "60 GOTO 20"},
     "/S",
     "        GOTO L30\r\n"
     "\r\n"
     "L20     PRINT \"A\"\r\n"
     "\r\n"
     "L30     INPUT B\r\n"
     "\r\n"
     "        IF B <> 1 THEN\r\n"
     "\r\n"
     "                B = B - 1\r\n"
     "\r\n"
     "            END IF\r\n"
     "        GOTO L20\r\n"
     "\r\n"},
    // An exit from a FOR body inside a loop to the line after the LOOP.
    {{"10 INPUT A", "20 FOR I=1 TO A: IF I=7 THEN 50", "30 PRINT I: NEXT I", "40 GOTO 10",
      "50 END"},
     "/S",
     "        DO\r\n"
     "                INPUT A\r\n"
     "\r\n"
     "                FOR I = 1 TO A\r\n"
     "                        IF I = 7 THEN\r\n"
     "                                EXIT DO\r\n"
     "                            END IF\r\n"
     "\r\n"
     "                        PRINT I\r\n"
     "                NEXT I\r\n"
     "\r\n"
     "        LOOP\r\n"
     "\r\n"
     "        END\r\n"
     "\r\n"
     "\r\n"},
};

TEST_F(StructuredListingTest, TurnsEachShapeOfFlowIntoItsBlocks) {
  CheckBodies(kShapes);
  for (const ListingCase& shape : kShapes) ExpectSameFlow(shape.source, "");
}

TEST_F(StructuredListingTest, IndentsWithTabsAndKeepsTheFlowThere) {
  CheckBodies({
      {{"10 X=X+1", "20 IF X<5 THEN 10", "30 GOTO 10"},
       "/ST",
       "\tDO\r\n"
       "\t\tDO\r\n"
       "\t\t\tX = X + 1\r\n"
       "\r\n"
       "\t\tLOOP WHILE X < 5\r\n"
       "\r\n"
       "\tLOOP\r\n"
       "\r\n"},
  });
  for (const ListingCase& shape : kShapes) ExpectSameFlow(shape.source, "T");
}

TEST_F(StructuredListingTest, KeepsTheLabelOnlyWhereAJumpStillLeads) {
  // The loop's head keeps its label for the GOSUB; the skip's target loses
  // its own.
  CheckBodies({
      {{"10 PRINT", "20 IF A THEN 40", "30 GOSUB 10", "40 GOTO 10"},
       "/S",
       "L10     DO\r\n"
       "                PRINT\r\n"
       "\r\n"
       "                IF (A) = 0 THEN\r\n"
       "\r\n"
       "                        GOSUB L10\r\n"
       "\r\n"
       "                    END IF\r\n"
       "        LOOP\r\n"
       "\r\n"},
  });
}

TEST_F(StructuredListingTest, LeavesTheFlowThatNoBlockHoldsAsTheOutlineHasIt) {
  const std::vector<std::vector<std::string>> kept = {
      // Line numbers out of order: the interpreter sorts them, the listing not.
      {"20 PRINT", "10 GOTO 20"},
      // A loop entered at its test, from before its head.
      {"10 GOTO 30", "20 PRINT", "30 IF A THEN 20"},
      // A loop that crosses a FOR body.
      {"10 FOR I=1 TO 3", "20 PRINT I", "30 NEXT I: IF A THEN 20"},
      // A FOR body with a NEXT of no name inside a WHILE body: no EXIT FOR.
      {"10 FOR I=1 TO 3: IF I=2 THEN 40", "20 WHILE A: NEXT", "30 WEND: NEXT I", "40 END"},
  };
  for (const auto& source : kept) {
    std::string outline = ConvertBody(Lines(source), "/B");
    std::string structured = ConvertBody(Lines(source), "/S");
    EXPECT_NE(std::string::npos, structured.find("GOTO")) << structured;
    ExpectSameFlow(source, "");
  }
}

TEST_F(StructuredListingTest, WritesTheOutlineWhereItsLinesReadTwoWays) {
  const std::vector<std::vector<std::string>> outlines = {
      // An ELSE of no IF.
      {"10 PRINT: GOTO 10", "20 ELSE PRINT"},
      // An IF inside another statement's text.
      {"10 X=1IF A THEN 10", "20 GOTO 10"},
      // A RETURN in an IF part whose blocks a WEND has dropped: the outline
      // writes an empty line after it, which reads as the line's end.
      {"10 IF A THEN WEND: RETURN: X=1", "20 GOTO 10"},
  };
  for (const auto& source : outlines) {
    EXPECT_EQ(ConvertBody(Lines(source), "/B"), ConvertBody(Lines(source), "/S"));
    ExpectSameFlow(source, "");
  }
}

TEST_F(StructuredListingTest, ReadsTheScratchFileWhateverLinesItsBlocksCut) {
  // An outline of several blocks of the scratch file's reader, lines of
  // many lengths: wherever a block ends, a source line's statements and
  // marks are read whole, and the listing is the one made in memory.
  std::vector<std::string> source;
  for (int n = 0; n < 3000; ++n) {
    std::string line = std::to_string(30 * n + 10), next = std::to_string(30 * n + 30);
    source.push_back(line + " IF A<" + std::to_string(n) + " THEN " + next);
    source.push_back(std::to_string(30 * n + 20) + " PRINT \"" + std::string(n % 61, '*') +
                     "\": GOSUB " + line);
    source.push_back(next + " IF B THEN " + line + " ELSE RETURN");
  }
  std::string in_memory;
  RunText(Lines(source), {"PROG", "/S"}, &in_memory);
  WriteFile("PROG.BAS", Lines(source));
  EXPECT_EQ(0, Run({"PROG", "/S"}).exit_code);
  std::string from_files = ReadFile("PROG.MRV");
  EXPECT_GT(from_files.size(), size_t{4} << 16);
  EXPECT_EQ(in_memory, from_files);
}

TEST_F(StructuredListingTest, WritesItsNoticeAndTheSameLabelSectionAsWithoutS) {
  const std::string source = Lines({"10 X=X+1", "20 IF X<5 THEN 10"});
  std::string header = Header(source, "/SL");
  EXPECT_NE(std::string::npos,
            header.find("\r\n\r\nStructured BASIC modifications\r\n"
                        "(GOTO loops and skips --converted to DO/LOOP and IF blocks)\r\n\r\n"))
      << header;
  std::string outline = Header(source, "/BL");
  EXPECT_EQ(outline.substr(outline.find("Source file:")),
            header.substr(header.find("Source file:")));
  EXPECT_NE(std::string::npos, header.find("L10     THEN 20"));
  EXPECT_EQ(ConvertBody(source, "/S"), ConvertBody(source, "/BS"));
}

// The plan alone, on a flow made by hand.
FlowItem Jump(FlowItem::Kind kind, int64_t line, int64_t target, std::string_view condition = "") {
  FlowItem item(kind);
  item.place = LineStart(line) + 1;
  item.target = target;
  item.last_in_line = item.first_in_line = true;
  item.set_text(condition);
  return item;
}

TEST(FlowPlanTest, TakesOnlyTheJumpsThatAWellNestedFlowAllows) {
  // 0: IF c THEN 2   1: ...   2: IF d THEN 0   3: GOTO 1
  FlowGraph graph;
  graph.lines = 4;
  graph.items = {Jump(FlowItem::kIfGoto, 0, 2, "C"), Jump(FlowItem::kIfGoto, 2, 0, "D"),
                 Jump(FlowItem::kGoto, 3, 1)};
  FlowPlan plan = PlanStructure(graph);
  // The loop 0..2 is entered at line 1 by the GOTO of line 3, which itself
  // would be a loop 1..3 entered at line 2 by the skip: all stay.
  EXPECT_EQ(std::vector<JumpPlan>(3, JumpPlan::kKeep), plan.jumps);

  graph.items.pop_back();
  plan = PlanStructure(graph);
  // Without it, the skip 0 -> 2 nests inside the loop 0..2.
  EXPECT_EQ((std::vector<JumpPlan>{JumpPlan::kSkip, JumpPlan::kLoopWhile}), plan.jumps);
  EXPECT_EQ(2u, plan.starts.size());

  // From inside the loop to the line after it: an exit; past that line the
  // skip would cross the loop, which is made first.
  graph.lines = 5;
  graph.items = {Jump(FlowItem::kIfGoto, 1, 3, "C"), Jump(FlowItem::kIfGoto, 2, 0, "D")};
  plan = PlanStructure(graph);
  EXPECT_EQ((std::vector<JumpPlan>{JumpPlan::kExitDo, JumpPlan::kLoopWhile}), plan.jumps);
  graph.items[0].target = 4;
  plan = PlanStructure(graph);
  EXPECT_EQ((std::vector<JumpPlan>{JumpPlan::kKeep, JumpPlan::kLoopWhile}), plan.jumps);

  graph.disorder = true;
  EXPECT_EQ(std::vector<JumpPlan>(2, JumpPlan::kKeep), PlanStructure(graph).jumps);
}

TEST(FlowPlanTest, KeepsEachItemsTextInPlaceWhileMoreAreKept) {
  // Texts of every size, one larger than a block of the store: each copy
  // stays where it was put, whole, however many come after it.
  FlowTexts texts;
  std::vector<std::string> wanted;
  std::vector<std::string_view> kept;
  for (size_t n = 0; n < 3000; ++n) {
    wanted.push_back(std::string(n == 1500 ? 40000 : n % 97, static_cast<char>('A' + n % 26)));
    kept.push_back(texts.Keep(wanted.back()));
  }
  for (size_t n = 0; n < wanted.size(); ++n) EXPECT_EQ(wanted[n], kept[n]) << n;
  FlowItem item(FlowItem::kNext);
  item.set_text(kept[3]);
  EXPECT_EQ("DDD", item.names());
  EXPECT_EQ("", item.condition());
}

TEST(FlowPlanTest, NegatesAConditionInItsAllowedForms) {
  const std::pair<const char*, const char*> cases[] = {
      {"A = 1", "A <> 1"},
      {"A$ <> \"=\"", "A$ = \"=\""},
      {"A < B + 1", "A >= B + 1"},
      {"A >= 1", "A < 1"},
      {"A > 1", "A <= 1"},
      {"A <= 1", "A > 1"},
      {"A = 1 OR NOT B < 2", "NOT (A = 1 OR NOT B < 2)"},
      {"A", "(A) = 0"},
      {"A AND 4", "(A AND 4) = 0"},
      {"(A = 1)", "((A = 1)) = 0"},
      {"A = B = C", "(A = B = C) = 0"},
  };
  for (const auto& [condition, negated] : cases) {
    EXPECT_EQ(negated, NegateCondition(condition));
    EXPECT_TRUE(flow_check::IsNegation(condition, negated)) << condition;
  }
}

}  // namespace
}  // namespace morv
