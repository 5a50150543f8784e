#include "pass1/skip_events.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace morv {
namespace {

TEST(SkipEventsTest, TakesTheLettersItLooksForFromTheStopWords) {
  // GOTO and GOSUB share their letter, which is looked for once.
  EXPECT_EQ("gterd", std::string(detail::kStopLetters.letters.data(), detail::kStopLetters.count));
}

template <const detail::StopLetters& kStops>
void ExpectTheSameEventsSixteenAndOneAtATime() {
  // Each code at every place of blocks of letters, of digits, of blanks and
  // of the stop words' letters; then blocks of random bytes.
  const std::string fillers[] = {std::string(16, 'A'), std::string(16, '7'), std::string(16, ' '),
                                 "GOTOTHENELSEREMD",   "xgtedr$%!#@_:'\"\r", "gOthelreFnOlolTH"};
  for (const std::string& filler : fillers) {
    for (int code = 0; code < 256; ++code) {
      for (size_t at = 0; at < detail::kSkipBlock; ++at) {
        std::string block = filler;
        block[at] = static_cast<char>(code);
        SCOPED_TRACE(testing::Message() << filler << ": code " << code << " at " << at);
        EXPECT_EQ(detail::StopEventsByCharacter<kStops>(block.data()),
                  detail::StopEvents<kStops>(block.data()));
      }
    }
  }
  std::mt19937 random(21);
  for (int i = 0; i < 20000; ++i) {
    char block[detail::kSkipBlock];
    for (char& c : block) c = static_cast<char>(random() & 0xFF);
    ASSERT_EQ(detail::StopEventsByCharacter<kStops>(block), detail::StopEvents<kStops>(block)) << i;
  }
}

TEST(SkipEventsTest, MarksTheSameCharactersSixteenAndOneAtATime) {
  ExpectTheSameEventsSixteenAndOneAtATime<detail::kStopLetters>();
  ExpectTheSameEventsSixteenAndOneAtATime<detail::kCheckStopLetters>();
}

TEST(SkipEventsTest, LooksAtTheSecondLetterAndTheCaseWhereItIsAskedTo) {
  // Where the checks' facts are gathered too, bit i for the character i: FN,
  // not FO; O and l as written, not o and L; an F at the block's end, whose
  // next character is not looked at.
  const char block[] = "FN FO O o l L F";
  EXPECT_EQ(0x1u | (1u << 6) | (1u << 10), detail::StopEvents<detail::kCheckStopLetters>(block));
  EXPECT_EQ(1u << 15,
            detail::StopEvents<detail::kCheckStopLetters>("               F") & (1u << 15));
}

TEST(SkipEventsTest, MarksTheQuotesAndColonsOfDataSixteenAndOneAtATime) {
  std::mt19937 random(27);
  const char mix[] = ":\"A ,'\r:\"";
  for (int i = 0; i < 20000; ++i) {
    char block[detail::kSkipBlock];
    for (char& c : block)
      c = i % 2 == 0 ? static_cast<char>(random() & 0xFF) : mix[random() % (sizeof mix - 1)];
    ASSERT_EQ(detail::DataMarksByCharacter(block), detail::DataMarks(block)) << i;
  }
  EXPECT_EQ(0b1000'0000'0000'0101u, detail::DataMarks("\"A:BCDEFGHIJKLM\""));
}

}  // namespace
}  // namespace morv
