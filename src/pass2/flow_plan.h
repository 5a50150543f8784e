// The flow of a program at statement level, as the structuring needs it, and
// the plan that turns its GOTO loops and skips into DO/LOOP and IF blocks.
// Planning is a function of the flow alone: no statement is moved or copied,
// each construct only takes the place of jumps that lead where it leads, and
// every jump that no construct can take stays a GOTO.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morv {

/// A place in the program: a source line's start is its ordinal times
/// kLineSpan, its statements follow it, one place each.
using FlowPlace = int64_t;
inline constexpr FlowPlace kLineSpan = 4096;
inline constexpr FlowPlace LineStart(int64_t line) { return line * kLineSpan; }
inline constexpr int64_t LineOf(FlowPlace place) { return place / kLineSpan; }

/// What the structuring needs to know of a statement.
struct FlowItem {
  enum Kind : uint8_t {
    kGoto,       // a GOTO alone, outside any IF of its line
    kIfGoto,     // IF c THEN GOTO n as its line's last statement, nothing else in its THEN part
    kInnerGoto,  // a GOTO alone inside an IF part
    kOtherJump,  // any other jump: ON ... GOTO, GOSUB, THEN n with more, RETURN n
    kFor,
    kNext,
    kWhile,
    kWend,
    kFrozenLine,  // a line that keeps its jumps and its text as the outline writes them
  };
  FlowItem(Kind k = kGoto) : kind(k) {}  // NOLINT: a kind makes an item
  Kind kind;
  /// A jump leads into blocks only at their headers (not GOSUB, ON ERROR).
  bool enters = true;
  /// Nothing follows the statement on its line; for kIfGoto, nothing comes
  /// before it either (first_in_line). For FOR and NEXT: the statement
  /// stands outside the IFs of its line (first_in_line).
  bool last_in_line = false;
  bool first_in_line = false;

 private:
  uint32_t text_size_ = 0;  // here, where it fills the word of the flags

 public:
  FlowPlace place = 0;
  /// The line a jump leads to, or -1 for a line that is not there.
  int64_t target = -1;

  /// FOR: its variable; NEXT: the variables it names, a comma between two,
  /// or none; in capitals.
  std::string_view names() const { return kind == kFor || kind == kNext ? Text() : Empty(); }
  /// kIfGoto: the condition as the listing writes it.
  std::string_view condition() const { return kind == kIfGoto ? Text() : Empty(); }
  /// Sets the names or the condition. The text lies in the graph's
  /// FlowTexts (or is a literal): an item is a few words, so that the items
  /// of a large program stay small.
  void set_text(std::string_view text) {
    text_ = text.data();
    text_size_ = static_cast<uint32_t>(text.size());
  }

 private:
  std::string_view Text() const { return {text_, text_size_}; }
  static std::string_view Empty() { return {}; }
  const char* text_ = nullptr;
};

/// The texts that the items of a graph refer to: copies that stay in place
/// while the graph lives, taken from blocks that grow with them.
class FlowTexts {
 public:
  /// A copy of `text`.
  std::string_view Keep(std::string_view text) {
    if (text.size() > left_) {
      size_t size = std::max(text.size(), kBlock);
      blocks_.push_back(std::make_unique<char[]>(size));
      put_ = blocks_.back().get();
      left_ = size;
    }
    char* at = put_;
    text.copy(at, text.size());
    put_ += text.size();
    left_ -= text.size();
    return {at, text.size()};
  }

 private:
  static constexpr size_t kBlock = 1 << 14;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* put_ = nullptr;
  size_t left_ = 0;
};

struct FlowGraph {
  int64_t lines = 0;
  /// In the order of their places.
  std::vector<FlowItem> items;
  FlowTexts texts;
  /// Line numbers out of order, repeated, or missing: nothing is structured.
  bool disorder = false;
};

/// What becomes of a jump.
enum class JumpPlan : uint8_t {
  kKeep,
  kLoop,       // LOOP
  kLoopWhile,  // LOOP WHILE c
  kExitDo,     // EXIT DO in its place, the IF around it kept
  kExitFor,    // EXIT FOR in its place, the IF around it kept
  kTopTest,    // gone: its loop begins DO UNTIL c
  kSkip,       // IF (negated c) THEN, a block up to its target
  kSkipOver,   // IF c THEN, a block from its target on: the skip's first part is empty
  kElse,       // gone: the ELSE of the skip before it
};

struct FlowPlan {
  /// One per item of the graph, in its order (kKeep for what is no jump).
  std::vector<JumpPlan> jumps;
  struct LineStart {
    int64_t line;
    int closes = 0;  // END IF before the line
    bool else_part = false;
    int loops = 0;  // DO before the line, the outer first
    /// The innermost DO begins DO UNTIL with this condition (top_test).
    bool top_test = false;
    std::string until;
  };
  /// The lines before which a block ends or begins, in line order.
  std::vector<LineStart> starts;
  /// Per item, the END IFs that stand in front of it inside its line (an
  /// ELSE part that ends before the line's closing GOTO); empty when none.
  std::vector<int> closes_before;
};

/// Plans the constructs for `graph`. `budget_per_item` bounds the work of
/// the checks, so that the time grows with the jumps: a construct whose
/// checks would pass it is not made.
FlowPlan PlanStructure(const FlowGraph& graph, int64_t budget_per_item = 4);

/// The negation of a condition as the listing writes it: the inverse
/// operator of a single comparison, NOT (c) for c true or false, (c) = 0.
std::string NegateCondition(const std::string& condition);

}  // namespace morv
