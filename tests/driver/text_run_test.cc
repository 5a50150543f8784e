// Runs on a source held in memory, the page's way in: the name apart from
// the switches, whether a result was made, and a tokenised source's text.
#include "driver/text_run.h"

#include <sstream>

#include "scan/tokenised_reader.h"
#include "test_support.h"

namespace morv {
namespace {

const std::string kSource = "10 PRINT 1: GOTO 10\r\n";

std::string SourceFileLine(const std::string& listing) {
  size_t at = listing.find("Source file:\r\n");
  if (at == std::string::npos) return "<none>";
  at += 14;
  return listing.substr(at, listing.find("\r\n", at) - at);
}

TEST(TextRunTest, TakesTheNameWholeAndNeverAsSwitches) {
  struct Case {
    std::string name;
    std::vector<std::string> switches;
    std::string source_line;
    std::string result_name;
  };
  const std::vector<Case> cases = {
      {"my prog.bas", {"/P"}, "        MY PROG.BAS", "MY PROG.MRV"},
      {"/P", {}, "        /P.BAS", "/P.MRV"},
      {"/L X", {"/T"}, "\t/L X.BAS", "/L X.MRV"},
      {"a,b", {"/B", "/L"}, "        A,B.BAS", "A,B.MRV"},
  };
  for (const Case& c : cases) {
    TextRun run = RunOnText(kSource, c.name, c.switches);
    EXPECT_EQ(0, run.exit_code) << c.name;
    EXPECT_TRUE(run.listing_made) << c.name;
    EXPECT_EQ(c.result_name, run.result_name);
    EXPECT_EQ(c.source_line, SourceFileLine(run.listing)) << c.name;
    EXPECT_NE(std::string::npos,
              run.console.find("\n " + c.result_name + " file created;  MORV completed.\n"))
        << c.name;
  }
  // The switches still take effect: the Pascal note, the Labels section.
  EXPECT_NE(std::string::npos, RunOnText(kSource, "my prog", {"/P"}).listing.find("Pascal"));
  EXPECT_EQ(std::string::npos, RunOnText(kSource, "/P", {}).listing.find("Pascal"));
  EXPECT_NE(std::string::npos, RunOnText(kSource, "a,b", {"/B", "/L"}).listing.find("Labels:"));
}

TEST(TextRunTest, MakesNoResultWhenTheRunEndsBeforeIt) {
  for (const auto& [name, switches, source] :
       std::vector<std::tuple<std::string, std::vector<std::string>, std::string>>{
           {"", {"/P"}, kSource},            // no name: the usage text
           {"   ", {}, kSource},             // a name of blanks is none
           {"PROG", {"/X"}, kSource},        // an unknown switch
           {"PROG", {"/C", "/S"}, kSource},  // a conflict
           {"PROG", {}, "REM X\r\n"},        // not a numbered program
       }) {
    TextRun run = RunOnText(source, name, switches);
    EXPECT_FALSE(run.listing_made) << ::testing::PrintToString(name) << run.console;
    EXPECT_EQ("", run.listing);
    EXPECT_EQ("", run.result_name);
    EXPECT_EQ(0, run.exit_code);
  }
  TextRun empty = RunOnText("", "PROG", {});
  EXPECT_FALSE(empty.listing_made);
  EXPECT_EQ(100, empty.exit_code);
}

TEST(TextRunTest, GivesATokenisedSourcesTextAndWritesTheConsoleWhereAsked) {
  // 10 PRINT 1
  const std::string tokenised("\xff\x34\x12\x0a\x00\x91\x20\x12\x00\x00\x00", 11);
  std::ostringstream console;
  TextRun run = RunOnText(tokenised, "PROG", {"/B"}, console);
  EXPECT_EQ("10 PRINT 1\r\n", run.decoded);
  EXPECT_EQ(DecodeTokenisedProgram(tokenised), run.decoded);
  EXPECT_EQ("", run.console);
  EXPECT_EQ(RunOnText(tokenised, "PROG", {"/B"}).console, console.str());
  EXPECT_EQ("", RunOnText(kSource, "PROG", {}).decoded);
}

}  // namespace
}  // namespace morv
