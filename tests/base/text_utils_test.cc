/*
 * Runs the helpers for upper case, blanks, fixed widths and decimal text over their edge values.
 */
#include "base/text_utils.h"

#include <gtest/gtest.h>

namespace morv {
namespace {

TEST(TextUtilsTest, UpperCaseTouchesOnlyTheLettersAToZ) {
  // "{" comes right after "z" in ASCII, so it shows an upper bound that is one too high.
  std::string s = "prog.bas \xe9z{";
  UpperCase(s);
  EXPECT_EQ("PROG.BAS \xe9Z{", s);
}

TEST(TextUtilsTest, TrimBlanksRemovesSpacesOnly) {
  struct Case {
    std::string in, out;
  } cases[] = {{"  A B  ", "A B"}, {"\tX ", "\tX"}, {"  ", ""}, {"", ""}, {"A", "A"}};
  for (auto& c : cases) {
    EXPECT_EQ(c.out, TrimmedBlanks(c.in)) << c.in;
    TrimBlanks(c.in);
    EXPECT_EQ(c.out, c.in);
  }
}

TEST(TextUtilsTest, BlanksFitToWidthAndIsBlank) {
  EXPECT_EQ("", Blanks(0));
  EXPECT_EQ("", Blanks(-3));
  EXPECT_EQ("        ", Blanks(8));
  std::string label = "L10";
  FitToWidth(label, 8);
  EXPECT_EQ("L10     ", label);
  label = "L1234567890";
  FitToWidth(label, 8);
  EXPECT_EQ("L1234567", label);
  EXPECT_TRUE(IsBlank(""));
  // The length is passed because the text holds a zero byte, at which the constructor from a plain
  // pointer would stop.
  EXPECT_TRUE(IsBlank(std::string(" \t\0 ", 4)));
  EXPECT_FALSE(IsBlank(" \tx"));
  EXPECT_EQ("-12", Decimal(-12));
  EXPECT_EQ("70000", Decimal(70000));
}

}  // namespace
}  // namespace morv
