#include "scan/scanner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "driver/failure.h"
#include "driver/run_state.h"

namespace morv {
namespace {

class ScannerTest : public ::testing::Test {
 protected:
  ScannerTest() : run_(console_) {}
  void SetSource(const std::string& text) {
    run_.SourceLine.clear();
    for (char c : text) run_.SourceLine.push_back(c);
  }
  std::string Source() const { return std::string(run_.SourceLine.view()); }

  std::ostringstream console_;
  RunState run_;
};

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
