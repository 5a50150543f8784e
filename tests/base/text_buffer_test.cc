#include "base/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace morv {
namespace {

TEST(TextBufferTest, GrowsKeepingWhatItHolds) {
  TextBuffer text;
  std::string expected;
  // Short moves, one longer than the inline copy, and growth past several capacities.
  for (int i = 0; i < 500; ++i) {
    std::string piece = i % 7 == 0 ? std::string(i % 40, 'a' + i % 26) : std::string(1, 'x');
    text.append(piece);
    expected += piece;
  }
  text.append(3, '-');
  expected.append(3, '-');
  EXPECT_EQ(expected, text.view());
}

TEST(TextBufferTest, AppendsItsOwnTextWhileGrowing) {
  TextBuffer text("abc");
  for (int i = 0; i < 10; ++i) text.append(text.view());
  EXPECT_EQ(3u * 1024, text.size());
  for (size_t i = 0; i < text.size(); ++i) ASSERT_EQ("abc"[i % 3], text[i]) << i;
}

TEST(TextBufferTest, EditsInPlace) {
  TextBuffer text("WRITE (X)");
  text.insert(5, "Ln");
  EXPECT_EQ("WRITELn (X)", text);
  text.resize(5);
  EXPECT_EQ("WRITE", text);
  text.resize(8, ' ');
  EXPECT_EQ("WRITE   ", text);
  text.pop_back();
  text += '!';
  EXPECT_EQ("WRITE  !", text);
  TextBuffer copy = text;
  text.clear();
  EXPECT_TRUE(text.empty());
  EXPECT_EQ("WRITE  !", copy);
  copy = "L100";
  EXPECT_EQ("L100", copy.str());
}

}  // namespace
}  // namespace morv
