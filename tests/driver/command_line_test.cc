/*
 * Checks how a command line splits into switches and words. Arguments are joined into one tail,
 * ParseSwitches collects the switch characters into a bit set, and CommandWords splits what is
 * left. A slash is ambiguous, as it may start a switch or belong to a path, and the directories
 * that exist decide, so the path cases create theirs first. CheckSwitches then compares the set
 * with the allowed letters.
 */
#include "driver/command_line.h"

#include <filesystem>

#include "test_support.h"

namespace morv {
namespace {

struct SwitchCase {
  std::vector<std::string> args;
  std::string switches;  // the members of SwitchSet, in code order
  std::vector<std::string> words;
};

// Goes through the codes in ascending order, so the order typed is lost: "/BPROG" gives "BGOPR".
std::string Members(const std::bitset<256>& set) {
  std::string members;
  for (size_t c = 0; c < set.size(); ++c) {
    if (set.test(c)) members += static_cast<char>(c);
  }
  return members;
}

void CheckSwitchCases(const std::vector<SwitchCase>& cases) {
  for (const SwitchCase& c : cases) {
    CommandTail tail = MakeCommandTail(c.args);
    std::bitset<256> switches;
    // Must come before CommandWords, which reads the same tail and is expected to find no switch
    // text in it.
    ParseSwitches(tail, switches);
    EXPECT_EQ(c.switches, Members(switches)) << ::testing::PrintToString(c.args);
    EXPECT_EQ(c.words, CommandWords(tail)) << ::testing::PrintToString(c.args);
  }
}

using CommandLineTest = TempDirTest;

TEST_F(CommandLineTest, TakesSwitchesFromAnywhereOnTheLine) {
  // The blank between joined arguments counts: "/" followed by "B" gives the switches blank and B,
  // while a "/" at the end gives none. A "?" is a switch when it stands alone but a word after
  // PROG.
  const std::vector<SwitchCase> cases = {
      {{}, "", {}},
      {{"PROG", "/b"}, "B", {"PROG"}},
      {{"/bt", "PROG"}, "BT", {"PROG"}},
      {{"PROG", "/B/T"}, "BT", {"PROG"}},
      {{"PROG", "/T", "/B"}, "BT", {"PROG"}},
      {{"PROG/T"}, "T", {"PROG"}},
      {{"PROG,/T"}, "T", {"PROG"}},
      {{"PROG", "/"}, "", {"PROG"}},
      {{"/BPROG"}, "BGOPR", {}},
      {{"PROG", "/", "B"}, " B", {"PROG"}},
      {{"PROG", "//B"}, "/B", {"PROG"}},
      {{"?"}, "?", {}},
      {{"PROG", "?"}, "", {"PROG", "?"}},
      {{"PROG", "/x"}, "X", {"PROG"}},
      {{"A,B"}, "", {"A", "B"}},
      {{"/B/T"}, "BT", {}},
      {{"my prog"}, "", {"my", "prog"}},
  };
  CheckSwitchCases(cases);
}

TEST_F(CommandLineTest, KeepsPathArgumentsWhole) {
  std::filesystem::create_directory("games");
  std::filesystem::create_directories("a b/x,y");
  // With games present, "games/prog.bas" stays whole and its "/p" is no switch. There is no nodir,
  // so "nodir/x" falls apart into the word nodir and the switch X.
  const std::vector<SwitchCase> cases = {
      {{"games/prog.bas", "/p"}, "P", {"games/prog.bas"}},
      {{"/t", "a b/x,y/z.bas"}, "T", {"a b/x,y/z.bas"}},
      {{"games/"}, "", {"games/"}},
      {{"PROG", "/", "games/x"}, " ", {"PROG", "games/x"}},
      {{"nodir/x"}, "X", {"nodir"}},
      {{"GAMES/x"}, "X", {"GAMES"}},  // the directory must be named exactly as typed
  };
  CheckSwitchCases(cases);
}

TEST(CheckSwitchesTest, AcceptsOnlyTheAllowedLetters) {
  std::bitset<256> switches;
  // An empty set passes; further down, the single X is enough to fail although B and T are
  // allowed.
  EXPECT_TRUE(CheckSwitches(switches, "BCPT"));
  switches.set('B');
  switches.set('T');
  EXPECT_TRUE(CheckSwitches(switches, "BCPT"));
  switches.set('X');
  EXPECT_FALSE(CheckSwitches(switches, "BCPT"));
}

}  // namespace
}  // namespace morv
