#include "pass2/flow_plan.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace morv {

namespace {

// Blocks are intervals of points: a statement's point is four times its
// place; in front of a line's first statement stand, in this order, the
// END IFs of the blocks that end there, an ELSE, and the DOs that begin there.
using Point = int64_t;
Point StatementPoint(FlowPlace place) { return place * 4; }
Point LinePoint(int64_t line) { return LineStart(line) * 4; }
Point CloseBefore(int64_t line) { return LinePoint(line) - 3; }
Point ElseBefore(int64_t line) { return LinePoint(line) - 2; }
Point DoBefore(int64_t line) { return LinePoint(line) - 1; }
/// In front of a statement inside its line: the END IFs that end there.
Point CloseBeforeStatement(FlowPlace place) { return StatementPoint(place) - 3; }

bool IsJump(FlowItem::Kind kind) {
  return kind == FlowItem::kGoto || kind == FlowItem::kIfGoto || kind == FlowItem::kInnerGoto ||
         kind == FlowItem::kOtherJump;
}

/// Intervals with the two orders that the crossing test walks, kept in
/// `Order`: a multiset for intervals that come among the tests, a vector
/// sorted once (Sort) for intervals that are all known before them.
template <typename Order>
class Intervals {
 public:
  void Add(Point a, Point b) {
    if constexpr (kSorted) {
      by_start_.emplace(a, b);
      by_end_.emplace(b, a);
    } else {
      by_start_.emplace_back(a, b);
      by_end_.emplace_back(b, a);
    }
  }
  /// Puts the intervals added so far in order, for a vector.
  void Sort() {
    if constexpr (!kSorted) {
      std::sort(by_start_.begin(), by_start_.end());
      std::sort(by_end_.begin(), by_end_.end());
    }
  }
  /// Whether an interval crosses [a, b]: overlaps it without one holding
  /// the other. Each interval looked at costs a step of `budget`.
  bool Crosses(Point a, Point b, int64_t& budget) const {
    for (auto it = UpperBound(by_start_, {a, INT64_MAX}); it != by_start_.end() && it->first <= b;
         ++it) {
      if (--budget < 0) return true;
      if (it->second > b) return true;
    }
    for (auto it = LowerBound(by_end_, {a, INT64_MIN}); it != by_end_.end() && it->first < b;
         ++it) {
      if (--budget < 0) return true;
      if (it->second < a) return true;
    }
    return false;
  }

 private:
  using Interval = std::pair<Point, Point>;
  static constexpr bool kSorted = std::is_same_v<Order, std::multiset<Interval>>;
  static auto UpperBound(const Order& order, Interval key) {
    if constexpr (kSorted)
      return order.upper_bound(key);
    else
      return std::upper_bound(order.begin(), order.end(), key);
  }
  static auto LowerBound(const Order& order, Interval key) {
    if constexpr (kSorted)
      return order.lower_bound(key);
    else
      return std::lower_bound(order.begin(), order.end(), key);
  }

  Order by_start_;
  Order by_end_;
};

/// Sorts pairs of a line and an item, which come in the items' order, by
/// line and then item: a stable sort of the lines, a digit of 11 bits at a
/// time, in time that grows with the pairs.
void SortByLine(std::vector<std::pair<int64_t, size_t>>& pairs) {
  constexpr int kDigit = 11;
  constexpr size_t kValues = size_t{1} << kDigit;
  int64_t high = 0;
  for (const auto& pair : pairs) high = std::max(high, pair.first);
  std::vector<std::pair<int64_t, size_t>> room(pairs.size());
  std::vector<size_t> count(kValues);
  for (int shift = 0; shift == 0 || (high >> shift) > 0; shift += kDigit) {
    auto digit = [shift](int64_t line) {
      return static_cast<size_t>(line >> shift) & (kValues - 1);
    };
    std::fill(count.begin(), count.end(), 0);
    for (const auto& pair : pairs) ++count[digit(pair.first)];
    size_t sum = 0;
    for (size_t& n : count) sum += std::exchange(n, sum);
    for (const auto& pair : pairs) room[count[digit(pair.first)]++] = pair;
    pairs.swap(room);
  }
}

class Planner {
 public:
  Planner(const FlowGraph& graph, int64_t budget_per_item)
      : graph_(graph),
        items_(graph.items),
        budget_(budget_per_item * static_cast<int64_t>(items_.size()) + 100000) {
    plan_.jumps.assign(items_.size(), JumpPlan::kKeep);
  }

