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
  bool Numbered(uint32_t line) const { return facts_.lines[line].number.size != 0; }
  const LineKey& Key(uint32_t line) const { return keys_[line]; }
  /// The numbered line that `line` belongs to: itself, or the numbered line
  /// before a line without a number; kNone before the first.
  uint32_t Owner(uint32_t line) const { return owners_[line]; }
  /// Whether the interpreter keeps `line`: its owner is the last line of its
  /// number.
  bool Kept(uint32_t line) const;
  /// Whether the program has a line of that number.
  bool Has(const LineKey& key) const;
  /// The kept numbered lines in the order the interpreter runs them.
  const std::vector<uint32_t>& RunOrder() const { return run_order_; }
  /// Whether the file holds its numbered lines in that order, none repeated.
  bool InOrder() const { return in_order_; }
  /// The place of `line` in RunOrder(); kNone for a line before the first
  /// numbered one, or one the interpreter drops.
  uint32_t Rank(uint32_t line) const;
  /// The facts of the kept lines in the order the interpreter meets them.
  std::vector<uint32_t> FactsInRunOrder() const;

 private:
  /// Line numbers below this are looked up in a bitmap.
  static constexpr uint64_t kBitmapLimit = uint64_t{1} << 24;

  const CheckFacts& facts_;
  std::vector<LineKey> keys_;
  std::vector<uint32_t> owners_;
  std::vector<uint32_t> run_order_;
  /// For each kept numbered line, its place in run_order_.
  std::vector<uint32_t> ranks_;
  std::vector<bool> dropped_;
  std::vector<uint64_t> small_;
  /// The keys at or above kBitmapLimit, sorted.
  std::vector<LineKey> large_;
  bool in_order_ = true;
};

}  // namespace morv
