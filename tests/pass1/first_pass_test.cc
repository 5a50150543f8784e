#include "pass1/first_pass.h"

#include <set>
#include <sstream>

#include "base/run_io.h"
#include "scan/line_reader.h"
#include "test_support.h"

namespace morv {
namespace {

struct Found {
  LineNumberSet referenced;
  std::vector<std::string> arrays, variables, strings;
};

std::vector<std::string> Texts(const NameList& list) {
  std::vector<std::string> texts;
  for (const NameNode& node : list.entries()) texts.push_back(node.EntryText);
  return texts;
}

/// What the first pass records for these statement texts, one line each;
/// with `checks`, while it gathers the facts for the checks of /W too.
Found Scan(const std::vector<std::string>& lines, bool checks = false) {
  std::ostringstream console;
  RunIO io(console);
  CurrentLine current;
  TextBuffer held;
  ProgramFacts facts;
  if (checks) facts.Checks.emplace();
  for (const std::string& line : lines) {
    current.SourceLine.clear();
    for (char c : line + "\r") current.SourceLine.push_back(c);
    ScanFirstPassLine(io, current, held, facts);
  }
  return {std::move(facts.ReferencedLines), Texts(facts.ArrayNames), Texts(facts.VariableNames),
          Texts(facts.StringNames)};
}

using V = std::vector<std::string>;

TEST(FirstPassTest, RecordsAssignedNames) {
  struct Case {
    std::string line;
    V variables, strings;
  };
  const Case cases[] = {
      {"A = 5", {"A"}, {}},
      {"A$ = X$", {}, {"A$"}},
      {"A% = 1", {"A%"}, {}},
      {"A=5", {"A"}, {}},
      {"FOR I = 1 TO 10", {"I"}, {}},
      {"LSET F$ = X$", {}, {"F$"}},
      {"RSET F$ = X$", {}, {}},
      {"LET A = 5", {}, {}},
      {"IF A = 5 THEN 100", {}, {}},
      {"A(3) = 5", {}, {}},
      {"A.B = 5", {}, {}},
      {"X = 1 : Y$ = Z$", {"X"}, {"Y$"}},
      {"FOR\tI = 1", {"FOR\tI"}, {}},
      {"FORI=1TO9", {"FORI"}, {}},
      {"PRINT \"A=1\":B=2", {"B"}, {}},
      {"X=1:X=2:x=3", {"X", "x"}, {}},
      {"A \t= 1", {"\t"}, {}},
      {"GOTO 10 = 5", {"GOTO"}, {}},
      {"GOTO 10, 20 = 5", {","}, {}},
      {"PRINT = 1", {"PRINT"}, {}},
      {"TO = 1 : FNX = 2", {"TO", "FNX"}, {}},
      {"for i = 1", {"i"}, {}},
      {"FOR = 1", {}, {}},
      {"THEN 10 X$ = 5", {}, {}},
      // A symbol that is no token of this pass is one character, and a name
      // that follows it is a token of its own.
      {"+X = 1", {}, {}},
      {"<>Y = 2", {}, {}},
      {"(R = 1", {}, {}},
      {"&HQ = 1", {}, {}},
      {"FOR +I = 1", {}, {}},
      {"*K$ = \"A\"", {}, {}},
      // In "<=" the "=" is this pass's: the second token, after "<".
      {"<=5", {"<"}, {}},
      {">=6: B=1", {">", "B"}, {}},
  };
  for (const Case& c : cases) {
    Found found = Scan({c.line});
    EXPECT_EQ(c.variables, found.variables) << c.line;
    EXPECT_EQ(c.strings, found.strings) << c.line;
  }
}

TEST(FirstPassTest, RecordsDimListsAsWritten) {
  EXPECT_EQ((V{"A(10), B(20)"}), Scan({"DIM A(10), B(20)"}).arrays);
  EXPECT_EQ((V{"A(5)", "B(6)"}), Scan({"DIM A(5): DIM B(6)"}).arrays);
  EXPECT_EQ((V{"A(5)", "A(5)"}), Scan({"DIM A(5)", "DIM A(5)"}).arrays);
  EXPECT_EQ((V{"A(5) '"}), Scan({"DIM A(5) ' the table"}).arrays);
  EXPECT_EQ((V{}), Scan({"DIM"}).arrays);
  // The digits after a jump are no part of the list.
  EXPECT_EQ((V{"A(5) GOTO ,"}), Scan({"DIM A(5) GOTO 10, 20"}).arrays);
  EXPECT_EQ((V{"A GOSUB X", "B"}), Scan({"DIM A GOSUB 10X:DIM B"}).arrays);
  EXPECT_EQ((V{"A \"B"}), Scan({"DIM A \"B"}).arrays);
}

TEST(FirstPassTest, RecordsReferencedLineNumbers) {
  struct Case {
    std::string line;
    V referenced;
  };
  const Case cases[] = {
      {"IF A = 5 THEN 100", {"100"}},
      {"ON X GOSUB 100, 200,300", {"100", "200", "300"}},
      {"ON X GOTO 100,\t200", {"100", ""}},
      {"GOTO", {""}},
      {"THEN PRINT", {}},
      {"IF X THEN 100 ELSE 200", {"100", "200"}},
      {"GOTO100:goto 100", {"100"}},
      {"GOTO 0100", {"0100"}},
      {"PRINT \"GOTO 10\"", {}},
      {"REM GOTO 10", {}},
      {"' GOTO 10", {}},
      {"RESTORE 100:RESUME 100:RUN 100:RETURN 100", {}},
      {"PRINT \"OPEN GOTO 10", {}},
      {"PRINT \"A\"\"B\":GOTO 5", {"5"}},
      // FOR and LSET end before digits, which are tokens of their own.
      {"IF A<FOR1THEN10", {"10"}},
      {"IF A<for12ELSE 20:X=lset0GOSUB30", {"20", "30"}},
      {"IF A<FOR1LSET2FOR3GOTO 40", {"40"}},
  };
  for (const Case& c : cases) {
    Found found = Scan({c.line});
    EXPECT_EQ(std::set<std::string>(c.referenced.begin(), c.referenced.end()).size(),
              found.referenced.size())
        << c.line;
    for (const std::string& number : c.referenced)
      EXPECT_TRUE(found.referenced.Contains(number)) << c.line << ": " << number;
  }
}

// A name's run ends at any of its characters, and a jump after it still
// counts; a jump's letters inside a name do not, after digits outside one they
// do.
TEST(FirstPassTest, NamesOfEveryLengthEndWhereTheyEnd) {
  for (size_t n = 1; n <= 12; ++n) {
    std::string name(n, 'Q');
    std::string digits = std::string("123456789012").substr(0, n);
    SCOPED_TRACE(name);
    EXPECT_EQ((V{name + "9"}), Scan({name + "9=1"}).variables);
    EXPECT_TRUE(Scan({"X=" + name + "+Y GOTO 5"}).referenced.Contains("5"));
    EXPECT_TRUE(Scan({"X=Y+" + digits + "GOTO 5"}).referenced.Contains("5"));
    EXPECT_TRUE(Scan({"X=Y+N" + digits + "GOTO 5"}).referenced.empty());
    EXPECT_TRUE(Scan({"X=Y+" + name + "GOTO 5"}).referenced.empty());
  }
}

// After an assignment's "=" the scan looks only for jumps, comments, strings,
// DIM and ":"; each row puts what it looks for after fillers of every length,
// so that it stands at every place of a block of characters, at the end of a
// short line and of a long one.
// FOR and LSET glued to digits are no names: they end at the digits, and a
// word after the digits begins a token; other words, and names that hold FOR,
// take the digits and the word with them.
TEST(FirstPassTest, FindsWhatCountsAfterAnAssignmentWhereverItStands) {
  struct Case {
    std::string lead, filler;  // the filler repeated after the lead
    std::string text;
    V referenced;
  };
  const std::vector<Case> cases = {
      {"", "+", "GOTO 5", {"5"}},   {"", " ", "goto 5", {"5"}},
      {"", "+", "GOTO", {""}},      {"Y", "Y", "GOTO 5", {}},
      {"$", "$", "GOTO 5", {}},     {"%", "%", "THEN 5", {}},
      {"", "1", "GOTO 5", {"5"}},   {"", "+", "N1GOTO 5", {}},
      {"", "+", "N1$1GOTO 5", {}},  {"", "+", "1GOSUB 5", {"5"}},
      {"", "+", "GOTOX 5", {}},     {"", "+", "THEN 5 ELSE 6", {"5", "6"}},
      {"", "+", "REM GOTO 5", {}},  {"", "+", "REMX GOTO 5", {"5"}},
      {"", "+", "' GOTO 5", {}},    {"", "+", "\"GOTO 5\" GOTO 6", {"6"}},
      {"", "+", "\"GOTO 5", {}},    {"", "+", ":B=1 GOTO 5", {"5"}},
      {"", "+", "\rGOTO 5", {"5"}}, {"TO", "TO", "GOTO 5", {}},
      {"E", "E1", "ELSE 5", {}},
  };
  const std::vector<Case> glued = {
      {"", "+", "FOR1THEN 5", {"5"}},
      {"", "+", "for12GOTO5", {"5"}},
      {"", "+", "LSET1ELSE 5", {"5"}},
      {"", "+", "lset0GOSUB 5", {"5"}},
      {"", "FOR1", "THEN 5", {"5"}},
      {"", "+", "FOR1LSET2FOR3THEN 5", {"5"}},
      {"", "+", "FOR1REM GOTO 5", {}},
      {"", "+", "LSET1'GOTO 5", {}},
      {"", "+", "X1FOR1THEN 5", {}},
      {"", "+", "FORX1THEN 5", {}},
      {"", "+", "FOR$1THEN 5", {}},
      {"", "+", "TO1THEN 5", {}},
      {"", "+", "RSET1THEN 5", {}},
      {"X", "FOR1", "THEN 5", {}},
      // The names that the checks look at.
      {"", "+", "For68THEN 8", {"8"}},
      {"", "+", "FN1THEN 5", {}},
      {"", "+", "O1FOR1THEN 5", {}},
      {"", "+", "l1THEN 5", {}},
  };
  // After THEN a DATA statement begins, and nothing in it counts.
  const std::vector<Case> data = {
      {"", "+", "THEN DATA GOTO 5", {}},
      {"", "+", "DATA GOTO 5", {"5"}},
      {"", "+", "ELSE DATA1 GOTO 5", {"5"}},
  };
  for (const std::vector<Case>* table : {&cases, &glued, &data}) {
    for (const Case& c : *table) {
      for (size_t n = 0; n <= 40; ++n) {
        std::string line = "A=" + c.lead;
        for (size_t i = 0; i < n; ++i) line += c.filler;
        line += c.text;
        SCOPED_TRACE(line);
        // The same where the scan gathers the checks' facts too.
        for (bool checks : {false, true}) {
          Found found = Scan({line}, checks);
          EXPECT_EQ(std::set<std::string>(c.referenced.begin(), c.referenced.end()).size(),
                    found.referenced.size());
          for (const std::string& number : c.referenced)
            EXPECT_TRUE(found.referenced.Contains(number)) << checks;
        }
      }
    }
  }
  for (size_t n = 0; n <= 40; ++n) {
    for (const char* text : {"DIM Q(1)", "FOR1DIM Q(1)"}) {
      std::string line = "A=" + std::string(n, '+') + text;
      SCOPED_TRACE(line);
      EXPECT_EQ((V{"Q(1)"}), Scan({line}).arrays);
    }
  }
}

// A DATA statement's items are data: no line number, DIM list or name is
// recorded from them, wherever the statement begins and however long it is;
// what follows its ":" counts again.
TEST(FirstPassTest, RecordsNothingFromDataStatements) {
  struct Case {
    std::string line;
    V referenced, arrays, variables, strings;
  };
  const Case cases[] = {
      {"DATA PRINT,GOTO 10,ABC$", {}, {}, {}, {}},
      {"DATA =,041,DIM, BRIGHT", {}, {}, {}, {}},
      {"data then 5 else 6, gosub 7, rem", {}, {}, {}, {}},
      {"\tDATA A$=1, FOR I=1, LSET B$=2", {}, {}, {}, {}},
      {"X=1: DATA Y=2, GOTO 5: Z$=\"A\"", {}, {}, {"X"}, {"Z$"}},
      {"DATA \"A:GOTO 5\", B: GOTO 6", {"6"}, {}, {}, {}},
      {"DATA \"OPEN:GOTO 5", {}, {}, {}, {}},
      {"DATA EXP'38:GOTO 5", {"5"}, {}, {}, {}},
      {"IF X THEN DATA GOTO 5 ELSE 6:DIM Q(1)", {}, {"Q(1)"}, {}, {}},
      {"IF X THEN 5 ELSE DATA GOSUB 6", {"5"}, {}, {}, {}},
      // Names that begin with DATA, and DATA that begins no statement.
      {"DATA1$ = \"X\"", {}, {}, {}, {"DATA1$"}},
      {"DATA.INX = 5", {}, {}, {}, {}},
      {"DATAX = 5", {}, {}, {"DATAX"}, {}},
      {"IF DATA.SINGLE GOTO 10", {"10"}, {}, {}, {}},
      {"PRINT DATA GOTO 5", {"5"}, {}, {}, {}},
      {"IF X THEN 5 DATA GOTO 6", {"5", "6"}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Found found = Scan({c.line});
    EXPECT_EQ(c.referenced.size(), found.referenced.size());
    for (const std::string& number : c.referenced) EXPECT_TRUE(found.referenced.Contains(number));
    EXPECT_EQ(c.arrays, found.arrays);
    EXPECT_EQ(c.variables, found.variables);
    EXPECT_EQ(c.strings, found.strings);
  }
  // The statement after the items, wherever its ":" stands in the line.
  for (size_t n = 0; n <= 40; ++n) {
    std::string items(n, 'T');
    for (const std::string& line :
         {"IF X THEN DATA " + items + ",GOTO 5:GOTO 6", "DATA " + items + " THEN 5:A=1 GOTO 6",
          "DATA " + items + "\":\"\":GOTO 5\":GOTO 6", "DATA\"" + items + ":GOTO 5\":GOTO 6"}) {
      SCOPED_TRACE(line);
      Found found = Scan({line});
      EXPECT_EQ(1u, found.referenced.size());
      EXPECT_TRUE(found.referenced.Contains("6"));
    }
  }
}

using FirstPassRunTest = TempDirTest;

TEST_F(FirstPassRunTest, HeaderListsWhatThePassFound) {
  EXPECT_EQ(HeaderPreamble("/P") +
                "Arrays:\r\n"
                "        A(10), N$(5)\r\n"
                "\r\n"
                "Variables:\r\n"
                "        I\r\n"
                "        T\r\n"
                "\r\n"
                "Strings:\r\n"
                "        N_Str\r\n"
                "\r\n"
                "\r\n",
            Header(Lines({"10 DIM A(10), N$(5)", "20 FOR I=1 TO 10: N$=\"X\": T=T+I: NEXT",
                          "30 N$=\"Y\""}),
                   "/P"));
}

TEST_F(FirstPassRunTest, HeaderShowsOnlyAssignedNamesInOrderOfFirstAssignment) {
  EXPECT_EQ(
      HeaderPreamble() +
          "Arrays:\r\n"
          "        A(5)\r\n"
          "        B$(2), C(3, 4) '\r\n"
          "\r\n"
          "Variables:\r\n"
          "        Z\r\n"
          "        I\r\n"
          "        FORX\r\n"
          "\r\n"
          "Strings:\r\n"
          "        F$\r\n"
          "        Q$\r\n"
          "\r\n"
          "\r\n",
      Header(Lines({"10 Z=1: PRINT \"Y=2\": REM W=3", "20 FOR I=1 TO 2: LSET F$=Q$: RSET G$=Q$",
                    "30 LET K=1: IF Z=2 THEN 010 ELSE Q$=\"\"", "40 DIM A(5): Q$=\"A\": ' R=1",
                    "50 DIM B$(2), C(3, 4) ' sizes", "60 FORX=1: A(1)=2: Z=3: GOTO"})));
}

// A line that only a jump after FOR or LSET and digits reaches gets its label.
TEST_F(FirstPassRunTest, LabelsLinesReachedAfterAKeywordGluedToDigits) {
  CheckBodies({
      {{"10 IF A<FOR1THEN10"}, "", "L10     IF A < FOR1 THEN\r\n                GOTO L10\r\n\r\n"},
      {{"10 X=Y+lset2GOSUB 20", "20 END"},
       "",
       "        X = Y + lset2GOSUB L20\r\n\r\nL20     END\r\n\r\n\r\n"},
  });
}

TEST_F(FirstPassRunTest, CountsLinesInTheCompletionMessage) {
  WriteFile("ONE.BAS", "10 END");
  EXPECT_NE(std::string::npos,
            Run({"ONE"}).console.find("\r 1, L10\r   First pass completed, 1 lines.\n"));
  std::string big;
  for (int i = 1; i <= 70000; ++i) big += std::to_string(i) + " A=" + std::to_string(i) + "\n";
  WriteFile("BIG.BAS", big);
  RunResult result = Run({"BIG"});
  EXPECT_NE(std::string::npos, result.console.find("\r   First pass completed, 70000 lines.\n"));
  EXPECT_NE(std::string::npos, result.console.find("\r 70000, L70000\r   Second pass"));
}

}  // namespace
}  // namespace morv