  FlowPlan Run() {
    if (graph_.disorder) return std::move(plan_);
    FindWalls();
    IndexJumps();
    for (int round = 0; round < 8 && budget_ > 0; ++round) {
      bool changed = FindLoops();
      changed |= FindTopTests();
      changed |= FindExits();
      changed |= FindSkips();
      if (!changed) break;
    }
    WriteStarts();
    return std::move(plan_);
  }

 private:
  struct Loop {
    int64_t head;
    size_t back;  // the jump back, which ends it
    Point open, close;
    size_t top_test = SIZE_MAX;
  };
  struct Skip {
    size_t test;
    int64_t target;
    size_t else_jump = SIZE_MAX;  // the GOTO that ends the THEN part
    int64_t end = -1;             // the line in front of which the block ends
    size_t end_item = SIZE_MAX;   // or the GOTO inside its line in front of which it ends
  };

  bool Alive(size_t i) const { return plan_.jumps[i] == JumpPlan::kKeep; }
  int64_t LineOfItem(size_t i) const { return LineOf(items_[i].place); }

  void FindWalls() {
    struct Open {
      size_t item;
      bool is_for;
      bool plain = true;  // every NEXT and WEND in its body ends a body of its own
    };
    std::vector<Open> open;
    // A FOR, NEXT, WHILE or WEND without its other half makes no pair, and
    // holds no block apart: the outline already leaves it unmatched. The
    // bodies open around it are no plain pairs (a NEXT of no name there may
    // be their NEXT).
    auto wall = [&open](size_t) {
      for (Open& o : open) o.plain = false;
    };
    for (size_t i = 0; i < items_.size(); ++i) {
      const FlowItem& item = items_[i];
      switch (item.kind) {
        case FlowItem::kFor:
        case FlowItem::kWhile:
          open.push_back({i, item.kind == FlowItem::kFor});
          break;
        case FlowItem::kNext: {
          std::vector<std::string_view> names;
          std::string_view list = item.names();
          while (!list.empty()) {
            size_t comma = list.find(',');
            names.push_back(list.substr(0, comma));
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
          }
          if (names.empty()) names.push_back({});
          bool paired = true;
          for (std::string_view name : names) {
            if (open.empty() || !open.back().is_for ||
                (!name.empty() && items_[open.back().item].names() != name)) {
              paired = false;
              break;
            }
            pairs_.Add(StatementPoint(items_[open.back().item].place), StatementPoint(item.place));
            if (names.size() == 1 && item.first_in_line && open.back().plain &&
                items_[open.back().item].first_in_line)
              plain_fors_.emplace_back(StatementPoint(items_[open.back().item].place), i);
            open.pop_back();
          }
          if (!paired) wall(i);
          break;
        }
        case FlowItem::kWend:
          if (open.empty() || open.back().is_for) {
            wall(i);
          } else {
            pairs_.Add(StatementPoint(items_[open.back().item].place), StatementPoint(item.place));
            open.pop_back();
          }
          break;
        case FlowItem::kFrozenLine: {
          int64_t line = LineOfItem(i);
          walls_.emplace(CloseBefore(line), LinePoint(line + 1) - 4);
          break;
        }
        default:
          break;
      }
    }
    for (const Open& o : open) wall(o.item);
    pairs_.Sort();
    std::sort(plain_fors_.begin(), plain_fors_.end());
  }

