// Labels, indentation and the frame of the listing.
#include "test_support.h"

namespace morv {
namespace {

using SecondPassTest = TempDirTest;

TEST_F(SecondPassTest, TracedLineComesOutAsDescribed) {
  WriteFile("PROG.BAS", "20 X=X+1:IF X<10 THEN 20\r\n");
  RunResult result = Run({"PROG", "/P"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ(HeaderPreamble("/P") +
                "Variables:\r\n"
                "        X\r\n"
                "\r\n"
                "\r\n"
                "\r\n"
                "Start:\r\n"
                "L20     X := X + 1\r\n"
                "        If X < 10 then\r\n"
                "            begin\r\n"
                "                GOTO L20\r\n"
                "            end;\r\n"
                "\r\n",
            ReadFile("PROG.MRV"));
}

TEST_F(SecondPassTest, LabelsReferencedLinesOnly) {
  CheckBodies({
      {{"10 GOTO 20", "20"}, "", "        GOTO L20\r\n\r\nL20     \r\n\r\n"},
      {{"10 GOTO 20", "20"}, "/T", "\tGOTO L20\r\n\r\nL20\t\r\n\r\n"},
      {{"10", "20 X=1"}, "", "\r\n        X = 1\r\n\r\n"},
      {{"10 GOTO 020", "20 X=1"}, "", "        GOTO L020\r\n\r\n        X = 1\r\n\r\n"},
      {{"10 GOTO 1234567", "1234567 X=1"},
       "",
       "        GOTO L1234567\r\n\r\nL1234567X = 1\r\n\r\n"},
      {{"10 GOTO 123456789", "123456789 X=1"},
       "",
       "        GOTO L123456789\r\n\r\nL1234567X = 1\r\n\r\n"},
      {{"10 GOSUB 100", "100 X=1"}, "/T", "\tGOSUB L100\r\n\r\nL100\tX = 1\r\n\r\n"},
      // A tab after the label cuts none of it.
      {{"10 GOTO 123456789", "123456789 X=1"},
       "/T",
       "\tGOTO L123456789\r\n\r\nL123456789\tX = 1\r\n\r\n"},
      // A GOTO without digits refers to the empty number: every line without
      // a number is labelled "L".
      {{"10 GOTO", " X=1"}, "", "        GOTO\r\n\r\nL       X = 1\r\n\r\n"},
      // A label ends the indentation of the blocks open before it.
      {{"10 FOR I=1 TO 2", "20 X=1", "30 Y=2", "40 NEXT I", "50 GOTO 30"},
       "",
       "        FOR I = 1 TO 2\r\n\r\n"
       "                X = 1\r\n\r\n"
       "L30     Y = 2\r\n\r\n"
       "        NEXT I\r\n\r\n"
       "        GOTO L30\r\n\r\n"},
  });
}

TEST_F(SecondPassTest, ListingHasNoEmptyLineAfterTheLastSourceLine) {
  EXPECT_EQ("        A = 1\r\n\r\n        B = 2\r\n\r\n", ConvertBody("10 A=1\r\n20 B=2"));
  EXPECT_EQ("        A = 1\r\n\r\n", ConvertBody("10 A=1\r\n\x1a"));
}

}  // namespace
}  // namespace morv
