// Operators, separators, comments, literals, constants and names, checked
// through whole runs: each row is a program, its switches and the body of
// the listing after "Start:".
#include <string>
#include <vector>

#include "test_support.h"

namespace morv {
namespace {

using ConverterTest = TempDirTest;

// Only /P and /C tell the two meanings apart in the output, as ":=" against "=" and "=" against
// "==". The "=" after the target assigns, also when LET, LSET or DEF stands before it, and any
// later one compares, as in A=B=C.
TEST_F(ConverterTest, TellsAssignmentsFromComparisons) {
  // Keywords need a boundary: FORI and 1TO10 pass through as a name and a number, with only the
  // "=" between them spaced. The pair "=<" is not taken as one operator, so its two characters are
  // spaced separately.
  CheckBodies({
      {{"10 X=1"}, "", "        X = 1\r\n\r\n"},
      {{"10 X=1"}, "/B", "        X = 1\r\n\r\n"},
      {{"10 X=1"}, "/C", "        X = 1\r\n\r\n"},
      {{"10 X=1"}, "/P", "        X := 1\r\n\r\n"},
      {{"10 LET X=1"}, "/P", "        LET X := 1\r\n\r\n"},
      {{"10 DEF FNA(X)=X*2"}, "/P", "        DEF FNA (X) := X * 2\r\n\r\n"},
      {{"10 A(I)=1"}, "/P", "        A (I) := 1\r\n\r\n"},
      {{"10 A=B=C"}, "/C", "        A = B == C\r\n\r\n"},
      // Each parenthesis level counts its own tokens.
      {{"10 A(B=1)=2"}, "/C", "        A (B == 1) = 2\r\n\r\n"},
      {{"10 LSET F$=X$"}, "/P", "        LSET F_Str := X_Str\r\n\r\n"},
      {{"10 X   =    1"}, "", "        X = 1\r\n\r\n"},
      {{"10 X\t=1"}, "", "        X\t = 1\r\n\r\n"},
      {{"10 X\t<>1"}, "/C", "        X != 1\r\n\r\n"},
      {{"10 A=<B"}, "", "        A = < B\r\n\r\n"},
      {{"10 FORI=1TO10"}, "", "        FORI = 1TO10\r\n\r\n"},
      {{"10 Q=A MOD B/C*D+E,F"}, "", "        Q = A MOD B / C * D + E, F\r\n\r\n"},
      {{"10 Q=a mod b"}, "", "        Q = a MOD b\r\n\r\n"},
  });
}

// A minus is a sign, written without a blank after it, when it follows "=", "<" or TO. After a
// name it is a subtraction with blanks on both sides, and the rows pin the same spacing after "("
// and STEP.
TEST_F(ConverterTest, TellsSignsFromSubtractions) {
  CheckBodies({
      {{"10 X=-1"}, "", "        X = -1\r\n\r\n"},
      {{"10 Y=B-1"}, "", "        Y = B - 1\r\n\r\n"},
      {{"10 Z=(-1)"}, "", "        Z = ( - 1)\r\n\r\n"},
      {{"10 IF A<-1 THEN B=-A"}, "", "        IF A < -1 THEN\r\n                B = -A\r\n\r\n"},
      {{"10 FOR I=10 TO -1 STEP -1"}, "", "        FOR I = 10 TO -1 STEP - 1\r\n\r\n"},
      // The number rule takes a sign after the digits as an exponent sign.
      {{"10 X=5-3"}, "", "        X = 5-3\r\n\r\n"},
      {{"10 X=1+X"}, "", "        X = 1+X\r\n\r\n"},
      {{"10 X=1.5E-3*2e+5"}, "", "        X = 1.5E-3 * 2e+5\r\n\r\n"},
  });
}

// Blanks after a colon are dropped, while one before it stays at the end of the statement. A colon
// at the end of the line starts no further statement: "10 ::" gives two empty statements and the
// empty line that follows each source line.
TEST_F(ConverterTest, PutsEveryStatementOnALineOfItsOwn) {
  CheckBodies({
      {{"10 A=1:B=2"}, "", "        A = 1\r\n        B = 2\r\n\r\n"},
      {{"10 A=1: B=2"}, "", "        A = 1\r\n        B = 2\r\n\r\n"},
      {{"10 A=1 :B=2"}, "", "        A = 1 \r\n        B = 2\r\n\r\n"},
      {{"10 ::"}, "", "\r\n\r\n\r\n"},
      {{"10 A=1:"}, "", "        A = 1\r\n\r\n"},
  });
}

// A "(" gets a blank before it unless one is there already or it follows another "(". One with a
// blank after it is left as typed, and a tab of indentation does not count as a blank, hence "\t
// (X)".
TEST_F(ConverterTest, SpacesParentheses) {
  CheckBodies({
      {{"10 A(I)=F((X))"}, "", "        A (I) = F ((X))\r\n\r\n"},
      {{"10 A (I)=1"}, "", "        A (I) = 1\r\n\r\n"},
      {{"10 A( I)=1"}, "", "        A( I) = 1\r\n\r\n"},
      {{"10 (X)"}, "/T", "\t (X)\r\n\r\n"},
  });
}

// The first comment of a run puts an empty line before itself, and no empty line follows while the
// run is open. An assignment or a PRINT ends the run with an empty line of its own, which is why
// two comments in a row stay together and X = 1 stands apart.
TEST_F(ConverterTest, SetsCommentsApart) {
  // Colons and blanks at the head of the text are dropped and blanks at its end trimmed; a colon
  // later on is part of the comment and splits nothing. A comment without text writes no line,
  // only the empty line that opens the run. REMARK is a name, not a REM.
  CheckBodies({
      {{"10 REM  hello world  "}, "/C", "\r\n        /* hello world */\r\n"},
      {{"10 REM  hello world  "}, "", "\r\n        REM  hello world\r\n"},
      {{"10 ':: more"}, "/B", "\r\n        ' more\r\n"},
      {{"10 REM\tfine"}, "/P", "\r\n        { fine }\r\n"},
      {{"10 Y=2 'note"}, "", "\r\n        Y = 2 REM  note\r\n"},
      {{"10 Y=2 'note"}, "/P", "\r\n        Y := 2 { note }\r\n"},
      {{"10 REM"}, "", "\r\n"},
      {{"10 REMARK"}, "", "        REMARK\r\n\r\n"},
      {{"10 REM A", "20 REM B", "30 X=1"},
       "",
       "\r\n        REM  A\r\n        REM  B\r\n\r\n        X = 1\r\n\r\n"},
      // A statement that matches no keyword leaves the run open.
      {{"10 REM A", "20 X", "30 REM B", "40 PRINT"},
       "",
       "\r\n        REM  A\r\n        X\r\n        REM  B\r\n\r\n        PRINT\r\n\r\n"},
      {{"10 GOTO 20", "20 REM A", "30 REM B:"},
       "/B",
       "        GOTO L20\r\n\r\n\r\nL20     ' A\r\n        ' B:\r\n"},
  });
}

// Pascal takes apostrophes as quotes, so one inside the text is doubled and a literal left open is
// closed. The other dialects keep the text as typed. The last row shows that a colon, an
// apostrophe or an "=" inside quotes has no effect on the statement.
TEST_F(ConverterTest, WritesStringLiteralsForTheDialect) {
  CheckBodies({
      {{"10 PRINT \"IT'S\""}, "/P", "        WriteLn ('IT''S')\r\n\r\n"},
      {{"10 PRINT \"OPEN"}, "/P", "        WriteLn ('OPEN')\r\n\r\n"},
      {{"10 PRINT \"OPEN"}, "", "        PRINT \"OPEN\r\n\r\n"},
      {{"10 PRINT \"IT'S\""}, "/C", "        printf (\"IT'S\")\r\n\r\n"},
      {{"10 A$=\"X\"\"Y\""}, "/P", "        A_Str := 'X''Y'\r\n\r\n"},
      {{"10 PRINT \"A:B 'C\"+\"=\""}, "", "        PRINT \"A:B 'C\" + \"=\"\r\n\r\n"},
  });
}

// The "&H" prefix is matched in either case, and the digits keep theirs. Without a switch and with
// /B both constants and "$" names stay as they are, since these dialects are still BASIC. LEFT$ is
// renamed by the same rule as a variable.
TEST_F(ConverterTest, RewritesHexadecimalConstantsAndStringNames) {
  CheckBodies({
      {{"10 X=&HFF"}, "/C", "        X = 0xFFh\r\n\r\n"},
      {{"10 X=&h1f"}, "/C", "        X = 0x1fh\r\n\r\n"},
      {{"10 X=&HFF"}, "/P", "        X := $FF\r\n\r\n"},
      {{"10 X=&HFF"}, "", "        X = &HFF\r\n\r\n"},
      {{"10 X=&HFF"}, "/B", "        X = &HFF\r\n\r\n"},
      {{"10 A$=LEFT$(A$,1)"}, "/C", "        A_Str = LEFT_Str (A_Str, 1)\r\n\r\n"},
      {{"10 A1$=A$"}, "/P", "        A1_Str := A_Str\r\n\r\n"},
      {{"10 A$=LEFT$(A$,1)"}, "/B", "        A$ = LEFT$ (A$, 1)\r\n\r\n"},
  });
}

TEST_F(ConverterTest, RenamesEveryDollarOfANameWhateverItsLength) {
  CheckBodies({
      {{"10 ABCDEFG$=1"}, "/P", "        ABCDEFG_Str := 1\r\n\r\n"},
      {{"10 ABCDEFGH$=1"}, "/P", "        ABCDEFGH_Str := 1\r\n\r\n"},
      {{"10 A$B$=1"}, "/C", "        A_StrB_Str = 1\r\n\r\n"},
      {{"10 X=A$"}, "/P", "        X := A_Str\r\n\r\n"},
      {{"10 X=B1$"}, "/C", "        X = B1_Str\r\n\r\n"},
      // A "$" soon after the name is not the name's.
      {{"10 X=AB:Y$=1"}, "/P", "        X := AB\r\n        Y_Str := 1\r\n\r\n"},
      {{"10 X=AB+\"$\""}, "/C", "        X = AB + \"$\"\r\n\r\n"},
  });
}

// The loops make 55 names with a "$", each used in two rows, and ten names without one: 120 cases,
// checked together at the end.
TEST_F(ConverterTest, FindsTheDollarAtEveryPlaceOfAName) {
  // Short names are looked at eight characters at a time: the "$" at each
  // place of names up to past that width, and one just after the name, which
  // is not the name's.
  std::vector<ListingCase> cases;
  for (size_t size = 1; size <= 10; ++size) {
    // Size 1 with the "$" at 0 is a bare "$", which becomes "_Str" like any other.
    for (size_t at = 0; at < size; ++at) {
      std::string name(size, 'N');
      name[at] = '$';
      std::string renamed = name;
      renamed.replace(at, 1, "_Str");
      cases.push_back({{"10 X=" + name}, "/P", "        X := " + renamed + "\r\n\r\n"});
      cases.push_back({{"10 " + name + "=1"}, "/C", "        " + renamed + " = 1\r\n\r\n"});
    }
    std::string name(size, 'N');
    // The "$" stands two characters past the end of the name, so for names of up to five letters
    // it falls within the same eight characters and must still be told apart from the name.
    cases.push_back({{"10 X=" + name + "+\"$\""}, "/P", "        X := " + name + " + '$'\r\n\r\n"});
  }
  CheckBodies(cases);
}

TEST_F(ConverterTest, TakesNamesAndNumbersWholeAcrossSixteenCharacters) {
  // Names and numbers are measured sixteen characters at a time: names that
  // end or hold a "$" around that width and numbers as long, at the line's
  // end and before more of it.
  std::vector<ListingCase> cases;
  for (size_t size = 13; size <= 19; ++size) {
    // For a size of 17 the "$" at size - 1 has offset 16, the first character of the second block;
    // for a size of 13 the whole name fits in the first.
    for (size_t at : {size_t{0}, size - 2, size - 1}) {
      std::string name(size, 'N');
      name[at] = '$';
      std::string renamed = name;
      renamed.replace(at, 1, "_Str");
      cases.push_back({{"10 " + name}, "/P", "        " + renamed + "\r\n\r\n"});
      cases.push_back({{"10 X=" + name + "+1"}, "/C", "        X = " + renamed + " + 1\r\n\r\n"});
      // The added digit belongs to the name even right after a "$", so the "=" that follows is
      // still spaced as an assignment.
      cases.push_back({{"10 " + name + "1=1"}, "", "        " + name + "1 = 1\r\n\r\n"});
    }
    std::string number(size, '7');
    // The point moves from offset 10 to 16 as the size grows, so it also falls on both sides of
    // the block's edge.
    number[size - 3] = '.';
    cases.push_back({{"10 X=" + number}, "", "        X = " + number + "\r\n\r\n"});
    // The "-1" is taken into the number like an exponent, so no blanks are put around the minus;
    // the "*" in the next row ends the number.
    cases.push_back({{"10 X=" + number + "-1"}, "", "        X = " + number + "-1\r\n\r\n"});
    cases.push_back({{"10 X=" + number + "*Y"}, "", "        X = " + number + " * Y\r\n\r\n"});
  }
  CheckBodies(cases);
}

// A semicolon as the last character of the statement chooses Write and is itself dropped. In "A; "
// a blank comes last, so that row gets WriteLn and keeps the semicolon. PRINT alone needs no
// parentheses in Pascal, while LPRINT alone still names its device.
TEST_F(ConverterTest, ChoosesBetweenWriteAndWriteLn) {
  CheckBodies({
      {{"10 PRINT"}, "/P", "        WriteLn\r\n\r\n"},
      {{"10 PRINT A;"}, "/P", "        Write (A)\r\n\r\n"},
      {{"10 PRINT A"}, "/P", "        WriteLn (A)\r\n\r\n"},
      {{"10 PRINT A; :B=1"}, "/P", "        WriteLn (A; )\r\n        B := 1\r\n\r\n"},
      {{"10 LPRINT"}, "/P", "        WriteLn (lpt)\r\n\r\n"},
      {{"10 LPRINT A"}, "/P", "        WriteLn (lpt, A)\r\n\r\n"},
      {{"10 LPRINT A;"}, "/P", "        Write (lpt, A)\r\n\r\n"},
      {{"10 PRINT:PRINT"}, "/P", "        WriteLn\r\n        WriteLn\r\n\r\n"},
      {{"10 PRINT"}, "/C", "        printf ()\r\n\r\n"},
      {{"10 LPRINT A"}, "/C", "        fprintf (stdprn, A)\r\n\r\n"},
      {{"10 PRINT A"}, "", "        PRINT A\r\n\r\n"},
      {{"10 X$=CHR$(65)"}, "/P", "        X_Str := chr (65)\r\n\r\n"},
      {{"10 X$=CHR$(65)"}, "/C", "        X_Str = char (65)\r\n\r\n"},
      {{"10 X$=CHR$(65)"}, "", "        X$ = CHR$ (65)\r\n\r\n"},
  });
}

// A DATA statement's items are the program's data: no word in them is a
// keyword in any dialect, an apostrophe is a character, and only the blanks
// around operators change. The line after it shows that no block, label or
// indentation comes of them.
TEST_F(ConverterTest, CopiesTheItemsOfADataStatementAsData) {
  struct Case {
    std::string items, listed;
  };
  const Case cases[] = {
      {"BE ILL IF YOU REST, OK", "BE ILL IF YOU REST, OK"},
      {"THEN GET SOMEONE ELSE TO DRIVE", "THEN GET SOMEONE ELSE TO DRIVE"},
      {"IF X THEN 20 ELSE 20", "IF X THEN 20 ELSE 20"},
      {"PRINT,GOTO 20,GOSUB 20", "PRINT, GOTO 20, GOSUB 20"},
      {"FOR I, NEXT", "FOR I, NEXT"},
      {"WHILE, WEND, WHILE", "WHILE, WEND, WHILE"},
      {"END, RETURN,SYSTEM", "END, RETURN, SYSTEM"},
      {"EDIT,EXP'38-47", "EDIT, EXP'38-47"},
      {"REM IS A WORD", "REM IS A WORD"},
      {"&H30, 5 mod 3, A=B<>C", "&H30, 5 mod 3, A = B <> C"},
      {"LET, LSET, TO, DIM A(1)", "LET, LSET, TO, DIM A (1)"},
      {"=,041", "=, 041"},
  };
  std::vector<ListingCase> rows;
  for (const Case& c : cases) {
    for (const char* dialect : {"", "/B", "/P", "/C"}) {
      std::string assign = std::string(dialect) == "/P" ? " := " : " = ";
      rows.push_back({{"10 DATA " + c.items, "20 X=1"},
                      dialect,
                      "        DATA " + c.listed + "\r\n\r\n        X" + assign + "1\r\n\r\n"});
    }
  }
  CheckBodies(rows);
}

TEST_F(ConverterTest, EndsADataStatementAtItsColon) {
  CheckBodies({
      {{"10 DATA PRINT:PRINT X$"}, "/P", "        DATA PRINT\r\n        WriteLn (X_Str)\r\n\r\n"},
      {{"10 DATA PRINT :PRINT X$"}, "/C", "        DATA PRINT \r\n        printf (X_Str)\r\n\r\n"},
      {{"10 DATA \"A:B\", C$:PRINT"}, "/P", "        DATA 'A:B', C_Str\r\n        WriteLn\r\n\r\n"},
      {{"10 DATA \"A:B\", C$:PRINT"},
       "/C",
       "        DATA \"A:B\", C_Str\r\n        printf ()\r\n\r\n"},
      {{"10 DATA \"OPEN:PRINT"}, "", "        DATA \"OPEN:PRINT\r\n\r\n"},
      {{"10 DATA 1: REM THE END"}, "/B", "        DATA 1\r\n\r\n        ' THE END\r\n"},
  });
}

// DATA begins a DATA statement as the first word of a statement: at the
// line's start, after ":", THEN or ELSE, and not as the front of a name.
TEST_F(ConverterTest, TakesDataAsAStatementOnlyWhereOneBegins) {
  CheckBodies({
      {{"10 PRINT: data goto 20", "20 X=1"},
       "",
       "        PRINT\r\n        data goto 20\r\n\r\n        X = 1\r\n\r\n"},
      {{"10 IF A THEN DATA WHILE ELSE 20:B=1", "20 X=1"},
       "/B",
       "        IF A THEN\r\n                DATA WHILE ELSE 20\r\n                B = 1\r\n"
       "            END IF\r\n\r\n        X = 1\r\n\r\n"},
      {{"10 IF A THEN 20 ELSE DATA PRINT", "20 X=1"},
       "/P",
       "        If A then\r\n            begin\r\n                GOTO L20 \r\n            end\r\n"
       "        else\r\n            begin\r\n                DATA PRINT\r\n            end;\r\n\r\n"
       "L20     X := 1\r\n\r\n"},
      {{"10 DATA1$ = \"X\""}, "/P", "        DATA1_Str := 'X'\r\n\r\n"},
      {{"10 IF DATA.SINGLE GOTO 10"},
       "",
       "L10     IF DATA.SINGLE THEN\r\n                GOTO L10\r\n\r\n"},
      {{"10 PRINT DATA GOTO 10"}, "/C", "L10     printf (DATA GOTO L10)\r\n\r\n"},
      {{"10 IF A THEN 10 DATA GOTO 10"},
       "",
       "L10     IF A THEN\r\n                GOTO L10 DATA GOTO L10\r\n\r\n"},
      // After END the statements of the line are no DATA statement's.
      {{"10 END DATA GOTO 10"}, "", "L10     END \r\n\r\n        DATA GOTO L10\r\n\r\n"},
  });
}

// DATA is no keyword that ends a run of comments, and neither is a word of
// its items.
TEST_F(ConverterTest, KeepsARunOfCommentsAcrossData) {
  CheckBodies({
      {{"10 REM A", "20 DATA PRINT", "30 REM B", "40 X=1"},
       "",
       "\r\n        REM  A\r\n        DATA PRINT\r\n        REM  B\r\n\r\n        X = 1\r\n\r\n"},
  });
}

TEST_F(ConverterTest, CountsTokensPastSixteenBits) {
  // 65,537 tokens before the "=": a 16-bit count would take it for the
  // second token, an assignment.
  std::string plus, spaced;
  // Each round adds two tokens to the first A: 1 + 2 * 32768 = 65537, which would wrap to 1 in
  // sixteen bits.
  for (int i = 0; i < 32768; ++i) {
    plus += "+A";
    spaced += " + A";
  }
  // Run with /P because only there would a wrong count show, as ":=" in place of "=".
  EXPECT_EQ("        A" + spaced + " = 1\r\n\r\n",
            ConvertBody(Lines({"10 A" + plus + "=1"}), "/P"));
}

TEST_F(ConverterTest, KeepsAVeryLongCommentRunTogether) {
  std::vector<std::string> source;
  // Comments without text write nothing but still count towards the run. A sixteen-bit count would
  // be back at 0 after 65,536 of them, and the next comment would open a new run with a second
  // empty line.
  for (int i = 1; i <= 65537; ++i) source.push_back(std::to_string(i) + " REM");
  source.push_back("65538 REM END");
  source.push_back("65539 X=1");
  EXPECT_EQ("\r\n        REM  END\r\n\r\n        X = 1\r\n\r\n", ConvertBody(Lines(source)));
}

}  // namespace
}  // namespace morv
