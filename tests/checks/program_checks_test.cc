// The checks of /W: what each finds on a few BASIC lines, in the exact form
// that editors read, and what none of them finds.
#include "checks/program_checks.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "scan/tokenised_bytes.h"
#include "test_support.h"

namespace morv {
namespace {

struct WarningCase {
  /// The source's text, line ends and all.
  std::string source;
  /// What standard error receives.
  std::string findings;
};

class ProgramChecksTest : public TempDirTest {
 protected:
  /// What a run with `switches` on `source` as PROG.BAS writes to standard
  /// error.
  std::string Findings(const std::string& source, const std::string& switches = "/W") {
    std::string listing;
    RunResult result = RunText(source, {"PROG", switches}, &listing);
    EXPECT_EQ(0, result.exit_code) << result.console;
    return result.errors;
  }

  void CheckFindings(const std::vector<WarningCase>& cases, const char* file = __builtin_FILE(),
                     int line = __builtin_LINE()) {
    for (size_t row = 0; row < cases.size(); ++row) {
      ::testing::ScopedTrace trace(file, line, "row " + std::to_string(row + 1));
      EXPECT_EQ(cases[row].findings, Findings(cases[row].source))
          << ::testing::PrintToString(cases[row].source);
    }
  }
};

TEST_F(ProgramChecksTest, FindsWhatIsWrongWithTheProgram) {
  CheckFindings({
      // missing-target: by value (007 is line 7), one finding per missing
      // line at its first use, a note per further use.
      {Lines({"7 PRINT", "10 GOTO 500", "20 IF A THEN 500 ELSE 007",
              "30 ON X GOSUB 10, 600: RESTORE 900: RUN 910: RETURN 920",
              "40 RESUME 930: GOSUB 0500"}),
       "PROG.BAS:2:9: warning: GOTO 500: the program has no line 500 [-Wmissing-target]\n"
       "PROG.BAS:3:14: note: THEN 500 here too\n"
       "PROG.BAS:5:22: note: GOSUB 0500 here too\n"
       "PROG.BAS:4:19: warning: GOSUB 600: the program has no line 600 [-Wmissing-target]\n"
       "PROG.BAS:4:32: warning: RESTORE 900: the program has no line 900 [-Wmissing-target]\n"
       "PROG.BAS:4:41: warning: RUN 910: the program has no line 910 [-Wmissing-target]\n"
       "PROG.BAS:4:53: warning: RETURN 920: the program has no line 920 [-Wmissing-target]\n"
       "PROG.BAS:5:11: warning: RESUME 930: the program has no line 930 [-Wmissing-target]\n"},
      // With CHAIN, MERGE or COMMON the lines may lie in another file.
      {Lines({"10 COMMON A, B", "20 GOTO 500", "30 CHAIN \"PART2\""}),
       "PROG.BAS:2:9: warning: GOTO 500: the program has no line 500 [-Wmissing-target]\n"
       "PROG.BAS:1:4: note: the program holds COMMON: the missing lines may lie in another file\n"},
      // duplicate-line and line-order: numbers by value; a repeated line is
      // told once, at the copy the interpreter keeps.
      {Lines({"10 PRINT", "20 PRINT", "10 PRINT \"AGAIN\"", "30 GOTO 10", "15 PRINT", "5 END",
              "010 REM"}),
       "PROG.BAS:5:1: warning: line 15 comes after line 30: the interpreter runs it between line "
       "010 and line 20 [-Wline-order]\n"
       "PROG.BAS:6:1: warning: line 5 comes after line 15: the interpreter runs it first, before "
       "line 010 [-Wline-order]\n"
       "PROG.BAS:7:1: warning: line 010 is given 3 times: the interpreter keeps this last one "
       "[-Wduplicate-line]\n"
       "PROG.BAS:1:1: note: line 10 given before, which the interpreter drops\n"
       "PROG.BAS:3:1: note: line 10 given before, which the interpreter drops\n"},
      {Lines({"10 PRINT", "20 PRINT", "10 END"}),
       "PROG.BAS:3:1: warning: line 10 is given twice: the interpreter keeps this last one "
       "[-Wduplicate-line]\n"
       "PROG.BAS:1:1: note: line 10 given before, which the interpreter drops\n"},
      // unnumbered-line: at the first byte that is no blank; a blank line
      // is none, and a number after blanks is the line's number.
      {Lines({"340 PRINT \"A LONG LINE\";", "   \"CONTINUED\"", "", " \t ", "  350 END",
              "360 GOTO 350"}),
       "PROG.BAS:2:4: warning: this line has no number, and the interpreter stops loading here: "
       "a continuation of line 340? [-Wunnumbered-line]\n"},
      // letter-for-digit: O and l where a digit would stand; assigned in any
      // letter case, or an array, or a string, they are none.
      {Lines({"10 PRINT TAB(l5);\"X\"", "20 IF I<=O THEN 10", "30 IF X(Q)<>O THEN 10",
              "40 L=1: INPUT \"N\";OO: READ lO: O1=2: LET Ol=3",
              "50 PRINT L;l;OO;lO;O1;Ol;O(1);O$;o"}),
       "PROG.BAS:1:14: warning: l5 is never assigned, so it is 0 here: 15 meant? "
       "[-Wletter-for-digit]\n"
       "PROG.BAS:2:10: warning: O is never assigned, so it is 0 here: 0 meant? "
       "[-Wletter-for-digit]\n"
       "PROG.BAS:3:13: note: O read here too\n"},
      // for-next: by variable, a bare NEXT closing any FOR before it; NEXTN
      // is NEXT N to the interpreter.
      {Lines({"10 NEXT I", "20 FOR I=1 TO 3: FOR J=1 TO 2", "30 NEXT J", "40 FOR K=1 TO 2",
              "50 NEXT", "60 NEXT", "70 FOR L=1 TO 2: NEXT M", "80 FOR N=1 TO 2: NEXTN"}),
       "PROG.BAS:1:9: warning: NEXT I: no FOR I comes before it [-Wfor-next]\n"
       "PROG.BAS:7:4: warning: FOR L: no NEXT after it closes it [-Wfor-next]\n"
       "PROG.BAS:7:23: warning: NEXT M: no FOR M comes before it [-Wfor-next]\n"},
      {Lines({"10 NEXT", "20 FOR I=1 TO 2", "30 NEXT I"}),
       "PROG.BAS:1:4: warning: NEXT: no FOR comes before it [-Wfor-next]\n"},
      // The lines as the interpreter runs them: line 5 comes first.
      {Lines({"10 NEXT I", "5 FOR I=1 TO 2"}),
       "PROG.BAS:2:1: warning: line 5 comes after line 10: the interpreter runs it first, before "
       "line 10 [-Wline-order]\n"},
      // while-wend: by the interpreter's nesting.
      {Lines({"10 WHILE A", "20 WHILE B: WEND", "30 WEND", "40 WEND", "50 WHILE C"}),
       "PROG.BAS:4:4: warning: WEND: no WHILE before it opens it [-Wwhile-wend]\n"
       "PROG.BAS:5:4: warning: WHILE: no WEND after it closes it [-Wwhile-wend]\n"},
      // undefined-function: DEF FN, also run together, defines; FN X is FNX.
      {Lines({"10 DEF FNA(X)=X*2: DEF FN B$(X$)=X$: DEFFNQ(Y)=Y",
              "20 PRINT FNA(1);FNB$(\"X\");FNQ(2);FNC(2);FN C(3);fnc(4)"}),
       "PROG.BAS:2:34: warning: FNC: no DEF FNC stands in the program [-Wundefined-function]\n"
       "PROG.BAS:2:41: note: FNC used here too\n"
       "PROG.BAS:2:49: note: FNc used here too\n"},
      // Byte columns: a tab is one.
      {Lines({"10 PRINT:\tGOTO 99", "20\tGOTO 99"}),
       "PROG.BAS:1:16: warning: GOTO 99: the program has no line 99 [-Wmissing-target]\n"
       "PROG.BAS:2:9: note: GOTO 99 here too\n"},
      // Lines as the reader counts them: LF, CR and CR LF each end one.
      {"10 PRINT\n20 GOTO 99\n",
       "PROG.BAS:2:9: warning: GOTO 99: the program has no line 99 [-Wmissing-target]\n"},
      {"10 PRINT\r20 GOTO 99\r",
       "PROG.BAS:2:9: warning: GOTO 99: the program has no line 99 [-Wmissing-target]\n"},
      {"10 A=1\r\n\n20 B=2\r30 GOTO 99",
       "PROG.BAS:4:9: warning: GOTO 99: the program has no line 99 [-Wmissing-target]\n"},
  });
}

TEST_F(ProgramChecksTest, FindsNothingWhereTheProgramIsRight) {
  CheckFindings({
      // A 0 that switches a trap off or resumes in place; a computed jump.
      {Lines({"10 ON ERROR GOTO 0: ON KEY(1) GOSUB 0: ON TIMER(5) GOSUB 0", "20 RESUME 0",
              "30 GOTO X: ON N GOTO 10, 20: GOSUB 500*(A=1): RESUME NEXT"}),
       ""},
      // A fragment that chains: nothing is missing in it.
      {Lines({"1000 PRINT \"PART 2\": GOSUB 1100: CHAIN \"MAIN\"", "1100 RETURN"}), ""},
      // Jumps in strings and comments, and names that hold the words.
      {Lines({"10 PRINT \"GOTO 99\": REM GOTO 98", "20 ' GOSUB 97", "30 GOTOX=1: A1THEN=2",
              "40 X=&O17+&H1F+1E5"}),
       ""},
      // Letter names that are assigned: a parameter, a loop's variable, SWAP,
      // CALL's arguments, INPUT run together with its name.
      {Lines({"10 DEF FNA(O)=O*2", "20 FOR l=1 TO 3: NEXT l", "30 SWAP A,O1: CALL X(lO): INPUTOO",
              "40 PRINT FNA(1);O;l;O1;lO;OO"}),
       ""},
      // Loops that close, NEXT run together with its name; a WHILE run
      // together reads two ways, so WHILE and WEND are not judged.
      {Lines({"10 FOR I=1 TO 2: FOR J=1 TO 3: NEXT J,I", "20 FORV7=1 TO 3: NEXTV7",
              "30 FOR K=1 TO 2: NEXTK", "40 WHILE X: WEND", "50 WHILEY<5: WEND: WEND",
              "60 FOR M=1 TO 2: IF S=0 THEN NEXT ELSE PRINT",
              "70 INPUT \"N\":FOR N=1 TO 2: INPUT \"X\"", "80 NEXT N", "90 for q%=1 to 2: next Q",
              "100 FOR LONGNAME1=1 TO 2: NEXT longname1"}),
       ""},
  });
}

// Inside a DATA statement no word is a fact, wherever the statement begins:
// after a colon, THEN or ELSE, and after a number that stands after blanks.
TEST_F(ProgramChecksTest, FindsNothingInsideData) {
  CheckFindings({
      {Lines({"10 DATA GOTO 500, FNA, O, NEXT I, WEND: PRINT", "20 PRINT: data for j, while",
              "30 IF X THEN DATA GOSUB 600, O ELSE 10", "40 IF X THEN 10 ELSE DATA RETURN 700",
              "  50 DATA GOTO 800, l5"}),
       ""},
      // What follows the DATA statement's colon counts again.
      {Lines({"10 DATA \"A:B\", GOTO 500: GOTO 600"}),
       "PROG.BAS:1:31: warning: GOTO 600: the program has no line 600 [-Wmissing-target]\n"},
  });
}

TEST_F(ProgramChecksTest, NamesTheLinesOfATokenisedSaveByTheirNumbers) {
  std::string source =
      Program({ProgramLine(10, Hex("91") + " 1"), ProgramLine(1200, Hex("89 20 0E F4 01")),
               ProgramLine(1300, Hex("8D 20 0E F4 01"))});
  EXPECT_EQ(
      "PROG.BAS: warning: 1200: GOTO 500: the program has no line 500 [-Wmissing-target]\n"
      "PROG.BAS: note: 1300: GOSUB 500 here too\n",
      Findings(source));
}

TEST_F(ProgramChecksTest, NamesTheSourceByThePathItWasOpenedBy) {
  std::filesystem::create_directory("games");
  WriteFile("games/Prog.bas", Lines({"10 GOTO 99"}));
  RunResult result = Run({"games/prog", "/w"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("games/Prog.bas:1:9: warning: GOTO 99: the program has no line 99 [-Wmissing-target]\n",
            result.errors);
}

// A real program, end to end: its one fault is X(Q)<>O, where 0 was meant.
TEST_F(ProgramChecksTest, FindsTheLetterForADigitInARealProgram) {
  std::ifstream in(std::string(MORV_CHECKS_DIR) + "/tictactoe.bas", std::ios::binary);
  std::ostringstream program;
  program << in.rdbuf();
  WriteFile("tictactoe.bas", program.str());
  RunResult plain = Run({"tictactoe"});
  std::string listing = ReadFile("TICTACTOE.MRV");
  RunResult warned = Run({"tictactoe", "/w"});
  EXPECT_EQ(
      "tictactoe.bas:262:15: warning: O is never assigned, so it is 0 here: 0 meant? "
      "[-Wletter-for-digit]\n",
      warned.errors);
  EXPECT_EQ(listing, ReadFile("TICTACTOE.MRV"));
  EXPECT_EQ(plain.console, warned.console);
  EXPECT_EQ(0, warned.exit_code);
}

TEST_F(ProgramChecksTest, LeavesTheListingTheConsoleAndTheExitCodeAsTheyAre) {
  const std::string source = Lines({"10 GOTO 99: FOR I=1 TO 2", "20 PRINT O", "10 END"});
  for (std::string switches : {"", "/B", "/C", "/P", "/T", "/L", "/S", "/U", "/BTLU"}) {
    SCOPED_TRACE(switches);
    std::string plain, warned;
    std::vector<std::string> args = {"PROG"};
    if (!switches.empty()) args.push_back(switches);
    RunResult without = RunText(source, args, &plain);
    args.push_back("/W");
    RunResult with = RunText(source, args, &warned);
    EXPECT_EQ(plain, warned);
    EXPECT_EQ(without.console, with.console);
    EXPECT_EQ(without.exit_code, with.exit_code);
    EXPECT_EQ("", without.errors);
    EXPECT_NE("", with.errors);
  }
}

}  // namespace
}  // namespace morv
