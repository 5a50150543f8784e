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
  uint32_t size() const { return static_cast<uint32_t>(facts_.lines.size()); }
  bool Numbered(uint32_t line) const { return facts_.lines[line].numbered(); }
  /// The key of the numbered line `line`.
  LineKey Key(uint32_t line) const {
    const CheckFacts::Line& entry = facts_.lines[line];
    if (entry.number_kind == CheckFacts::kPlainNumber) return {entry.number, {}};
    return LineKey::Of(facts_.Text(CheckFacts::NumberTextOf(entry)));
  }
  /// The numbered line that `line` belongs to: itself, or the numbered line
  /// before a line without a number; kNone before the first.
  uint32_t Owner(uint32_t line) const { return owners_.empty() ? line : owners_[line]; }
  /// Whether the interpreter keeps `line`: its owner is the last line of its
  /// number.
  bool Kept(uint32_t line) const;
  /// Whether the program has a line of that number.
  bool Has(const LineKey& key) const;
  /// Whether every line has a number.
  bool AllNumbered() const { return owners_.empty(); }
  /// Whether the file holds its numbered lines in the order the interpreter
  /// runs them, none repeated.
  bool InOrder() const { return in_order_; }
  /// The kept numbered lines in the order the interpreter runs them.
  std::vector<uint32_t> RunOrder() const;
  /// The facts of the kept lines in the order the interpreter meets them.
  std::vector<uint32_t> FactsInRunOrder() const;

 private:
  /// Line numbers below this are looked up in a bitmap.
  static constexpr uint64_t kBitmapLimit = uint64_t{1} << 24;

  /// The place in the run order of each numbered line the interpreter
  /// keeps, kNone for one it drops.
  std::vector<uint32_t> Ranks() const;

  const CheckFacts& facts_;
  /// Each line's owner; empty when every line has a number.
  std::vector<uint32_t> owners_;
  /// The lines that a later line of the same number replaces; empty when the
  /// lines are in order.
  std::vector<bool> dropped_;
  std::vector<uint64_t> small_;
  /// The keys at or above kBitmapLimit, sorted.
  std::vector<LineKey> large_;
  bool in_order_ = true;
};

}  // namespace morv