  void IndexJumps() {
    // Each order is made at its size: a large program's indexes hold no room
    // to spare.
    auto jump = [this](size_t i) { return IsJump(items_[i].kind) && items_[i].target >= 0; };
    auto entering = [this](size_t i) { return items_[i].enters; };
    auto closing = [this](size_t i) {
      return items_[i].kind == FlowItem::kGoto && items_[i].last_in_line;
    };
    size_t jumps = 0, entering_jumps = 0, closing_jumps = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (!jump(i)) continue;
      ++jumps;
      entering_jumps += entering(i);
      closing_jumps += closing(i);
    }
    any_target_.reserve(jumps);
    by_target_.reserve(entering_jumps);
    closing_gotos_.reserve(closing_jumps);
    for (size_t i = 0; i < items_.size(); ++i)
      if (jump(i)) any_target_.emplace_back(items_[i].target, i);
    SortByLine(any_target_);
    // The other two orders are the same one, of fewer jumps.
    for (const auto& [target, i] : any_target_) {
      if (entering(i)) by_target_.emplace_back(LinePoint(target), i);
      if (closing(i)) closing_gotos_.emplace_back(target, i);
    }
  }

  /// Whether a remaining jump of any kind leads to `line`.
  bool Targeted(int64_t line) const {
    for (auto it = std::lower_bound(any_target_.begin(), any_target_.end(),
                                    std::make_pair(line, size_t{0}));
         it != any_target_.end() && it->first == line; ++it)
      if (Alive(it->second)) return true;
    return false;
  }

  /// Whether [a, b] meets a wall or crosses a pair or a block.
  bool Nests(Point a, Point b) {
    auto wall = walls_.upper_bound({b, INT64_MAX});
    if (wall != walls_.begin() && std::prev(wall)->second >= a) return false;
    return !pairs_.Crosses(a, b, budget_) && !blocks_.Crosses(a, b, budget_);
  }

  /// Whether a remaining jump from outside [from, to] leads to a line whose
  /// start lies in (low, high]; `own` are the construct's own jumps.
  bool Entered(Point low, Point high, Point from, Point to, size_t own1, size_t own2) {
    auto it = std::upper_bound(by_target_.begin(), by_target_.end(), std::make_pair(low, SIZE_MAX));
    for (; it != by_target_.end() && it->first <= high; ++it) {
      if (--budget_ < 0) return true;
      size_t j = it->second;
      if (j == own1 || j == own2 || !Alive(j)) continue;
      Point source = StatementPoint(items_[j].place);
      if (source < from || source > to) return true;
    }
    return false;
  }

  bool FindLoops() {
    std::vector<std::pair<FlowPlace, size_t>> candidates;
    for (size_t i = 0; i < items_.size(); ++i) {
      const FlowItem& item = items_[i];
      if ((item.kind != FlowItem::kGoto && item.kind != FlowItem::kIfGoto) || !Alive(i)) continue;
      if (item.target < 0 || item.target > LineOfItem(i)) continue;
      candidates.emplace_back(item.place - LineStart(item.target), i);
    }
    std::sort(candidates.begin(), candidates.end());
    bool changed = false;
    for (const auto& [size, i] : candidates) {
      if (budget_ <= 0) break;
      const FlowItem& item = items_[i];
      Point open = DoBefore(item.target), close = StatementPoint(item.place);
      if (!Nests(open, close)) continue;
      if (Entered(LinePoint(item.target), close, open, close, i, i)) continue;
      blocks_.Add(open, close);
      plan_.jumps[i] = item.kind == FlowItem::kGoto ? JumpPlan::kLoop : JumpPlan::kLoopWhile;
      loops_.push_back({item.target, i, open, close});
      loop_by_open_.emplace(std::make_pair(open, close), loops_.size() - 1);
      changed = true;
    }
    return changed;
  }

  /// The innermost loop that holds `point`, or SIZE_MAX.
  size_t InnermostLoop(Point point) {
    size_t best = SIZE_MAX;
    for (auto it = loop_by_open_.upper_bound({point, INT64_MAX}); it != loop_by_open_.begin();) {
      --it;
      if (--budget_ < 0) return SIZE_MAX;
      if (best != SIZE_MAX && it->first.first != loops_[best].open) break;
      if (it->first.second >= point) best = it->second;
    }
    return best;
  }

