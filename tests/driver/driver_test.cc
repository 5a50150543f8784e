// The whole program through the real binary: messages, exit codes, names
// and the files it reads and writes.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "test_support.h"

namespace morv {
namespace {

// Each test puts its sources into the temporary directory that TempDirTest supplies, runs the
// program with names relative to it, then compares the exit code, the console text and the files
// left behind. The usual path is RunBinary; a few tests use Run or RunText, to compare a text in
// memory with a file or to repeat a run. kUsage and kBanner hold the console text that many
// expectations share. A run that gets as far as its source begins with kBanner, while the switch
// refusals are compared without it. A later run overwrites the same result, so a listing needed
// for comparison is read before the next run.
const std::string kUsage =
    "\n"
    " MORV:  BASIC line number reference and organization -- (c) 2026 the MORV developers\n"
    "\n"
    "\tSeparates statements within a BASIC program and removes\n"
    "\tunreferenced line numbers.   All remaining line numbers\n"
    "\tare converted to labels for a more structured format.\n"
    "\n"
    "\tArrays, variables, and strings are listed separately.\n"
    "\n"
    "\tLine indentations for IF/THEN, FOR/NEXT, and WHILE/WEND\n"
    "\tconditions will be in effect only until the next label.\n"
    "\n"
    "\t    Syntax:  MORV <filename> [/B|/C|/P] [/T] [/L] [/S] [/U] [/W]\n"
    "\n"
    "\t\t/B  --modifies some code for structured BASIC\n"
    "\t\t/C  --modifies some code for C translation\n"
    "\t\t/P  --modifies some code for Pascal\n"
    "\t\t/T  --uses TAB characters\n"
    "\t\t/L  --lists where each label is reached from\n"
    "\t\t/S  --turns GOTO loops and skips into DO/LOOP and IF blocks\n"
    "\t\t/U  --writes PC characters as UTF-8\n"
    "\t\t/W  --warns of missing, repeated and unreachable lines\n"
    "\n"
    "\tThis is not meant to be a full translation utility, but\n"
    "\tit can produce a better format for reverse-engineering.\n"
    "\n";

// Error and progress expectations are built by appending to this text. Its title line also stands
// in kUsage, so a change to the title has to be made in both.
const std::string kBanner =
    "\n"
    " MORV:  BASIC line number reference and organization -- (c) 2026 the MORV developers\n"
    "\n";

using DriverTest = TempDirTest;

TEST_F(DriverTest, ShowsUsageTextWhenNoFileIsNamedOrASwitchIsUnknown) {
  WriteFile("PROG.BAS", "10 END\r\n");
  // The rows fail for different reasons: no file name at all, valid switches without a name
  // ("/B/T"), an unknown letter alone or after a known one ("/LX"), and a slash with no letter of
  // its own ("/" then "B", "//B"). In the last row "-h" answers although another argument follows
  // it.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"/T"},
      {"?"},
      {"/?"},
      {"PROG", "/X"},
      {"/BPROG"},
      {"PROG", "/", "B"},
      {"PROG", "//B"},
      {"/B/T"},
      {"/L"},
      {"PROG", "/LX"},
      {"/U"},
      {"PROG", "/UX"},
      {"-h", "extra"},
  };
  for (const auto& args : cases) {
    RunResult result = RunBinary(args);
    // Usage counts as a normal ending, so a calling script can't tell a mistyped switch from
    // success by the exit code.
    EXPECT_EQ(0, result.exit_code);
    EXPECT_EQ(kUsage, result.console) << "args: " << ::testing::PrintToString(args);
  }
  // PROG.BAS exists, so a run that skipped over a bad switch would have left a result here. One
  // check after the loop covers all rows because nothing removes the file in between.
  EXPECT_FALSE(Exists("PROG.MRV"));
}

TEST_F(DriverTest, RefusesTwoDialectsBeforeTouchingAnyFile) {
  WriteFile("PROG.BAS", "10 END\r\n");
  // The conflict has to be found however the letters arrive: in two groups of one argument, in one
  // group, or in lower case on both sides of the file name.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"PROG", "/B/C"}, {"PROG", "/BC"}, {"/p", "PROG", "/c"}}) {
    RunResult result = RunBinary(args);
    EXPECT_EQ(0, result.exit_code);
    // The comparison is with the whole console text, so the refusal must come before the banner is
    // written.
    EXPECT_EQ("B, C, and P options cannot be used together.\n", result.console);
  }
  EXPECT_FALSE(Exists("PROG.MRV"));
}

