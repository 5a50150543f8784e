// The program's lines as the interpreter keeps them: sorted by the value of
// their numbers, a repeated number keeping the later line. A line without a
// number is read, as the listing reads it, as part of the numbered line
// before it. The checks judge jumps, loops and names on this program.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "pass1/check_facts.h"

namespace morv {

/// A line number by its value: 7 and 007 are the same line.
struct LineKey {
  uint64_t value = 0;
  /// The significant digits of a number of more than nineteen of them,
  /// which then compare in place of `value`.
  std::string_view long_digits;

  static LineKey Of(std::string_view digits);

  friend bool operator==(const LineKey& a, const LineKey& b) {
    return a.value == b.value && a.long_digits == b.long_digits;
  }
  friend bool operator<(const LineKey& a, const LineKey& b) {
    if (a.long_digits.empty() != b.long_digits.empty()) return a.long_digits.empty();
    if (a.long_digits.empty()) return a.value < b.value;
    if (a.long_digits.size() != b.long_digits.size())
      return a.long_digits.size() < b.long_digits.size();
    return a.long_digits < b.long_digits;
  }
};

class ProgramLines {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  explicit ProgramLines(const CheckFacts& facts);

  const CheckFacts& facts() const { return facts_; }
  /// The source lines, blank ones too.
  uint32_t size() const { return static_cast<uint32_t>(facts_.lines.size()); }
  bool Numbered(uint32_t line) const { return facts_.Numbered(line); }
  /// The key of the numbered line `line`.
  LineKey Key(uint32_t line) const {
    uint32_t entry = facts_.lines[line];
    if (entry < CheckFacts::kNumberApart) return {entry, {}};
    return LineKey::Of(facts_.Text(facts_.Apart(line).number));
  }
  /// The key of a jump's number.
  LineKey Key(const CheckFacts::Jump& jump) const {
    if (jump.flags & CheckFacts::kNumberText)
      return LineKey::Of(facts_.Text(facts_.numbers_apart[jump.number]));
    return {jump.number, {}};
  }
  /// The numbered line that `line` belongs to: itself, or the numbered line
  /// before a line without a number (or a blank one); kNone before the
  /// first.
  uint32_t Owner(uint32_t line) const { return owners_.empty() ? line : owners_[line]; }
  /// Whether the interpreter keeps `line`: its owner is the last line of its
  /// number.
  bool Kept(uint32_t line) const;
  /// Whether the program has a line of that number.
  bool Has(const LineKey& key) const {
    // Most are in the scan's bitmap.
    if (key.long_digits.empty() && key.value < CheckFacts::NumberedLines::kLimit &&
        facts_.numbered.Has(static_cast<uint32_t>(key.value)))
      return true;
    return !large_.empty() && HasLarge(key);
  }
  /// Whether every line that is not blank has a number.
  bool AllNumbered() const { return owners_.empty(); }
  /// Whether the file holds its numbered lines in the order the interpreter
  /// runs them, none repeated.
  bool InOrder() const { return in_order_; }
  /// The kept numbered lines in the order the interpreter runs them.
  std::vector<uint32_t> RunOrder() const;
  /// The facts of the kept lines in the order the interpreter meets them.
  std::vector<uint32_t> FactsInRunOrder() const;

 private:
  bool HasLarge(const LineKey& key) const;
  /// The place in the run order of each numbered line the interpreter
  /// keeps, kNone for one it drops.
  std::vector<uint32_t> Ranks() const;

  const CheckFacts& facts_;
  /// Each line's owner; empty when every line has a number.
  std::vector<uint32_t> owners_;
  /// The lines that a later line of the same number replaces; empty when the
  /// lines are in order.
  std::vector<bool> dropped_;
  /// The numbers that the scan's bitmap does not hold: those of lines whose
  /// entry is apart, and plain ones above its limit; sorted.
  std::vector<LineKey> large_;
  bool in_order_ = true;
};

}  // namespace morv