  /// A loop whose LOOP ends its line, and so is followed by the next line.
  bool EndsLine(const Loop& loop) const { return items_[loop.back].last_in_line; }

  bool FindTopTests() {
    bool changed = false;
    for (Loop& loop : loops_) {
      if (loop.top_test != SIZE_MAX || plan_.jumps[loop.back] != JumpPlan::kLoop || !EndsLine(loop))
        continue;
      // The innermost loop of its head line.
      auto inner = loop_by_open_.lower_bound({loop.open, INT64_MIN});
      if (inner->second != static_cast<size_t>(&loop - loops_.data())) continue;
      auto first = std::lower_bound(
          items_.begin(), items_.end(), LineStart(loop.head),
          [](const FlowItem& item, FlowPlace place) { return item.place < place; });
      if (first == items_.end() || LineOf(first->place) != loop.head) continue;
      size_t i = static_cast<size_t>(first - items_.begin());
      const FlowItem& test = items_[i];
      if (test.kind != FlowItem::kIfGoto || !test.first_in_line || !Alive(i) ||
          test.target != LineOfItem(loop.back) + 1)
        continue;
      plan_.jumps[i] = JumpPlan::kTopTest;
      loop.top_test = i;
      changed = true;
    }
    return changed;
  }

  /// The innermost plain FOR...NEXT pair that holds `point` and whose body
  /// no pair crosses: its NEXT, or SIZE_MAX; `start` gets its FOR's point.
  size_t InnermostFor(Point point, Point* start) {
    auto it =
        std::upper_bound(plain_fors_.begin(), plain_fors_.end(), std::make_pair(point, SIZE_MAX));
    while (it != plain_fors_.begin()) {
      --it;
      if (--budget_ < 0) return SIZE_MAX;
      Point end = StatementPoint(items_[it->second].place);
      if (end < point) continue;
      int64_t steps = 64;
      if (pairs_.Crosses(it->first, end, steps)) return SIZE_MAX;
      *start = it->first;
      return it->second;
    }
    return SIZE_MAX;
  }

  bool FindExits() {
    bool changed = false;
    for (size_t i = 0; i < items_.size() && budget_ > 0; ++i) {
      const FlowItem& item = items_[i];
      if (item.kind != FlowItem::kGoto && item.kind != FlowItem::kIfGoto &&
          item.kind != FlowItem::kInnerGoto)
        continue;
      if (!Alive(i) || item.target < 0) continue;
      Point at = StatementPoint(item.place);
      size_t l = InnermostLoop(at);
      Point for_start = 0;
      size_t next = InnermostFor(at, &for_start);
      // EXIT FOR where the FOR body lies inside the loop, or there is none;
      // EXIT DO may leave FOR bodies inside its loop, as the GOTO did.
      if (next != SIZE_MAX && (l == SIZE_MAX || for_start > loops_[l].open) &&
          items_[next].last_in_line && item.target == LineOfItem(next) + 1) {
        plan_.jumps[i] = JumpPlan::kExitFor;
        changed = true;
        continue;
      }
      if (l == SIZE_MAX) continue;
      const Loop& loop = loops_[l];
      if (!EndsLine(loop) || item.target != LineOfItem(loop.back) + 1) continue;
      plan_.jumps[i] = JumpPlan::kExitDo;
      changed = true;
    }
    return changed;
  }

  /// The last item of `line`, or SIZE_MAX.
  size_t LastItemOf(int64_t line) const {
    auto after =
        std::lower_bound(items_.begin(), items_.end(), LineStart(line + 1),
                         [](const FlowItem& item, FlowPlace place) { return item.place < place; });
    if (after == items_.begin() || LineOf(std::prev(after)->place) != line) return SIZE_MAX;
    return static_cast<size_t>(std::prev(after) - items_.begin());
  }

