#include "base/line_end.h"

#include <gtest/gtest.h>

#include <string>

namespace morv {
namespace {

TEST(LineEndTest, FindsTheSameEndSixteenAndEightCharactersAtATime) {
  // Every line end and a few codes next to them (tab, Ctrl-Y, Ctrl-[, "\xff")
  // at every place of texts around one and two blocks, and the search's
  // end at every place too: both searches and the plain loop agree.
  const char stoppers[] = {'\r', '\n', detail::kCtrlZ, '\t', 25, 27, '\xff', 'A'};
  for (size_t size = 0; size <= 40; ++size) {
    for (char stopper : stoppers) {
      for (size_t at = 0; at <= size; ++at) {
        std::string text(size, 'x');
        if (at < size) text[at] = stopper;
        text.append(16, '\r');  // readable past the end, and full of line ends
        const char* p = text.data();
        for (size_t stop = 0; stop <= size; ++stop) {
          SCOPED_TRACE(testing::Message()
                       << size << " " << int(stopper) << " at " << at << " stop " << stop);
          const char* plain = p;
          while (plain < p + stop && !detail::EndsLine(*plain)) ++plain;
          EXPECT_EQ(plain, detail::FindLineEnd(p, p + stop));
          EXPECT_EQ(plain, detail::FindLineEndByWords(p, p + stop));
        }
      }
    }
  }
}

}  // namespace
}  // namespace morv
