/*
 * Puts line numbers, given as text, into a set through AddLineNumber and then asks Contains for
 * them and for near misses. Each test starts from a new set and a RunIO over a string stream,
 * which AddLineNumber needs. The probes differ from the members in leading zeros, length or one
 * character, so a set that matched by value or by part of the text would give a wrong answer.
 */
#include "base/line_number_set.h"

#include <sstream>

#include "base/run_io.h"
#include "test_support.h"

namespace morv {
namespace {

TEST(LineNumberSetTest, ComparesNumbersAsTheirTexts) {
  std::ostringstream console;
  RunIO io(console);
  LineNumberSet set;
  // Eight texts go in but the size is 7, since the second "10" is already there. The empty text
  // counts as a member, and the 30-digit one is beyond any 64-bit integer.
  for (const char* number :
       {"0", "10", "0100", "", "99999999", "100000000", "123456789012345678901234567890", "10"})
    AddLineNumber(io, number, set);
  EXPECT_EQ(7u, set.size());
  for (const char* number :
       {"0", "10", "0100", "", "99999999", "100000000", "123456789012345678901234567890"})
    EXPECT_TRUE(set.Contains(number)) << number;
  // Leading zeros and their absence make other labels; so do near numbers.
  for (const char* number : {"00", "010", "100", "1", "11", "9", "99999998", "0100000000", "32778"})
    EXPECT_FALSE(set.Contains(number)) << number;
  set.clear();
  EXPECT_TRUE(set.empty());
  EXPECT_FALSE(set.Contains("10"));
}

TEST(LineNumberSetTest, TellsDigitsFromOtherCharactersInEveryPlace) {
  std::ostringstream console;
  RunIO io(console);
  LineNumberSet set;
  // Each text beside its plain twin: a character just outside "0"-"9", a
  // leading zero, or a byte whose low half is a digit's.
  struct Row {
    const char* text;
    const char* twin;
  };
  const Row rows[] = {
      {"1/34", "1034"},
      {"123:", "1239"},
      {"0234", "1234"},
      {"12\xb3\x34\x35", "12345"},
      {"98765?", "987650"},
      {"0000001", "1000000"},
      {"1234567\x20", "12345670"},
      {"\x31\x32\x33\x34\x35\x36\x37\x7f", "12345677"},
  };
  // The odd texts go in alone first, so a twin found at this point could only be a false match.
  // With the twins added too, 8 rows must give 16 members.
  for (const Row& row : rows) AddLineNumber(io, row.text, set);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_TRUE(set.Contains(row.text));
    EXPECT_FALSE(set.Contains(row.twin));
  }
  for (const Row& row : rows) AddLineNumber(io, row.twin, set);
  for (const Row& row : rows) EXPECT_TRUE(set.Contains(row.twin)) << row.twin;
  EXPECT_EQ(2 * std::size(rows), set.size());
  for (const char* number : {"12345678", "99999999", "10000000", "1000", "87654321"})
    EXPECT_FALSE(set.Contains(number)) << number;
}

TEST(LineNumberSetTest, HoldsEveryNumberOfADenseRange) {
  std::ostringstream console;
  RunIO io(console);
  LineNumberSet set;
  for (int n = 0; n < 200000; n += 3) AddLineNumber(io, std::to_string(n), set);
  // ASSERT ends the test at the first wrong number, which otherwise could repeat up to 200000
  // times.
  for (int n = 0; n < 200000; ++n) ASSERT_EQ(n % 3 == 0, set.Contains(std::to_string(n))) << n;
}

TEST(LineNumberSetTest, HoldsNumbersOfEveryLength) {
  std::ostringstream console;
  RunIO io(console);
  LineNumberSet set;
  // No number here may be the successor of another, because the loop below expects number + 1 to
  // be absent. That is why 9999998, not 9999999, stands beside 10000000.
  const char* numbers[] = {"7",      "10",      "909",      "1000",     "90009",
                           "123456", "9999998", "10000000", "87654321", "100000001"};
  for (const char* number : numbers) AddLineNumber(io, number, set);
  EXPECT_EQ(std::size(numbers), set.size());
  for (const char* number : numbers) {
    EXPECT_TRUE(set.Contains(number)) << number;
    EXPECT_FALSE(set.Contains(std::to_string(std::stoull(number) + 1))) << number;
  }
}

}  // namespace
}  // namespace morv