  bool TrySkipWithElse(size_t i) {
    const FlowItem& test = items_[i];
    size_t g = LastItemOf(test.target - 1);
    if (g == SIZE_MAX || g <= i) return false;
    const FlowItem& jump = items_[g];
    if (jump.kind != FlowItem::kGoto || !jump.last_in_line || !Alive(g) ||
        jump.target <= test.target)
      return false;
    // The GOTO goes: no jump may lead to it.
    if (jump.first_in_line && Targeted(LineOfItem(g))) return false;
    Point open = StatementPoint(test.place), a_end = StatementPoint(jump.place);
    Point b_open = ElseBefore(test.target);
    // The ELSE part runs up to M, or up to a GOTO M that ends a line before
    // M: both parts then end where that GOTO leads, and the GOTO stays
    // outside the block, free to end a THEN part around it.
    size_t later = LaterGotoTo(g, jump.target);
    if (later != SIZE_MAX && MakeSkipWithElse(i, g, open, a_end, b_open, InFrontOf(later))) {
      skips_.push_back(EndingInFrontOf({i, test.target, g}, later));
      return true;
    }
    if (!MakeSkipWithElse(i, g, open, a_end, b_open, CloseBefore(jump.target))) return false;
    skips_.push_back({i, test.target, g, jump.target});
    return true;
  }

  /// The first GOTO after item `g` that leads to `target`, stands alone
  /// outside the IFs of its line and ends a line before `target`; SIZE_MAX
  /// if none.
  size_t LaterGotoTo(size_t g, int64_t target) {
    auto it =
        std::upper_bound(closing_gotos_.begin(), closing_gotos_.end(), std::make_pair(target, g));
    for (; it != closing_gotos_.end() && it->first == target; ++it) {
      if (--budget_ < 0) return SIZE_MAX;
      size_t k = it->second;
      if (LineOfItem(k) >= target) break;
      if (Alive(k) || plan_.jumps[k] == JumpPlan::kElse) return k;
    }
    return SIZE_MAX;
  }

  /// For a jump back: the first GOTO after item `i` that leads to the same
  /// line and stands alone outside the IFs of its line, kept or become the
  /// LOOP of its loop; SIZE_MAX if none.
  size_t LaterGotoBackTo(size_t i, int64_t target) const {
    auto it =
        std::upper_bound(closing_gotos_.begin(), closing_gotos_.end(), std::make_pair(target, i));
    if (it == closing_gotos_.end() || it->first != target) return SIZE_MAX;
    size_t k = it->second;
    return Alive(k) || plan_.jumps[k] == JumpPlan::kLoop ? k : SIZE_MAX;
  }

  /// IF c THEN GOTO n back to where a later GOTO n leads: a skip over the
  /// stretch up to that GOTO, which goes on to n as the test did.
  bool TrySkipBack(size_t i) {
    size_t later = LaterGotoBackTo(i, items_[i].target);
    if (later == SIZE_MAX ||
        (items_[later].first_in_line && LineOfItem(later) <= LineOfItem(i) + 1))
      return false;
    if (!MakeSkip(i, StatementPoint(items_[i].place), InFrontOf(later))) return false;
    skips_.push_back(EndingInFrontOf({i, items_[i].target, SIZE_MAX, -1}, later));
    return true;
  }

  /// The point in front of the GOTO `k`: before its line when it begins it.
  Point InFrontOf(size_t k) const {
    const FlowItem& item = items_[k];
    return item.first_in_line ? CloseBefore(LineOfItem(k)) : CloseBeforeStatement(item.place);
  }

  /// `skip` with its END IF in front of the GOTO `k`.
  Skip EndingInFrontOf(Skip skip, size_t k) const {
    if (items_[k].first_in_line)
      skip.end = LineOfItem(k);
    else
      skip.end_item = k;
    return skip;
  }

