#include "scan/scanner.h"

#include <string>
#include <string_view>

#include "test_support.h"

namespace morv {
namespace {

using ScannerTest = SourceLineTest;

TEST_F(ScannerTest, MovingTheMarkerMakesItVanish) {
  work_ = "X";
  SetSource("A\r");
  LineCursor cursor = Load();
  cursor.MoveChars(1);
  cursor.MoveChars(1);
  Store(cursor);
  EXPECT_EQ("XA", work_);
  EXPECT_TRUE(source_.empty());
}

TEST(JumpTargetsTest, ReadsAListOfNumbersAsBothPassesDo) {
  struct Row {
    std::string_view text;
    std::string numbers;     // each number read, "|" after each
    std::string separators;  // the blanks and commas passed on the way
    size_t end;
  };
  const Row rows[] = {
      {"100\r", "100|", "", 3},
      {" 10 , 20,30 :X\r", "10|20|30|", "  , , ", 12},
      {"10,,20\r", "10|20|", ",,", 6},
      {"X\r", "|", "", 0},
      {",\r", "|", ",", 1},
      {"10 20\r", "10|", " ", 3},
      {"10,", "10||", ",", 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    for (bool marker : {false, true}) {
      // The list's end without a marker only where the text has one.
      if (marker && row.text.back() != '\r') continue;
      std::string numbers, separators;
      auto separator = [&separators](char c) { separators += c; };
      auto number = [&numbers](const char* digits, const char* stop) {
        numbers.append(digits, stop) += '|';
      };
      const char* begin = row.text.data();
      const char* end = begin + row.text.size();
      const char* stop = marker ? ReadJumpTargets<true>(begin, end, separator, number)
                                : ReadJumpTargets<false>(begin, end, separator, number);
      EXPECT_EQ(row.numbers, numbers);
      EXPECT_EQ(row.separators, separators);
      EXPECT_EQ(row.end, static_cast<size_t>(stop - begin));
    }
  }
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

void ExpectSameMasks(const detail::BlockMasks& want, const detail::BlockMasks& got) {
  EXPECT_EQ(want.name, got.name);
  EXPECT_EQ(want.name_tail, got.name_tail);
  EXPECT_EQ(want.number, got.number);
  EXPECT_EQ(want.dollar, got.dollar);
}

TEST(BlockMasksTest, ClassesEveryCharacterAsTheTableDoes) {
  // Each code at every place of a block of other characters.
  for (int code = 0; code < 256; ++code) {
    for (size_t at = 0; at < detail::kBlock; ++at) {
      std::string block(detail::kBlock, at % 2 == 0 ? 'A' : '+');
      block[at] = static_cast<char>(code);
      SCOPED_TRACE(testing::Message() << "code " << code << " at " << at);
      ExpectSameMasks(detail::MasksOfFirst(block.data(), detail::kBlock),
                      detail::MasksAt(block.data()));
    }
  }
}

TEST(BlockMasksTest, SeesNothingPastTheLineEnd) {
  // Lines of every length around a block's, a stopper at each place and the
  // front at each place, so that the block reaches the line's end from
  // every distance; the text before the front is the line's too, or not.
  for (size_t size = 1; size <= 2 * detail::kBlock + 2; ++size) {
    for (size_t stop = 0; stop <= size; ++stop) {
      std::string line(size, 'N');
      if (stop < size) line[stop] = '$';
      if (stop + 1 < size) line[stop + 1] = ' ';
      if (stop + 2 < size) line[stop + 2] = '7';
      for (size_t front = 0; front < size; ++front) {
        for (size_t floor : {size_t{0}, front}) {
          SCOPED_TRACE(testing::Message() << line << " from " << front << " floor " << floor);
          const char* text = line.data();
          LineCursor cursor{text + front, text + size, nullptr, nullptr, text + floor};
          size_t rest = size - front;
          ExpectSameMasks(
              detail::MasksOfFirst(text + front, rest < detail::kBlock ? rest : detail::kBlock),
              cursor.Masks());
        }
      }
    }
  }
}

}  // namespace
}  // namespace morv
