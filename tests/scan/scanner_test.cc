#include "scan/scanner.h"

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

}  // namespace
}  // namespace morv