TEST_F(DriverTest, RefusesStructuringWithCOrPAfterTheDialectConflict) {
  WriteFile("PROG.BAS", "10 END\r\n");
  // "/ctls" puts T and L between the two letters that conflict, so the check can't depend on their
  // being neighbours or on their order.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"PROG", "/SC"}, {"PROG", "/p", "/s"}, {"/ctls", "PROG"}}) {
    RunResult result = RunBinary(args);
    EXPECT_EQ(0, result.exit_code);
    EXPECT_EQ("S option cannot be used with C or P.\n", result.console);
  }
  // Two dialects are reported first, as without S.
  RunResult result = RunBinary({"PROG", "/BCS"});
  EXPECT_EQ("B, C, and P options cannot be used together.\n", result.console);
  EXPECT_FALSE(Exists("PROG.MRV"));
}

TEST_F(DriverTest, NormalRunShowsBannerProgressAndCompletion) {
  WriteFile("PROG.BAS", "10 A=1\r\n20 GOTO 10\r\n");
  RunResult result = RunBinary({"PROG"});
  EXPECT_EQ(0, result.exit_code);
  // Each pass writes one "\r count, Lnumber" item per source line, and the carriage return lets an
  // item overwrite the one before it on a terminal. Two source lines therefore give two items per
  // pass, and the closing text of the pass starts with "\r" too.
  EXPECT_EQ(kBanner +
                "\r 1, L10\r 2, L20\r   First pass completed, 2 lines.\n"
                "\n"
                "\r 1, L10\r 2, L20\r   Second pass completed.\n"
                "\n"
                " PROG.MRV file created;  MORV completed.\n"
                "\n",
            result.console);
  EXPECT_EQ(HeaderPreamble() +
                "Variables:\r\n"
                "        A\r\n"
                "\r\n"
                "\r\n"
                "\r\n"
                "Start:\r\n"
                "L10     A = 1\r\n"
                "\r\n"
                "        GOTO L10\r\n"
                "\r\n",
            ReadFile("PROG.MRV"));
}

TEST_F(DriverTest, ReportsSourceFormatProblemsWithExitCodeZero) {
  struct Case {
    std::string content;
    std::string message;
  };
  const std::vector<Case> cases = {
      {" 10 END\r\n",
       "  File must be in ASCII format, using line numbers, with no empty lines.\n\n"},
      {"\t10 END\r\n",
       "  File must be in ASCII format, using line numbers, with no empty lines.\n\n"},
      {"\r\n10 END\r\n",
       "  File must be in ASCII format, using line numbers, with no empty lines.\n\n"},
  };
  for (const Case& c : cases) {
    WriteFile("PROG.BAS", c.content);
    // The name is given in lower case while the file is PROG.BAS, so the refusal is also reached
    // through the search that ignores letter case.
    RunResult result = RunBinary({"prog"});
    EXPECT_EQ(0, result.exit_code);
    EXPECT_EQ(kBanner + c.message, result.console);
    EXPECT_FALSE(Exists("PROG.MRV"));
    EXPECT_EQ(c.content, ReadFile("PROG.BAS"));
  }
}

TEST_F(DriverTest, AcceptsASourceOfOneDigit) {
  // One byte, with no statement and no line end, is still a program; a file of no bytes is a read
  // error instead, as the next test shows.
  WriteFile("PROG.BAS", "1");
  RunResult result = RunBinary({"PROG"});
  EXPECT_EQ(0, result.exit_code) << result.console;
  EXPECT_TRUE(Exists("PROG.MRV"));
}

TEST_F(DriverTest, ReportsFileErrorsWithTheirNumbers) {
  WriteFile("EMPTY.BAS", "");
  // The directory carries the default extension, so the argument DIR leads to it and the failure
  // is denied access, not a missing file.
  std::filesystem::create_directory("DIR.BAS");
  RunResult missing = RunBinary({"NOSUCH"});
  // The exit code tells the errors apart: 2 for a missing file, 5 for denied access, 100 for a
  // failed read.
  EXPECT_EQ(2, missing.exit_code);
  EXPECT_EQ(kBanner + " File not found\n\n", missing.console);
  RunResult empty = RunBinary({"EMPTY"});
  EXPECT_EQ(100, empty.exit_code);
  EXPECT_EQ(kBanner + " Disk read error\n\n", empty.console);
  RunResult directory = RunBinary({"DIR"});
  EXPECT_EQ(5, directory.exit_code);
  EXPECT_EQ(kBanner + " Access denied\n\n", directory.console);
  EXPECT_FALSE(Exists("DIR.MRV"));
}

