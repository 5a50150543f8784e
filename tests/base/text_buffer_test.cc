/*
 * Compares a growing text buffer with std::string, and checks the byte buffer and the copy routine
 * that go with it. The tests go for the places where storage changes: growth in many small steps,
 * an append of the buffer's own text, inserts that move the tail, and resizes that keep a stated
 * part.
 */
#include "base/text_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace morv {
namespace {

TEST(TextBufferTest, GrowsKeepingWhatItHolds) {
  TextBuffer text;
  std::string expected;
  // Short moves, one longer than the inline copy, and growth past several capacities.
  for (int i = 0; i < 500; ++i) {
    // Every seventh piece has i % 40 letters and the others are a single x. For i = 35 it is 35
    // times "j"; for i = 0 and i = 280 it is empty, which must change nothing.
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
  // The argument points into the buffer that grows, so the old storage must stay readable until
  // its text is copied. Ten doublings take 3 characters to 3072.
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
  // Clearing the source after the copy shows that the two do not share their storage.
  text.clear();
  EXPECT_TRUE(text.empty());
  EXPECT_EQ("WRITE  !", copy);
  copy = "L100";
  EXPECT_EQ("L100", copy.str());
}

TEST(TextBufferTest, InsertsAtTheFrontInsideAndAtTheEnd) {
  struct Case {
    const char* text;
    size_t at;
    const char* inserted;
    const char* expected;
  };
  // The position may equal the size, as in the first and last cases. The last one adds 19
  // characters at once.
  const Case cases[] = {
      {"", 0, ")", ")"},
      {")", 0, " do", " do)"},
      {"WRITE (X)", 5, "Ln", "WRITELn (X)"},
      {"AB", 2, "CDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRSTU"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TextBuffer text(c.text);
    text.insert(c.at, c.inserted);
    EXPECT_EQ(c.expected, text);
  }
}

TEST(TextBufferTest, CopiesEveryShortLengthExactly) {
  // Each range of lengths has copies of its own; none may write past `n`.
  const std::string source = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";
  for (size_t n = 0; n <= 40; ++n) {
    // The dots are the guard: the target has 42 characters and n ends at 40, so at least two stay
    // behind the copy to show a write too far.
    std::string put(source.size(), '.');
    CopyText(put.data(), source.data(), n);
    EXPECT_EQ(source.substr(0, n) + std::string(source.size() - n, '.'), put) << n;
  }
}

TEST(ByteBufferTest, KeepsWhatAResizeIsAskedToKeep) {
  ByteBuffer bytes;
  EXPECT_EQ(0u, bytes.size());
  bytes.resize(8);
  std::memcpy(bytes.data(), "ABCDEFGH", 8);
  const char* before = bytes.data();
  bytes.resize(8, 0);  // the same size: nothing moves, nothing is lost
  EXPECT_EQ(before, bytes.data());
  EXPECT_EQ("ABCDEFGH", std::string(bytes.data(), 8));
  // The second argument is how many leading bytes to carry over. The bytes behind them are not
  // checked here, as no content is promised for them.
  bytes.resize(16, 8);
  ASSERT_EQ(16u, bytes.size());
  EXPECT_EQ("ABCDEFGH", std::string(bytes.data(), 8));
  bytes.resize(4, 16);  // no more than the new size is kept
  ASSERT_EQ(4u, bytes.size());
  EXPECT_EQ("ABCD", std::string(bytes.data(), 4));
  EXPECT_EQ('C', bytes[2]);
}

}  // namespace
}  // namespace morv
