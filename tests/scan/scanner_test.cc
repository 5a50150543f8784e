#include "scan/scanner.h"

#include <string_view>

#include "base/failure.h"
#include "base/run_state.h"
#include "test_support.h"

namespace morv {
namespace {

using ScannerTest = SourceLineTest;

TEST_F(ScannerTest, MovingTheMarkerMakesItVanish) {
  run_.WorkLine = "X";
  SetSource("\r");
  MoveChar(run_);
  EXPECT_EQ("X", run_.WorkLine);
  EXPECT_TRUE(run_.SourceLine.empty());
  EXPECT_THROW(MoveChar(run_), RunEnded);
  EXPECT_EQ(" Insufficient line length: X\n\n", console_.str());
}

TEST(LineRunEndTest, EndsAtTheFirstCharacterThatFailsOrAtTheEnd) {
  struct Row {
    std::string_view text;
    size_t from;
    size_t end;
  };
  // With and without a last character that ends every run, the stopper at
  // each place, and runs that reach the end.
  const Row rows[] = {
      {"1\r", 1, 1},         {"12\r", 1, 2}, {"123.5\r", 1, 5}, {"1+2\r", 1, 1},
      {"12+\r", 1, 2},       {"1", 1, 1},    {"12", 1, 2},      {"123", 2, 3},
      {"12+3", 1, 2},        {"1+", 1, 1},   {"12 \r", 2, 2},   {"1234567890\r", 3, 10},
      {"1234567890", 3, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(row.end, LineRunEnd(row.text, row.from, IsNumberChar));
  }
}

}  // namespace
}  // namespace morv
