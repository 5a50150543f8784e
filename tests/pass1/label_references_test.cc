// The /L switch: the header's "Labels:" section, which tells for every
// referenced line number where it is reached from.
#include "pass1/label_references.h"

#include "test_support.h"

namespace morv {
namespace {

/// The "Labels:" section of a header, up to and with its empty line; "" when
/// there is none.
std::string LabelSection(const std::string& header) {
  size_t at = header.find("\r\nLabels:\r\n");
  if (at == std::string::npos) return "";
  // The header's own empty line follows the section.
  return header.substr(at + 2, header.size() - at - 4);
}

struct SectionCase {
  std::vector<std::string> source;
  std::string switches;
  std::string section;
};

using LabelSectionTest = TempDirTest;

TEST_F(LabelSectionTest, ListsWhereEachLabelIsReachedFrom) {
  const std::vector<SectionCase> cases = {
      // Groups in the order of each kind's first reference; a line without
      // a number is named by its place in the file.
      {{"20 GOTO 20: GOTO 30: GOSUB 100: GOTO 540", "30 IF X THEN 20 ELSE 100", "40 GOTO 30",
        "50 PRINT", "  GOTO 20", "100 RETURN"},
       "/L",
       "Labels:\r\n"
       "        L20     GOTO 20, #5; THEN 30\r\n"
       "        L30     GOTO 20, 40\r\n"
       "        L100    GOSUB 20; ELSE 30\r\n"
       "        L540    GOTO 20  --no such line\r\n"
       "\r\n"},
      {{"10 IF A THEN 40 ELSE 50", "20 GOSUB 40", "30 GOTO 50", "40 END", "50 END"},
       "/L",
       "Labels:\r\n"
       "        L40     THEN 10; GOSUB 20\r\n"
       "        L50     ELSE 10; GOTO 30\r\n"
       "\r\n"},
      // ON lists, and a jump after THEN or ELSE, count as GOTO and GOSUB.
      {{"10 ON X GOTO 30, 40,30", "20 ON Y GOSUB 40 ,30", "25 IF A THEN GOTO 30 ELSE GOSUB 40",
        "30 END", "40 RETURN"},
       "/L",
       "Labels:\r\n"
       "        L30     GOTO 10, 25; GOSUB 20\r\n"
       "        L40     GOTO 10; GOSUB 20, 25\r\n"
       "\r\n"},
      // A line is named once per kind, however often it refers.
      {{"10 IF A THEN 30 ELSE 30", "20 GOTO 30: GOTO 30: ON X GOTO 30,30", "30 END"},
       "/L",
       "Labels:\r\n"
       "        L30     THEN 10; ELSE 10; GOTO 20\r\n"
       "\r\n"},
      // Lines that share a number text are one name, however far apart;
      // lines without a number are told apart by their place.
      {{"200 GOSUB 700", "200 GOSUB 700", "700 RETURN"},
       "/L",
       "Labels:\r\n"
       "        L700    GOSUB 200\r\n"
       "\r\n"},
      {{"300 GOSUB 700", "200 GOSUB 700: GOTO 700", "300 GOTO 700: GOSUB 700", "0300 GOSUB 700",
        "  GOSUB 700", "  GOSUB 700", "0300 GOSUB 700", "200 GOSUB 700", "700 RETURN"},
       "/L",
       "Labels:\r\n"
       "        L700    GOSUB 300, 200, 0300, #5, #6; GOTO 200, 300\r\n"
       "\r\n"},
      {{"10 GOTO 30", "  GOTO 10", "\tGOSUB 10", "30 END"},
       "/L",
       "Labels:\r\n"
       "        L10     GOTO #2; GOSUB #3\r\n"
       "        L30     GOTO 10\r\n"
       "\r\n"},
      // Labels compare as text: line 01000 is not line 1000.
      {{"10 GOTO 1000", "20 GOTO 01000: GOTO 999", "01000 END"},
       "/L",
       "Labels:\r\n"
       "        L999    GOTO 20  --no such line\r\n"
       "        L01000  GOTO 20\r\n"
       "        L1000   GOTO 10  --no such line\r\n"
       "\r\n"},
      // In the order of their values, past 64 bits too; long labels stand
      // whole, with one blank after them.
      {{"10 GOTO 123456: GOTO 1234567: GOTO 12345678",
        "20 GOTO 99999999999999999999, 100000000000000000000, 0100000000000000000000",
        "30 GOTO 18446744073709551616: GOTO 9", "1234567 END", "9 END",
        "100000000000000000000 END"},
       "/L",
       "Labels:\r\n"
       "        L9      GOTO 30\r\n"
       "        L123456 GOTO 10  --no such line\r\n"
       "        L1234567 GOTO 10\r\n"
       "        L12345678 GOTO 10  --no such line\r\n"
       "        L18446744073709551616 GOTO 30  --no such line\r\n"
       "        L99999999999999999999 GOTO 20  --no such line\r\n"
       "        L0100000000000000000000 GOTO 20  --no such line\r\n"
       "        L100000000000000000000 GOTO 20\r\n"
       "\r\n"},
      {{"0 GOTO 00: GOTO 4294967295: GOTO 10000000000", "4294967294 GOTO 4294967294",
        "4294967295 GOTO 0", "0100 GOTO 0"},
       "/L",
       "Labels:\r\n"
       "        L0      GOTO 4294967295, 0100\r\n"
       "        L00     GOTO 0\r\n"
       "        L4294967294 GOTO 4294967294\r\n"
       "        L4294967295 GOTO 0\r\n"
       "        L10000000000 GOTO 0  --no such line\r\n"
       "\r\n"},
      // A 0 after ON ERROR GOTO, ON KEY(n) GOSUB or in an ON list means
      // "none": a label of value 0 is never marked.
      {{"10 ON ERROR GOTO 0: ON KEY(1) GOSUB 0", "20 ON N GOSUB 0, 200", "30 GOTO 00"},
       "/L",
       "Labels:\r\n"
       "        L0      GOTO 10; GOSUB 10, 20\r\n"
       "        L00     GOTO 30\r\n"
       "        L200    GOSUB 20  --no such line\r\n"
       "\r\n"},
      // Lines out of order, and a line without a number among them.
      {{"30 GOTO 10: GOTO 20", "  GOSUB 30", "10 END", "20 GOTO 25"},
       "/L",
       "Labels:\r\n"
       "        L10     GOTO 30\r\n"
       "        L20     GOTO 30\r\n"
       "        L25     GOTO 20  --no such line\r\n"
       "        L30     GOSUB #2\r\n"
       "\r\n"},
      {{"10 GOTO 20: GOTO 12345678", "20 GOSUB 10"},
       "/LT",
       "Labels:\r\n"
       "\tL10\tGOSUB 20\r\n"
       "\tL20\tGOTO 10\r\n"
       "\tL12345678\tGOTO 10  --no such line\r\n"
       "\r\n"},
      // No number collected, no section: a jump without digits, a GOTO in a
      // string or a comment, or no /L.
      {{"10 PRINT \"GOTO 10\": REM GOTO 10", "20 GOTO", "30 IF A THEN PRINT"}, "/L", ""},
      {{"10 GOTO 10"}, "", ""},
      {{"10 GOTO 10"}, "/T", ""},
  };
  for (const SectionCase& c : cases) {
    EXPECT_EQ(c.section, LabelSection(Header(Lines(c.source), c.switches)))
        << ::testing::PrintToString(c.source) << " " << c.switches;
  }
}

TEST_F(LabelSectionTest, IsTheSameInEveryDialectAndHoweverLIsGiven) {
  const std::string source = Lines({"10 IF A$=\"Y\" THEN 30 ELSE 40", "20 GOSUB 40", "30 END"});
  const std::string section =
      "Labels:\r\n"
      "        L30     THEN 10\r\n"
      "        L40     ELSE 10; GOSUB 20  --no such line\r\n"
      "\r\n";
  for (const char* switches : {"/L", "/LB", "/CL", "/lp", "/l"})
    EXPECT_EQ(section, LabelSection(Header(source, switches))) << switches;

  const std::string tabbed =
      "Labels:\r\n"
      "\tL30\tTHEN 10\r\n"
      "\tL40\tELSE 10; GOSUB 20  --no such line\r\n"
      "\r\n";
  struct Case {
    std::vector<std::string> args;
    std::string section;
  };
  WriteFile("PROG.BAS", source);
  for (const Case& c : std::vector<Case>{
           {{"PROG/L"}, section}, {{"/l", "/p", "PROG"}, section}, {{"PROG/T/L"}, tabbed}}) {
    RunResult result = Run(c.args);
    EXPECT_EQ(0, result.exit_code) << result.console;
    std::string listing = ReadFile("PROG.MRV");
    EXPECT_EQ(c.section, LabelSection(listing.substr(0, listing.find("\r\nStart:\r\n"))))
        << ::testing::PrintToString(c.args);
  }
}

TEST_F(LabelSectionTest, StandsAfterTheNameListsAndBeforeTheBody) {
  const std::string top = HeaderPreamble();
  EXPECT_EQ(top +
                "Arrays:\r\n"
                "        A(3)\r\n"
                "\r\n"
                "Variables:\r\n"
                "        X\r\n"
                "\r\n"
                "Strings:\r\n"
                "        N$\r\n"
                "\r\n"
                "Labels:\r\n"
                "        L10     GOTO 20\r\n"
                "\r\n"
                "\r\n",
            Header(Lines({"10 DIM A(3): X=1: N$=\"A\"", "20 GOTO 10"}), "/L"));
  EXPECT_EQ(top +
                "Labels:\r\n"
                "        L10     GOTO 10\r\n"
                "\r\n"
                "\r\n",
            Header(Lines({"10 GOTO 10"}), "/L"));
}

TEST_F(LabelSectionTest, LeavesTheBodyTheConsoleAndTheExitCodeAlone) {
  WriteFile("PROG.BAS", Lines({"10 IF X THEN 30 ELSE PRINT \"A\": GOSUB 40", "  GOTO 10",
                               "30 ON X GOTO 10,30", "40 RETURN"}));
  for (const char* dialect : {"", "/B", "/C", "/P"}) {
    RunResult without = Run({"PROG", dialect});
    std::string plain = ReadFile("PROG.MRV");
    RunResult with = Run({"PROG", dialect, "/L"});
    std::string labelled = ReadFile("PROG.MRV");
    EXPECT_EQ(without.exit_code, with.exit_code) << dialect;
    EXPECT_EQ(without.console, with.console) << dialect;
    size_t at = labelled.find("Labels:\r\n");
    ASSERT_NE(std::string::npos, at) << dialect;
    size_t end = labelled.find("\r\n\r\n", at) + 4;
    EXPECT_EQ(plain, labelled.substr(0, at) + labelled.substr(end)) << dialect;
  }
}

}  // namespace
}  // namespace morv
