// Inputs a user should never feed MORV, and how it survives them: the exact
// message and exit code, the source unchanged, the listing whole.
#include <filesystem>

#include "test_support.h"

namespace morv {
namespace {

// EndsWith matches this against the end of the console text, so whatever is printed before it does
// not matter; the name in it follows from the PROG that RunOn passes.
const std::string kCompleted = " PROG.MRV file created;  MORV completed.\n\n";

// RunOn must come before Body: Body reads the PROG.MRV of the latest run, so a test that compares
// several runs has to keep the earlier text itself.
class HostileInputTest : public TempDirTest {
 protected:
  /// Runs the binary on `source` as PROG.BAS; checks the source is unchanged.
  RunResult RunOn(const std::string& source, const std::vector<std::string>& switches = {}) {
    WriteFile("PROG.BAS", source);
    std::vector<std::string> args = {"PROG"};
    args.insert(args.end(), switches.begin(), switches.end());
    RunResult result = RunBinary(args);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(source, ReadFile("PROG.BAS"));
    return result;
  }
  static bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  }
  std::string Body() {
    std::string listing = ReadFile("PROG.MRV");
    size_t at = listing.find("\r\nStart:\r\n");
    // The marker is 10 characters long: two line ends of 2 and the 6 of "Start:". Without it the
    // whole listing is returned, so a failed comparison shows what was written.
    return at == std::string::npos ? listing : listing.substr(at + 10);
  }
};

TEST_F(HostileInputTest, BinaryFileThatStartsWithADigit) {
  std::string junk = "7";
  // 131 is odd, so each run of 256 steps yields every byte value once: 17, 148, 23 and so on, 16
  // rounds in all.
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 131 + 17) % 256);
  for (const char* dialect : {"", "/B", "/C", "/P"}) {
    RunResult result = RunOn(junk, {dialect, "/T"});
    EXPECT_EQ(0, result.exit_code) << dialect;
    EXPECT_TRUE(EndsWith(result.console, kCompleted)) << dialect;
  }
}

TEST_F(HostileInputTest, NulBytesStayInTheListing) {
  static const char kSource[] = "10 PRINT \"A\0B\":X\0=1\r\n";
  static const char kBody[] = "        PRINT \"A\0B\"\r\n        X\0 = 1\r\n\r\n";
  // The explicit length keeps the embedded NULs and drops only the terminator; built from the bare
  // pointer, the string would stop after "A.
  RunResult result = RunOn(std::string(kSource, sizeof kSource - 1));
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ(std::string(kBody, sizeof kBody - 1), Body());
}

TEST_F(HostileInputTest, LineOfOneMillionCharacters) {
  const std::string name(1000000, 'Q');
  RunResult result = RunOn("10 " + name + "=1:PRINT \"" + name + "\"\r\n", {"/P"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("        " + name + " := 1\r\n        WriteLn ('" + name + "')\r\n\r\n", Body());
}

TEST_F(HostileInputTest, TenThousandNestedParentheses) {
  const std::string open(10000, '('), close(10000, ')');
  RunResult result = RunOn("10 X=" + open + "-1" + close + "\r\n", {"/C"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("        X = " + open + " - 1" + close + "\r\n\r\n", Body());
}

TEST_F(HostileInputTest, ThousandNestedForLoops) {
  std::string source;
  // Numbers run from 10 to 1009 here and from 2000 to 2999 below, so they stay ascending and
  // unique.
  for (int i = 0; i < 1000; ++i) source += std::to_string(10 + i) + " FOR I=1 TO 2\r\n";
  for (int i = 0; i < 1000; ++i) source += std::to_string(2000 + i) + " NEXT I\r\n";
  RunResult result = RunOn(source);
  EXPECT_EQ(0, result.exit_code);
  std::string body = Body();
  // The stack holds 255 marks: deeper bodies stay at the deepest indentation.
  EXPECT_NE(std::string::npos,
            body.find("\r\n" + std::string(256 * 8, ' ') + "FOR I = 1 TO 2\r\n"));
  // 256 * 8 is the base indentation plus one step for each of the 255 marks; one blank more would
  // mean that a mark went past the limit.
  EXPECT_EQ(std::string::npos, body.find(std::string(256 * 8 + 1, ' ')));
  EXPECT_TRUE(EndsWith(body, "\r\n        NEXT I\r\n\r\n"));
}

TEST_F(HostileInputTest, ThreeHundredIfStatementsOnOneLine) {
  std::string line = "10 ";
  for (int i = 0; i < 300; ++i) line += "IF A THEN ";
  RunResult result = RunOn(line + "X=1\r\n", {"/B"});
  EXPECT_EQ(0, result.exit_code);
  std::string body = Body();
  size_t closings = 0;
  for (size_t at = body.find("END IF"); at != std::string::npos; at = body.find("END IF", at + 1))
    ++closings;
  // The limit of 255 marks holds for IF too, so the 45 innermost of the 300 get no END IF.
  EXPECT_EQ(255u, closings);
}

TEST_F(HostileInputTest, LinesOfOnlyColons) {
  RunResult result = RunOn("10 :::\r\n20 :\r\n");
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("\r\n\r\n\r\n\r\n\r\n\r\n", Body());
}

TEST_F(HostileInputTest, AnyLineEndsGiveTheSameListing) {
  const std::vector<std::string> lines = {"10 A=1", "20 IF A THEN 10", "30 END"};
  std::string crlf, cr, lf;
  for (const std::string& line : lines) {
    crlf += line + "\r\n";
    cr += line + "\r";
    lf += line + "\n";
  }
  std::string mixed = lines[0] + "\r" + lines[1] + "\n" + lines[2] + "\r\n";
  EXPECT_EQ(0, RunOn(crlf, {"/P"}).exit_code);
  // Must be read before the loop, whose runs replace PROG.MRV.
  std::string expected = Body();
  for (const std::string& source : {cr, lf, mixed}) {
    EXPECT_EQ(0, RunOn(source, {"/P"}).exit_code);
    EXPECT_EQ(expected, Body());
  }
}

TEST_F(HostileInputTest, CtrlZInTheMiddleEndsTheText) {
  // The literal is split because a hex escape takes every hex digit after it: unsplit, \x1a would
  // run on into the 30.
  RunResult result = RunOn(
      "10 A=1\r\n20 B=2\x1a"
      "30 C=3\r\n");
  EXPECT_EQ(0, result.exit_code);
  EXPECT_NE(std::string::npos, result.console.find("First pass completed, 2 lines."));
  EXPECT_EQ("        A = 1\r\n\r\n        B = 2\r\n\r\n", Body());
}

TEST_F(HostileInputTest, VeryLongPaths) {
  std::string path = ".";
  // 1 + 30 * 100 gives 3001 characters, while each component stays at 99, within the usual limit
  // of 255 for one name.
  for (int i = 0; i < 30; ++i) path += "/" + std::string(99, 'd');
  std::filesystem::create_directories(path);
  ASSERT_GE(path.size(), 3000u);
  WriteFile(path + "/p.bas", "10 END\r\n");
  RunResult deep = RunBinary({path + "/p.bas"});
  EXPECT_EQ(0, deep.exit_code) << deep.console;
  EXPECT_TRUE(Exists(path + "/P.MRV"));

  // Here a single component has 3000 characters, more than common file systems allow, so the
  // source cannot be opened.
  RunResult too_long = RunBinary({std::string(3000, 'n')});
  EXPECT_EQ(100, too_long.exit_code);
  EXPECT_TRUE(EndsWith(too_long.console, " Disk read error\n\n"));
}

}  // namespace
}  // namespace morv