  /// Makes the skip of test `i` with the ELSE part that GOTO `g` begins,
  /// when the three blocks nest and nothing enters either part.
  bool MakeSkipWithElse(size_t i, size_t g, Point open, Point a_end, Point b_open, Point close) {
    if (b_open >= close) return false;
    if (!Nests(open, close) || !Nests(open, a_end) || !Nests(b_open, close)) return false;
    if (Entered(open, a_end, open, a_end, i, g) || Entered(b_open, close, b_open, close, i, g))
      return false;
    blocks_.Add(open, close);
    blocks_.Add(open, a_end);
    blocks_.Add(b_open, close);
    // IF c THEN n followed by a line of GOTO m alone leaves the skip no
    // first part: its ELSE part is the block of IF c THEN, as written.
    bool empty_first = items_[g].first_in_line && LineOfItem(g) == LineOfItem(i) + 1;
    plan_.jumps[i] = empty_first ? JumpPlan::kSkipOver : JumpPlan::kSkip;
    plan_.jumps[g] = JumpPlan::kElse;
    return true;
  }

  bool MakeSkip(size_t i, Point open, Point close) {
    if (!Nests(open, close) || Entered(open, close, open, close, i, i)) return false;
    blocks_.Add(open, close);
    plan_.jumps[i] = JumpPlan::kSkip;
    return true;
  }

  bool FindSkips() {
    std::vector<std::pair<FlowPlace, size_t>> candidates;
    for (size_t i = 0; i < items_.size(); ++i) {
      const FlowItem& item = items_[i];
      if (item.kind != FlowItem::kIfGoto || !Alive(i) || item.target < 0) continue;
      if (item.target <= LineOfItem(i)) {
        size_t back = LaterGotoBackTo(i, item.target);
        if (back != SIZE_MAX) candidates.emplace_back(items_[back].place - item.place, i);
        continue;
      }
      if (item.target == LineOfItem(i) + 1) continue;
      candidates.emplace_back(LineStart(item.target) - item.place, i);
    }
    std::sort(candidates.begin(), candidates.end());
    bool changed = false;
    for (const auto& [size, i] : candidates) {
      if (budget_ <= 0) break;
      if (!Alive(i)) continue;
      if (items_[i].target <= LineOfItem(i)) {
        changed |= TrySkipBack(i);
        continue;
      }
      if (TrySkipWithElse(i)) {
        changed = true;
        continue;
      }
      const FlowItem& test = items_[i];
      Point open = StatementPoint(test.place);
      Skip skip{i, test.target, SIZE_MAX, test.target};
      // A skip may also end in front of a GOTO to its line that ends a line
      // of its stretch: the lines after that GOTO are no longer its own.
      if (!MakeSkip(i, open, CloseBefore(test.target))) {
        size_t later = LaterGotoTo(i, test.target);
        if (later == SIZE_MAX ||
            (items_[later].first_in_line && LineOfItem(later) <= LineOfItem(i) + 1) ||
            !MakeSkip(i, open, InFrontOf(later)))
          continue;
        skip = EndingInFrontOf(skip, later);
      }
      skips_.push_back(skip);
      changed = true;
    }
    return changed;
  }

  void WriteStarts() {
    std::map<int64_t, FlowPlan::LineStart> starts;
    auto at = [&starts](int64_t line) -> FlowPlan::LineStart& {
      FlowPlan::LineStart& start = starts[line];
      start.line = line;
      return start;
    };
    for (const Skip& skip : skips_) {
      if (skip.else_jump != SIZE_MAX && plan_.jumps[skip.test] != JumpPlan::kSkipOver)
        at(skip.target).else_part = true;
      if (skip.end_item == SIZE_MAX) {
        ++at(skip.end).closes;
      } else {
        plan_.closes_before.resize(items_.size());
        ++plan_.closes_before[skip.end_item];
      }
    }
    for (const Loop& loop : loops_) ++at(loop.head).loops;
    // The innermost loop of a line is the one that opens last.
    for (const Loop& loop : loops_) {
      if (loop.top_test == SIZE_MAX) continue;
      FlowPlan::LineStart& start = at(loop.head);
      start.top_test = true;
      start.until = items_[loop.top_test].condition();
    }
    for (auto& [line, start] : starts) plan_.starts.push_back(std::move(start));
  }

