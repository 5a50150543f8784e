/*
 * Checks a list of names that keeps its entries in the order of arrival and finds them by exact
 * text. Append takes duplicates, while RecordName first looks for the text and adds a node just
 * for a new one, charging it to the node memory of the RunIO. WriteNameList then puts the entries
 * into a result file, one a line behind a given indent. The last test lets a whole run go over the
 * memory limit.
 */
#include "base/name_lists.h"

#include "base/files.h"
#include "base/run_io.h"
#include "test_support.h"

namespace morv {
namespace {

TEST(NameListTest, KeepsOrderDuplicatesAndExactCase) {
  NameList list;
  EXPECT_EQ(nullptr, list.Find("A"));
  list.Append("A");
  list.Append("B");
  list.Append("C");
  list.Append("B");
  std::vector<std::string> texts;
  for (const NameNode& node : list.entries()) texts.push_back(node.EntryText);
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "B"}), texts);
  EXPECT_EQ(nullptr, list.Find("a"));

  // The newest match is the result.
  const NameNode* found = list.Find("B");
  ASSERT_NE(nullptr, found);
  // Compares addresses, not texts: entries 1 and 3 both read "B", and it must be the later one.
  EXPECT_EQ(&list.entries()[3], found);
  EXPECT_EQ(&list.entries()[0], list.Find("A"));
}

TEST(NameListTest, FindsEveryTextOfALargeList) {
  NameList list;
  const int count = 100000;
  for (int i = 0; i < count; ++i) list.Append(std::to_string(i * 10));
  for (int i = 0; i < count; ++i) {
    std::string text = std::to_string(i * 10);
    const NameNode* found = list.Find(text);
    ASSERT_NE(nullptr, found) << text;
    ASSERT_EQ(text, found->EntryText);
    // The stored texts are multiples of ten and end in "0", so one with "5" behind it, such as
    // "105", cannot be a member.
    ASSERT_EQ(nullptr, list.Find(text + "5")) << text;
  }
  EXPECT_EQ(static_cast<size_t>(count), list.size());
}

TEST(NameListTest, RecordNameKeepsOneEntryAText) {
  std::ostringstream console;
  RunIO io(console);
  NameList list;
  for (const char* text : {"B", "A", "B", "B$", "A", "b"}) RecordName(io, text, list);
  std::vector<std::string> texts;
  for (const NameNode& node : list.entries()) texts.push_back(node.EntryText);
  EXPECT_EQ((std::vector<std::string>{"B", "A", "B$", "b"}), texts);
  // Four nodes are charged for six calls, and their texts B, A, B$ and b add 1 + 1 + 2 + 1 = 5
  // bytes. The repeated B and A cost nothing.
  EXPECT_EQ(4 * sizeof(NameNode) + 5, io.NodeMemoryUsed);
}

TEST(NameListTest, TellsApartTextsThatDifferInOneCharacter) {
  // Every length up to twenty, each text once with each of its characters
  // changed; tabs, "$" and bytes above 127 are characters like any other.
  NameList list;
  std::vector<std::string> texts = {""};
  for (size_t size = 1; size <= 20; ++size) {
    std::string base;
    for (size_t i = 0; i < size; ++i) base += static_cast<char>('A' + i);
    texts.push_back(base);
    // The base texts use just the letters A to T, and none of the four replacements is among them,
    // so each changed text is new.
    for (size_t i = 0; i < size; ++i)
      for (char c : {'\t', '$', '\xC4', 'a'}) {
        std::string changed = base;
        changed[i] = c;
        texts.push_back(changed);
      }
  }
  for (const std::string& text : texts) {
    // Looking before each Append shows that no earlier text is mistaken for this one. The later
    // loop alone would miss a false match hidden by a newer entry.
    ASSERT_EQ(nullptr, list.Find(text)) << text;
    list.Append(text);
  }
  for (const std::string& text : texts) {
    const NameNode* found = list.Find(text);
    ASSERT_NE(nullptr, found) << text;
    EXPECT_EQ(text, found->EntryText);
  }
}

using NameListWriteTest = TempDirTest;

TEST_F(NameListWriteTest, WritesAnEntryALineOldestFirst) {
  PendingError pending;
  ResultFile out(pending);
  out.Create("OUT");
  NameList strings;
  strings.Append("A$");
  strings.Append("AB$");
  strings.Append("X$Y$");
  WriteNameList(out, "        ", strings);
  // An empty list writes nothing, not even a line end: in the expected text the third call's
  // output follows the first's directly.
  WriteNameList(out, "\t", NameList());
  WriteNameList(out, "\t", strings);
  out.Close();
  EXPECT_EQ(
      "        A$\r\n        AB$\r\n        X$Y$\r\n"
      "\tA$\r\n\tAB$\r\n\tX$Y$\r\n",
      ReadFile("OUT"));
}

TEST_F(NameListWriteTest, ExhaustedNodeMemoryEndsTheRun) {
  WriteFile("PROG.BAS", Lines({"10 A=1", "20 B=2", "30 C=3"}));
  std::ostringstream console;
  RunIO io(console);
  // Room for exactly two nodes with names of one character. A and B use it up, so C on the third
  // line, numbered 30, ends the run with code 8.
  io.NodeMemoryLimit = 2 * (sizeof(NameNode) + 1);
  RunResult result = Run(io, {"PROG"});
  EXPECT_EQ(8, result.exit_code);
  EXPECT_NE(std::string::npos, result.console.find("\r 3, L30 Insufficient memory\n\n"))
      << result.console;
  // Two names took the allowance; the third found none left.
  EXPECT_EQ(2 * (sizeof(NameNode) + 1), io.NodeMemoryUsed);
  EXPECT_EQ("", ReadFile("PROG.MRV"));
}

}  // namespace
}  // namespace morv
