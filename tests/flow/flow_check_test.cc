// The flow check itself: it must accept the same flow written with blocks and
// refuse every listing whose flow differs, or the proof it gives is worth
// nothing.
#include "flow/flow_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Listing(const std::vector<std::string>& body) {
  std::string text = "MORV\r\n\r\nStart:\r\n";
  for (const std::string& line : body) text += line + "\r\n";
  return text;
}

// A counting loop as /B writes it.
const std::vector<std::string> kOutline = {
    "L10     X = X + 1",
    "        IF X < 5 THEN",
    "                GOTO L10",
    "            END IF",
    "",
    "        PRINT X",
    "",
};

TEST(FlowCheckTest, AcceptsTheSameFlowWrittenWithBlocks) {
  const std::vector<std::vector<std::string>> same = {
      {"        DO", "                X = X + 1", "        LOOP WHILE X < 5", "", "        PRINT X",
       ""},
      {"        DO", "                X = X + 1", "        LOOP UNTIL X >= 5", "",
       "        PRINT X", ""},
      {"        DO", "                X = X + 1", "                IF X >= 5 THEN",
       "                        EXIT DO", "                    END IF", "        LOOP", "",
       "        PRINT X", ""},
      kOutline,
  };
  for (const auto& structured : same) {
    flow_check::Verdict verdict =
        flow_check::CompareListings(Listing(kOutline), Listing(structured));
    EXPECT_TRUE(verdict.same) << verdict.reason << "\n" << Listing(structured);
  }
}

TEST(FlowCheckTest, RefusesEveryChangedFlow) {
  const std::vector<std::vector<std::string>> differ = {
      // The test is made once too often.
      {"        DO", "                X = X + 1", "        LOOP WHILE X <= 5", "",
       "        PRINT X", ""},
      // The condition is not negated where the branches change places.
      {"        DO", "                X = X + 1", "        LOOP UNTIL X < 5", "", "        PRINT X",
       ""},
      // The loop is left before it ends.
      {"        DO", "                X = X + 1", "                EXIT DO", "        LOOP", "",
       "        PRINT X", ""},
      // A statement moves into the loop.
      {"        DO", "                X = X + 1", "                PRINT X",
       "        LOOP WHILE X < 5", ""},
      // A statement is lost, or written twice.
      {"        DO", "        LOOP WHILE X < 5", "", "        PRINT X", ""},
      {"        DO", "                X = X + 1", "        LOOP WHILE X < 5", "", "        PRINT X",
       "        PRINT X", ""},
      // Blocks that do not close.
      {"        DO", "                X = X + 1", "", "        PRINT X", ""},
      {"        X = X + 1", "        LOOP WHILE X < 5", "        PRINT X"},
  };
  for (const auto& structured : differ) {
    flow_check::Verdict verdict =
        flow_check::CompareListings(Listing(kOutline), Listing(structured));
    EXPECT_FALSE(verdict.same) << Listing(structured);
  }
}

TEST(FlowCheckTest, ReadsTheOutlineAsTheInterpreterReadsItsLines) {
  // IF A THEN IF B THEN X ELSE Y ELSE Z: the outline writes two ELSEs in one
  // block; the second belongs to the first IF.
  const std::vector<std::string> outline = {
      "        IF A THEN",
      "                IF B THEN",
      "                        X = 1",
      "                    ELSE",
      "                        Y = 2",
      "                    ELSE",
      "                        Z = 3",
      "                    END IF",
      "            END IF",
      "",
      "        PRINT",
  };
  const std::vector<std::string> structured = {
      "        IF A THEN",
      "                IF B THEN",
      "                        X = 1",
      "                    ELSE",
      "                        Y = 2",
      "                    END IF",
      "            ELSE",
      "                Z = 3",
      "            END IF",
      "",
      "        PRINT",
  };
  flow_check::Verdict verdict = flow_check::CompareListings(Listing(outline), Listing(structured));
  EXPECT_TRUE(verdict.same) << verdict.reason;
  // An IF that the outline leaves without END IF holds to its line's end.
  verdict = flow_check::CompareListings(
      Listing({"L20     IFA = 4 THEN", "        GOTO L20", "", "        PRINT"}),
      Listing({"L20     IFA = 4 THEN", "                GOTO L20", "            END IF", "",
               "        PRINT"}));
  EXPECT_TRUE(verdict.same) << verdict.reason;
  EXPECT_EQ(1u, verdict.outline_gotos);
}

TEST(FlowCheckTest, KnowsTheAllowedNegations) {
  struct Case {
    const char* condition;
    const char* negated;
    bool allowed;
  };
  const Case cases[] = {
      {"A = 1", "A <> 1", true},
      {"A$ < \"X = Y\"", "A$ >= \"X = Y\"", true},
      {"A > B + 1", "A <= B + 1", true},
      {"A = 1", "A > 1", false},
      {"A = 1 AND B < 2", "NOT (A = 1 AND B < 2)", true},
      {"A = 1 AND B < 2", "A <> 1 AND B < 2", false},
      {"NOT A = 1 OR B = 2", "NOT (NOT A = 1 OR B = 2)", true},
      // NOT 5 is not zero: NOT is only for what is true or false.
      {"A", "NOT (A)", false},
      {"A", "(A) = 0", true},
      {"A AND 4", "NOT (A AND 4)", false},
      {"A AND 4", "(A AND 4) = 0", true},
      {"(A = 1)", "(A <> 1)", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.allowed, flow_check::IsNegation(c.condition, c.negated))
        << c.condition << " / " << c.negated;
}

}  // namespace