  const FlowGraph& graph_;
  const std::vector<FlowItem>& items_;
  int64_t budget_;
  FlowPlan plan_;
  std::set<std::pair<Point, Point>> walls_;
  Intervals<std::vector<std::pair<Point, Point>>> pairs_;
  Intervals<std::multiset<std::pair<Point, Point>>> blocks_;
  std::vector<std::pair<Point, size_t>> by_target_;
  /// The plain FOR...NEXT pairs, by the FOR's point: the NEXT's item.
  std::vector<std::pair<Point, size_t>> plain_fors_;
  std::vector<std::pair<int64_t, size_t>> any_target_;
  /// The GOTOs that end their lines outside any IF: target, item.
  std::vector<std::pair<int64_t, size_t>> closing_gotos_;
  std::vector<Loop> loops_;
  std::multimap<std::pair<Point, Point>, size_t> loop_by_open_;
  std::vector<Skip> skips_;
};

// ---------------------------------------------------------------------------
// Negation.

char UpperOf(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool WordAt(std::string_view text, size_t at, std::string_view word) {
  if (at > 0 && text[at - 1] != ' ') return false;
  if (text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (UpperOf(text[at + i]) != word[i]) return false;
  return true;
}

/// The comparisons and logical words at the top level of a condition.
struct Parts {
  std::vector<std::pair<size_t, std::string_view>> comparisons;
  std::vector<std::pair<size_t, size_t>> joins;  // AND, OR, XOR: at, length with its blank
  bool other = false;                            // NOT, EQV, IMP, or unbalanced
};

Parts PartsOf(std::string_view c) {
  Parts parts;
  int depth = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    if (c[i] == '"') {
      size_t close = c.find('"', i + 1);
      if (close == std::string_view::npos) {
        parts.other = true;
        return parts;
      }
      i = close;
      continue;
    }
    if (c[i] == '(') ++depth;
    if (c[i] == ')') --depth;
    if (depth < 0) parts.other = true;
    if (depth != 0) continue;
    for (std::string_view op : {" <> ", " <= ", " >= ", " = ", " < ", " > "}) {
      if (c.compare(i, op.size(), op) == 0) {
        parts.comparisons.emplace_back(i, op);
        i += op.size() - 2;
        break;
      }
    }
    for (std::string_view word : {"AND ", "OR ", "XOR "})
      if (i > 0 && WordAt(c, i, word)) parts.joins.emplace_back(i, word.size());
    for (std::string_view word : {"NOT ", "NOT(", "EQV ", "IMP "})
      if (WordAt(c, i, word)) parts.other = true;
  }
  if (depth != 0) parts.other = true;
  return parts;
}

bool SingleComparison(std::string_view c) {
  Parts parts = PartsOf(c);
  return !parts.other && parts.joins.empty() && parts.comparisons.size() == 1;
}

bool TrueOrFalse(std::string_view c) {
  Parts parts = PartsOf(c);
  size_t from = 0;
  parts.joins.emplace_back(c.size() + 1, 0);
  for (const auto& [at, size] : parts.joins) {
    std::string_view part = c.substr(from, at - 1 - from);
    if (WordAt(part, 0, "NOT ")) part.remove_prefix(4);
    if (part.empty() || part.front() == ' ' || part.back() == ' ' || !SingleComparison(part))
      return false;
    from = at + size;
  }
  return true;
}

}  // namespace

FlowPlan PlanStructure(const FlowGraph& graph, int64_t budget_per_item) {
  return Planner(graph, budget_per_item).Run();
}

std::string NegateCondition(const std::string& condition) {
  if (SingleComparison(condition)) {
    auto [at, op] = PartsOf(condition).comparisons.front();
    std::string_view inverse = op == " = "    ? " <> "
                               : op == " <> " ? " = "
                               : op == " < "  ? " >= "
                               : op == " >= " ? " < "
                               : op == " > "  ? " <= "
                                              : " > ";
    return condition.substr(0, at) + std::string(inverse) + condition.substr(at + op.size());
  }
  if (TrueOrFalse(condition)) return "NOT (" + condition + ")";
  return "(" + condition + ") = 0";
}

}  // namespace morv