TEST_F(DriverTest, ReportsAResultThatCannotBeCreated) {
  WriteFile("PROG.BAS", "10 END\r\n");
  // A directory under the result's name makes creation fail while the source stays readable. The
  // expected console text has no progress items, so the failure must be reported before the first
  // pass shows any.
  std::filesystem::create_directory("PROG.MRV");
  RunResult result = RunBinary({"PROG"});
  EXPECT_EQ(5, result.exit_code);
  EXPECT_EQ(kBanner + " Access denied\n\n", result.console);
}

TEST_F(DriverTest, RefusesASourceThatIsNoRegularFileWithoutWaiting) {
  // Opening a named pipe for reading normally blocks until a writer appears, and /dev/zero never
  // reaches an end of file. Either one would hang a run that opened or read its source without
  // first checking what kind of file it is.
  ASSERT_EQ(0, mkfifo("PIPE.BAS", 0644));
  std::filesystem::create_symlink("/dev/zero", "ZERO.BAS");
  for (const char* name : {"PIPE", "ZERO"}) {
    RunResult result = RunBinary({name}, BinaryConsole::kPipe, 10);
    EXPECT_EQ(5, result.exit_code) << name;
    EXPECT_EQ(kBanner + " Access denied\n\n", result.console) << name;
  }
  EXPECT_FALSE(Exists("PIPE.MRV"));
  EXPECT_FALSE(Exists("ZERO.MRV"));
}

TEST_F(DriverTest, RefusesANamedPipeOrASocketInTheResultsPlace) {
  WriteFile("PIPE.BAS", "10 END\r\n");
  WriteFile("SOCK.BAS", "10 END\r\n");
  // Opening a pipe for writing normally blocks until a reader appears, and none ever does here.
  ASSERT_EQ(0, mkfifo("PIPE.MRV", 0644));
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // sun_path is a short fixed array, so the relative name is used; the full path of a temporary
  // directory might not fit.
  std::strcpy(address.sun_path, "SOCK.MRV");
  // bind is what creates the SOCK.MRV entry in the directory, so it has to succeed before the runs
  // start.
  ASSERT_EQ(0, bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address));
  for (const char* name : {"PIPE", "SOCK"}) {
    RunResult result = RunBinary({name}, BinaryConsole::kPipe, 10);
    EXPECT_EQ(5, result.exit_code) << name;
    EXPECT_EQ(kBanner + " Access denied\n\n", result.console) << name;
  }
  close(sock);
  EXPECT_EQ("10 END\r\n", ReadFile("PIPE.BAS"));
}

TEST_F(DriverTest, WritesTheResultToANullDevice) {
  WriteFile("PROG.BAS", "10 END\r\n");
  // A device is accepted as the result even though it is no regular file, so the rule for results
  // is looser than the one for sources, where /dev/zero is refused.
  std::filesystem::create_symlink("/dev/null", "PROG.MRV");
  RunResult result = RunBinary({"PROG"}, BinaryConsole::kPipe, 10);
  EXPECT_EQ(0, result.exit_code);
  EXPECT_NE(std::string::npos, result.console.find("MORV completed"));
}

TEST_F(DriverTest, ReportsAFullDiskInsteadOfCompletion) {
  WriteFile("PROG.BAS", "10 PRINT \"HELLO\"\r\n");
  // /dev/full opens normally and then fails each write with "no space left", so the error comes up
  // only when the listing is written out, after creation has succeeded.
  std::filesystem::create_symlink("/dev/full", "PROG.MRV");
  RunResult result = RunBinary({"PROG"});
  EXPECT_EQ(101, result.exit_code);
  EXPECT_EQ(std::string::npos, result.console.find("MORV completed"));
  // The text is searched for, not compared whole, so the test doesn't fix how much progress is
  // shown before the write fails.
  EXPECT_NE(std::string::npos, result.console.find(" Disk write error\n\n"));
  EXPECT_EQ("10 PRINT \"HELLO\"\r\n", ReadFile("PROG.BAS"));
}

