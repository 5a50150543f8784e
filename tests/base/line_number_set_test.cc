#include "base/line_number_set.h"

#include <sstream>

#include "base/run_state.h"
#include "test_support.h"

namespace morv {
namespace {

TEST(LineNumberSetTest, ComparesNumbersAsTheirTexts) {
  std::ostringstream console;
  RunState run(console);
  LineNumberSet& set = run.ReferencedLines;
  for (const char* number :
       {"0", "10", "0100", "", "99999999", "100000000", "123456789012345678901234567890", "10"})
    AddLineNumber(run, number, set);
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

TEST(LineNumberSetTest, HoldsEveryNumberOfADenseRange) {
  std::ostringstream console;
  RunState run(console);
  LineNumberSet& set = run.ReferencedLines;
  for (int n = 0; n < 200000; n += 3) AddLineNumber(run, std::to_string(n), set);
  for (int n = 0; n < 200000; ++n) ASSERT_EQ(n % 3 == 0, set.Contains(std::to_string(n))) << n;
}

TEST(LineNumberSetTest, HoldsNumbersOfEveryLength) {
  std::ostringstream console;
  RunState run(console);
  LineNumberSet& set = run.ReferencedLines;
  const char* numbers[] = {"7",      "10",      "909",      "1000",     "90009",
                           "123456", "9999998", "10000000", "87654321", "100000001"};
  for (const char* number : numbers) AddLineNumber(run, number, set);
  EXPECT_EQ(std::size(numbers), set.size());
  for (const char* number : numbers) {
    EXPECT_TRUE(set.Contains(number)) << number;
    EXPECT_FALSE(set.Contains(std::to_string(std::stoull(number) + 1))) << number;
  }
}

}  // namespace
}  // namespace morv
