// Blocks, jumps and the dialect forms of the structuring keywords.
#include "test_support.h"

namespace morv {
namespace {

using KeywordTest = TempDirTest;

// The three columns of a row are the source lines, the switches and the expected listing body.
// Without a switch the indentation alone shows where a branch ends; /B adds one END IF after the
// ELSE branch, and /P puts begin and end around both branches, with a semicolon only after the
// last end, since Pascal allows none before else.
TEST_F(KeywordTest, WritesIfThenElseInEachDialect) {
  // The blank before ELSE stays at the end of the first branch, hence "Y = 1 " with a trailing
  // blank in each dialect. In the /PT row every eight columns of indentation become one tab: the
  // 12 columns before begin turn into a tab and four blanks, the 16 before Y into two tabs.
  const std::vector<std::string> source = {"10 IF X>1 THEN Y=1 ELSE Y=2"};
  CheckBodies({
      {source, "",
       "        IF X > 1 THEN\r\n"
       "                Y = 1 \r\n"
       "            ELSE\r\n"
       "                Y = 2\r\n"
       "\r\n"},
      {source, "/B",
       "        IF X > 1 THEN\r\n"
       "                Y = 1 \r\n"
       "            ELSE\r\n"
       "                Y = 2\r\n"
       "            END IF\r\n"
       "\r\n"},
      {source, "/P",
       "        If X > 1 then\r\n"
       "            begin\r\n"
       "                Y := 1 \r\n"
       "            end\r\n"
       "        else\r\n"
       "            begin\r\n"
       "                Y := 2\r\n"
       "            end;\r\n"
       "\r\n"},
      {source, "/C",
       "        if (X > 1)  {\r\n"
       "                Y = 1 \r\n"
       "        else  {\r\n"
       "                Y = 2\r\n"
       "        }\r\n"
       "\r\n"},
      {source, "/PT",
       "\tIf X > 1 then\r\n"
       "\t    begin\r\n"
       "\t\tY := 1 \r\n"
       "\t    end\r\n"
       "\telse\r\n"
       "\t    begin\r\n"
       "\t\tY := 2\r\n"
       "\t    end;\r\n"
       "\r\n"},
  });
}

// A bare number after THEN or ELSE gets both the word GOTO and the letter L, while one after a
// written GOTO or GOSUB gets only the L. An IF that goes straight to GOTO or GOSUB is completed
// with its THEN, or in C with the brace.
TEST_F(KeywordTest, TurnsLineNumbersAfterThenAndElseIntoJumps) {
  // Keywords are matched in either case and written in the dialect's spelling, but names keep
  // theirs: "gosub" comes out as GOSUB beside a lower-case x and y. In the ON row each number of
  // the list gets its L, and the blanks between them stay as typed.
  CheckBodies({
      {{"10 IF A=B THEN 100"},
       "/C",
       "        if (A == B)  {\r\n"
       "                GOTO L100\r\n"
       "        }\r\n"
       "\r\n"},
      {{"10 IF A THEN 100 ELSE 200"},
       "/P",
       "        If A then\r\n"
       "            begin\r\n"
       "                GOTO L100 \r\n"
       "            end\r\n"
       "        else\r\n"
       "            begin\r\n"
       "                GOTO L200\r\n"
       "            end;\r\n"
       "\r\n"},
      {{"10 IF X GOTO 100"}, "", "        IF X THEN\r\n                GOTO L100\r\n\r\n"},
      {{"10 IF X GOTO 100"},
       "/B",
       "        IF X THEN\r\n                GOTO L100\r\n            END IF\r\n\r\n"},
      {{"10 if x gosub 100:y=1"},
       "/C",
       "        if (x)  {\r\n                GOSUB L100\r\n                y = 1\r\n        "
       "}\r\n\r\n"},
      {{"10 ON X GOSUB 100, 200,300"}, "", "        ON X GOSUB L100, L200,L300\r\n\r\n"},
      {{"10 GOTO"}, "", "        GOTO\r\n\r\n"},
  });
}

// IF blocks end with their source line, the innermost first, even when nothing follows THEN. In
// the nested row the IFs stand at columns 8 and 16 and the body at 24; the inner END IF then comes
// at 20 and the outer one at 12, each four columns right of its IF.
TEST_F(KeywordTest, OpensAndClosesIfBlocksPerLine) {
  // With no switch there is no closing text, so an empty THEN leaves nothing but the IF line. In
  // the FOR row the IF inside the loop still closes on its own line, because the FOR was opened
  // before it and stays open underneath.
  CheckBodies({
      {{"10 IF X THEN"}, "/B", "        IF X THEN\r\n            END IF\r\n\r\n"},
      {{"10 IF X THEN"},
       "/P",
       "        If X then\r\n            begin\r\n            end;\r\n\r\n"},
      {{"10 IF X THEN"}, "", "        IF X THEN\r\n\r\n"},
      {{"10 IF A THEN IF B THEN C=1"},
       "/B",
       "        IF A THEN\r\n"
       "                IF B THEN\r\n"
       "                        C = 1\r\n"
       "                    END IF\r\n"
       "            END IF\r\n"
       "\r\n"},
      // An IF that ends at a colon is completed when it is written.
      {{"10 IF X:Y=1"}, "/C", "        if (X)  {\r\n                Y = 1\r\n        }\r\n\r\n"},
      {{"10 FOR I=1 TO 2", "20 IF X THEN Y=1", "30 NEXT I"},
       "/B",
       "        FOR I = 1 TO 2\r\n"
       "\r\n"
       "                IF X THEN\r\n"
       "                        Y = 1\r\n"
       "                    END IF\r\n"
       "\r\n"
       "            NEXT I\r\n"
       "\r\n"},
      // The IF block around a FOR body closes only with the line of its NEXT.
      {{"10 IF X THEN FOR I=1 TO 2", "20 Y=1", "30 NEXT I"},
       "/C",
       "        if (X)  {\r\n"
       "                for (I = 1; to 2)\r\n"
       "\r\n"
       "                        Y = 1\r\n"
       "\r\n"
       "                    NEXT I\r\n"
       "        }\r\n"
       "\r\n"},
  });
}

// A loop body moves eight columns to the right, and the closing NEXT or WEND stands four columns
// right of its opening word. With /T that half step becomes a whole tab, so NEXT lines up with the
// body.
TEST_F(KeywordTest, IndentsLoopBodies) {
  // The step shows that "do" and the closing parenthesis are held back until the statement ends:
  // they follow "STEP 2", not the limit 10. A WHILE loop written on one line with colons is laid
  // out like one spread over three lines.
  const std::vector<std::string> loop = {"10 FOR I=1 TO 10 STEP 2", "20 S=S+I", "30 NEXT I"};
  CheckBodies({
      {loop, "",
       "        FOR I = 1 TO 10 STEP 2\r\n\r\n                S = S + I\r\n\r\n            NEXT "
       "I\r\n\r\n"},
      {loop, "/P",
       "        For I := 1 to 10 STEP 2 do\r\n\r\n                S := S + I\r\n\r\n"
       "            NEXT I\r\n\r\n"},
      {loop, "/C",
       "        for (I = 1; to 10 STEP 2)\r\n\r\n                S = S + I\r\n\r\n"
       "            NEXT I\r\n\r\n"},
      {loop, "/T", "\tFOR I = 1 TO 10 STEP 2\r\n\r\n\t\tS = S + I\r\n\r\n\t\tNEXT I\r\n\r\n"},
      {{"10 WHILE X<5:X=X+1:WEND"},
       "/P",
       "        While X < 5 do\r\n                X := X + 1\r\n            WEND\r\n\r\n"},
      {{"10 WHILE X<5:X=X+1:WEND"},
       "/C",
       "        while (X < 5)\r\n                X = X + 1\r\n            WEND\r\n\r\n"},
      {{"10 WHILE X<5:X=X+1:WEND"}, "/T", "\tWHILE X < 5\r\n\t\tX = X + 1\r\n\t\tWEND\r\n\r\n"},
      {{"10 FOR I=1 TO 3:NEXT"}, "", "        FOR I = 1 TO 3\r\n            NEXT \r\n\r\n"},
      // A FOR that is not the statement's first token opens nothing.
      {{"10 X=1 FOR I=1 TO 3", "20 Y=2"},
       "/P",
       "        X := 1 FOR I = 1 TO 3\r\n\r\n        Y := 2\r\n\r\n"},
  });
}

// A NEXT that meets an open WHILE does not search for its FOR. It is written at the depth of the
// WHILE body, column 24, and every open block is dropped, so the Y = 1 after it is back at column
// 8.
TEST_F(KeywordTest, RecoversFromUnbalancedBlocks) {
  // With nothing open, NEXT and WEND are plain statements at column 8. A stray ELSE still opens a
  // block: its body is indented and the end of the line closes it with END IF.
  CheckBodies({
      {{"10 FOR I=1 TO 3", "20 WHILE X", "30 NEXT I", "40 Y=1"},
       "",
       "        FOR I = 1 TO 3\r\n\r\n"
       "                WHILE X\r\n\r\n"
       "                        NEXT I\r\n\r\n"
       "        Y = 1\r\n\r\n"},
      {{"10 NEXT", "20 WEND", "30 ELSE X=1"},
       "/B",
       "        NEXT\r\n\r\n        WEND\r\n\r\n\r\n            ELSE\r\n                X = 1\r\n"
       "            END IF\r\n\r\n"},
  });
}

// A routine end outside all blocks is followed by two empty lines instead of one. Inside an IF or
// a FOR the second empty line is left out, since the routine goes on after the block.
TEST_F(KeywordTest, SetsOffTheEndsOfRoutines) {
  // In /B the place also chooses the word: RETURN becomes END SUB only outside a block, because an
  // END SUB within an IF would cut the routine short. /P and /C use one word, and /C writes the
  // same return in both places.
  CheckBodies({
      {{"10 RETURN"}, "", "        RETURN\r\n\r\n\r\n"},
      {{"10 RETURN"}, "/B", "        END SUB\r\n\r\n\r\n"},
      {{"10 RETURN"}, "/P", "        Exit\r\n\r\n\r\n"},
      {{"10 RETURN"}, "/C", "        return\r\n\r\n\r\n"},
      {{"10 IF X THEN RETURN"},
       "/B",
       "        IF X THEN\r\n                RETURN\r\n            END IF\r\n\r\n"},
      {{"10 IF X THEN RETURN"},
       "/C",
       "        if (X)  {\r\n                return\r\n        }\r\n\r\n"},
      {{"10 END"}, "", "        END\r\n\r\n\r\n"},
      {{"10 SYSTEM"}, "/P", "        SYSTEM\r\n\r\n\r\n"},
      {{"10 FOR I=1 TO 2", "20 END", "30 NEXT"},
       "",
       "        FOR I = 1 TO 2\r\n\r\n                END\r\n\r\n            NEXT \r\n\r\n"},
  });
}

}  // namespace
}  // namespace morv