TEST_F(DriverTest, ConsoleThatIsGoneCostsNothingOfTheListing) {
  // The progress text is many times the console's buffer.
  std::string source;
  // This makes 10000 lines, each jumping to itself, so every line number is referenced and stays
  // in the listing as a label.
  for (int line = 10; line <= 100000; line += 10)
    source += std::to_string(line) + " A=A+1: IF A<5 THEN " + std::to_string(line) + "\r\n";
  WriteFile("PROG.BAS", source);
  ASSERT_EQ(0, RunBinary({"PROG", "/p"}).exit_code);
  const std::string expected = ReadFile("PROG.MRV");
  // Guards the test itself: a short listing would make the comparisons below prove little.
  ASSERT_GT(expected.size(), 1000000u);
  for (BinaryConsole where :
       {BinaryConsole::kClosedPipe, BinaryConsole::kFull, BinaryConsole::kClosed}) {
    // Without this, the listing of the run before would still be there and would pass for the new
    // one.
    std::filesystem::remove("PROG.MRV");
    EXPECT_EQ(0, RunBinary({"PROG", "/p"}, where).exit_code) << static_cast<int>(where);
    // The strings are compared inside EXPECT_TRUE so that a failure doesn't print two texts of
    // over a megabyte.
    EXPECT_TRUE(ReadFile("PROG.MRV") == expected) << static_cast<int>(where);
  }
  EXPECT_EQ(source, ReadFile("PROG.BAS"));
}

TEST_F(DriverTest, RunOnATextInMemoryIsTheRunOnItsFile) {
  // The sources include an empty one and one that starts with a blank, so refused runs have to
  // agree as well as successful ones. The last is given its length of 11 because it holds zero
  // bytes, at which a plain literal would be cut.
  const std::string sources[] = {
      Lines({"10 REM X", "20 N$=\"A\": IF N$<>\"\" THEN 10 ELSE PRINT N$;"}),
      "",
      " 10 X=1\r\n",
      // A tokenised program: 10 PRINT 1
      std::string("\xff\x00\x00\x0a\x00\x91\x20\x12\x00\x00\x00", 11),
  };
  for (const std::string& source : sources) {
    for (const char* switches : {"/P", "/BT"}) {
      std::string listing;
      RunResult in_memory = RunText(source, {"PROG", switches}, &listing);
      WriteFile("PROG.BAS", source);
      RunResult on_files = Run({"PROG", switches});
      EXPECT_EQ(on_files.exit_code, in_memory.exit_code) << ::testing::PrintToString(source);
      EXPECT_EQ(on_files.console, in_memory.console) << ::testing::PrintToString(source);
      // A result that was never created counts as empty text, so a run in memory that fails must
      // leave its listing empty.
      EXPECT_EQ(Exists("PROG.MRV") ? ReadFile("PROG.MRV") : "", listing)
          << ::testing::PrintToString(source);
      // The next round may fail and write nothing; a result left from this one would then be read
      // as its listing.
      std::filesystem::remove("PROG.MRV");
    }
  }
}

TEST_F(DriverTest, NeverReplacesTheSource) {
  const std::string source = "10 A=1\r\n";
  // The source already has the result's extension. The result name formed from it is PROG.MRV,
  // which the search without regard to letter case finds to be the source itself.
  WriteFile("prog.mrv", source);
  RunResult same_name = RunBinary({"prog.mrv", "/p"});
  EXPECT_EQ(5, same_name.exit_code);
  EXPECT_EQ(kBanner + " Result file would replace the source: PROG.MRV\n\n", same_name.console);
  EXPECT_EQ(source, ReadFile("prog.mrv"));

  WriteFile("OTHER.BAS", source);
  // Here the two names differ and only the link makes them one file, so comparing names isn't
  // enough to protect the source.
  std::filesystem::create_symlink("OTHER.BAS", "OTHER.MRV");
  RunResult through_link = RunBinary({"other"});
  EXPECT_EQ(5, through_link.exit_code);
  EXPECT_EQ(kBanner + " Result file would replace the source: OTHER.MRV\n\n", through_link.console);
  EXPECT_EQ(source, ReadFile("OTHER.BAS"));
}

TEST_F(DriverTest, FindsNamesWithoutRegardToLetterCase) {
  WriteFile("prog.bas", "10 END\r\n");
  RunResult created = RunBinary({"prog"});
  EXPECT_EQ(0, created.exit_code) << created.console;
  EXPECT_TRUE(Exists("PROG.MRV"));
  EXPECT_FALSE(Exists("prog.mrv"));

  WriteFile("game.bas", "10 END\r\n");
  // A result that already exists is overwritten under the spelling it has, whereas a new one gets
  // an upper-case name, as PROG.MRV did above.
  WriteFile("game.mrv", "old");
  EXPECT_EQ(0, RunBinary({"GAME"}).exit_code);
  EXPECT_NE("old", ReadFile("game.mrv"));
  EXPECT_FALSE(Exists("GAME.MRV"));
}

TEST_F(DriverTest, FormsSourceAndResultNames) {
  struct Case {
    std::string argument;
    std::string source_file;
    std::string result_file;
    std::string shown_result;
  };
  std::filesystem::create_directory("sub");
  // Only the last extension is replaced, so A.B.C gives A.B.MRV, and the dots of ".." don't count
  // as one, so "sub/../up" still gets ".bas". The message shows the whole path in upper case, but
  // on disk the directory keeps its own spelling: SUB/DEEP.MRV is shown for sub/DEEP.MRV.
  const std::vector<Case> cases = {
      {"prog.txt", "prog.txt", "PROG.MRV", "PROG.MRV"},
      {"A.B.C", "A.B.C", "A.B.MRV", "A.B.MRV"},
      {"sub/../up", "up.bas", "UP.MRV", "SUB/../UP.MRV"},
      {"sub/deep.bas", "sub/deep.bas", "sub/DEEP.MRV", "SUB/DEEP.MRV"},
  };
  for (const Case& c : cases) {
    WriteFile(c.source_file, "10 END\r\n");
    RunResult result = RunBinary({c.argument});
    EXPECT_EQ(0, result.exit_code) << result.console;
    EXPECT_NE(std::string::npos,
              result.console.find(" " + c.shown_result + " file created;  MORV completed."))
        << result.console;
    EXPECT_TRUE(Exists(c.result_file)) << c.result_file;
  }
}

TEST_F(DriverTest, ParentDirectoryNameGetsTheDefaultExtension) {
  std::filesystem::create_directory("work");
  WriteFile("prog.bas", "10 END\r\n");
  std::filesystem::current_path("work");
  RunResult result = RunBinary({"../prog"});
  // The working directory belongs to the whole test process. It is set back before the checks,
  // since Exists below looks for PROG.MRV beside the source, not in "work".
  std::filesystem::current_path(dir_);
  EXPECT_EQ(0, result.exit_code) << result.console;
  EXPECT_NE(std::string::npos, result.console.find(" ../PROG.MRV file created;"));
  EXPECT_TRUE(Exists("PROG.MRV"));
}

TEST_F(DriverTest, PathArgumentsAreNeverTakenForSwitches) {
  std::filesystem::create_directory("games");
  std::filesystem::create_directory("my dir");
  WriteFile("games/prog.bas", "10 PRINT \"A\"\r\n");
  WriteFile("my dir/t\xe9st prog.bas", "10 END\r\n");
  WriteFile("PROG.BAS", "10 IF A THEN 10\r\n");

  // "/prog.bas" begins like the switch /p, but "games" is a directory, so the slash belongs to the
  // path. The separate "/p" still counts, as the Pascal WriteLn below shows.
  RunResult path = RunBinary({"games/prog.bas", "/p"});
  EXPECT_EQ(0, path.exit_code) << path.console;
  EXPECT_NE(std::string::npos, ReadFile("games/PROG.MRV").find("        GAMES/PROG.BAS\r\n"));
  EXPECT_NE(std::string::npos, ReadFile("games/PROG.MRV").find("WriteLn ('A')"));

  RunResult blanks = RunBinary({"my dir/t\xe9st prog.bas"});
  EXPECT_EQ(0, blanks.exit_code) << blanks.console;
  // Only ASCII letters are raised to upper case; the byte E9 passes through unchanged.
  EXPECT_TRUE(Exists("my dir/T\xe9ST PROG.MRV"));

  // PROG is no directory, so "/T" is a switch.
  RunResult glued = RunBinary({"PROG/T"});
  EXPECT_EQ(0, glued.exit_code) << glued.console;
  // The tab before the name is the proof that /T took effect, since without it eight blanks stand
  // there.
  EXPECT_NE(std::string::npos, ReadFile("PROG.MRV").find("\tPROG.BAS\r\n"));
}

TEST_F(DriverTest, HeaderNamesTheDialect) {
  const std::string title = kTitleLine;
  const std::string note = "(\"$\" --converted to \"_Str\")\r\n";
  EXPECT_EQ(title + "\r\n\r\nSource file:\r\n        PROG.BAS\r\n\r\n\r\n", Header("10 END\r\n"));
  // The helper that other tests take the header's first lines from.
  for (const char* switches : {"", "/B", "/C", "/P", "/bt", "/PT"})
    EXPECT_EQ(HeaderPreamble(switches) + "\r\n", Header("10 END\r\n", switches)) << switches;
  EXPECT_EQ(title + "\r\n\r\nSource file:\r\n        PROG.BAS\r\n\r\n\r\n",
            Header("10 END\r\n", "/B"));
  EXPECT_EQ(title + "\r\nC modifications\r\n" + note +
                "\r\n\r\nSource file:\r\n        PROG.BAS\r\n\r\n\r\n",
            Header("10 END\r\n", "/C"));
  EXPECT_EQ(title + "\r\nPascal modifications\r\n" + note +
                "\r\n\r\nSource file:\r\n        PROG.BAS\r\n\r\n\r\n",
            Header("10 END\r\n", "/P"));
  EXPECT_EQ(title + "\r\n\r\nSource file:\r\n\tPROG.BAS\r\n\r\n\r\n", Header("10 END\r\n", "/bt"));
}

TEST_F(DriverTest, HeaderWritesStringNamesInTheDialectsForm) {
  // Each entry cut before its first "$" in the C and Pascal forms.
  const std::string source = "10 A$=\"X\": AB$=A$: X$Y$=\"\"\r\n";
  const std::string plain = "Strings:\r\n        A$\r\n        AB$\r\n        X$Y$\r\n\r\n";
  // X$Y$ is one entry in the plain list. Cut at its first "$" it becomes X_Str, and the rest of
  // the name is dropped.
  const std::string renamed =
      "Strings:\r\n        A_Str\r\n        AB_Str\r\n        X_Str\r\n\r\n";
  for (const char* switches : {"", "/B"})
    EXPECT_NE(std::string::npos, Header(source, switches).find(plain)) << switches;
  for (const char* switches : {"/C", "/P"})
    EXPECT_NE(std::string::npos, Header(source, switches).find(renamed)) << switches;
}

TEST_F(DriverTest, HelpAndVersionAnswerOnlyAsTheFirstArgument) {
  EXPECT_EQ(kUsage, RunBinary({"--help"}).console);
  EXPECT_EQ(0, RunBinary({"--help"}).exit_code);
  EXPECT_EQ(kUsage, RunBinary({"-h"}).console);
  RunResult version = RunBinary({"--version"});
  EXPECT_EQ(0, version.exit_code);
  EXPECT_EQ("MORV 1.1\n", version.console);
  WriteFile("PROG.BAS", "10 END\r\n");
  // After a file name "--version" neither answers nor stops the run, unlike an unknown switch that
  // begins with a slash, which brings up the usage text.
  RunResult later = RunBinary({"PROG", "--version"});
  EXPECT_EQ(0, later.exit_code);
  EXPECT_NE(std::string::npos, later.console.find("PROG.MRV file created"));
}

TEST_F(DriverTest, RunsManyTimesInOneProcess) {
  WriteFile("PROG.BAS", "10 A$=\"X\"\r\n");
  RunResult first = Run({"PROG", "/C"});
  std::string listing = ReadFile("PROG.MRV");
  // The same arguments again must give the same output, so names, switches or counts left over
  // from the first run would show here as a difference.
  RunResult second = Run({"PROG", "/C"});
  EXPECT_EQ(0, second.exit_code);
  EXPECT_EQ(first.console, second.console);
  EXPECT_EQ(listing, ReadFile("PROG.MRV"));
}

}  // namespace
}  // namespace morv
