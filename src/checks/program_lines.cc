/*
 * Works out which source lines survive when a later line repeats a number, and in what order the
 * survivors run. The constructor gives lines without a number their owner and, unless the scan
 * already found plain numbers in order, tests the order and marks the replaced lines. The queries
 * read those tables; the two that list a run order compute ranks afresh when the file is out of
 * order.
 */
#include "checks/program_lines.h"

#include <algorithm>

namespace morv {

// Leading zeros go first, so 007 gives the value 7 and 000 the default key. A long key is a view
// into `digits`, whose text must outlive it.
LineKey LineKey::Of(std::string_view digits) {
  size_t first = digits.find_first_not_of('0');
  std::string_view significant =
      first == std::string_view::npos ? std::string_view() : digits.substr(first);
  // Nineteen nines still fit in 64 bits; twenty digits may not.
  if (significant.size() > 19) return {0, significant};
  uint64_t value = 0;
  for (char c : significant) value = value * 10 + static_cast<uint64_t>(c - '0');
  return {value, {}};
}

ProgramLines::ProgramLines(const CheckFacts& facts) : facts_(facts) {
  // Lines without a number belong to the numbered line before them.
  for (const CheckFacts::LineApart& apart : facts.lines_apart) {
    if (facts.lines[apart.line] != CheckFacts::kUnnumbered) continue;
    // One pass fills the table for the whole file, hence the break below. A filled table is also
    // what makes AllNumbered false.
    owners_.resize(size());
    uint32_t owner = kNone;
    for (uint32_t line = 0; line < size(); ++line) {
      if (Numbered(line)) owner = line;
      owners_[line] = owner;
    }
    break;
  }
  // The scan has the plain numbers in order, none repeated, in its bitmap;
  // any other order, and the other numbers, are read here.
  if (facts.numbered.plain_in_order) return;
  bool numbered_before = false;
  LineKey previous;
  for (uint32_t line = 0; line < size(); ++line) {
    if (!Numbered(line)) continue;
    LineKey key = Key(line);
    // Equal keys fail this too, so 10, 20, 20 counts as out of order.
    if (numbered_before && !(previous < key)) in_order_ = false;
    numbered_before = true;
    previous = key;
    if (facts.lines[line] >= CheckFacts::NumberedLines::kLimit) large_.push_back(key);
  }
  std::sort(large_.begin(), large_.end());
  if (!in_order_) {
    dropped_.assign(size(), false);
    std::vector<uint32_t> ranks = Ranks();
    // Lines without a number have no rank either; they are not marked here, since Kept asks about
    // their owner.
    for (uint32_t line = 0; line < size(); ++line)
      dropped_[line] = Numbered(line) && ranks[line] == kNone;
  }
}

std::vector<uint32_t> ProgramLines::Ranks() const {
  std::vector<uint32_t> numbered;
  for (uint32_t line = 0; line < size(); ++line)
    if (Numbered(line)) numbered.push_back(line);
  std::vector<LineKey> keys(size());
  for (uint32_t line : numbered) keys[line] = Key(line);
  std::stable_sort(numbered.begin(), numbered.end(),
                   [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
  std::vector<uint32_t> ranks(size(), kNone);
  uint32_t rank = 0;
  for (size_t i = 0; i < numbered.size(); ++i) {
    // Of the lines of one number, the last one read stays.
    if (i + 1 < numbered.size() && keys[numbered[i]] == keys[numbered[i + 1]]) continue;
    ranks[numbered[i]] = rank++;
  }
  return ranks;
}

bool ProgramLines::Kept(uint32_t line) const {
  if (dropped_.empty()) return true;
  uint32_t owner = Owner(line);
  return owner == kNone || !dropped_[owner];
}

bool ProgramLines::HasLarge(const LineKey& key) const {
  return std::binary_search(large_.begin(), large_.end(), key);
}

std::vector<uint32_t> ProgramLines::RunOrder() const {
  std::vector<uint32_t> order;
  if (in_order_) {
    for (uint32_t line = 0; line < size(); ++line)
      if (Numbered(line)) order.push_back(line);
    return order;
  }
  std::vector<uint32_t> ranks = Ranks();
  for (uint32_t line = 0; line < size(); ++line)
    if (ranks[line] != kNone) order.push_back(line);
  std::sort(order.begin(), order.end(),
            [&ranks](uint32_t a, uint32_t b) { return ranks[a] < ranks[b]; });
  return order;
}

std::vector<uint32_t> ProgramLines::FactsInRunOrder() const {
  const auto& all = facts_.facts;
  std::vector<uint32_t> order;
  order.reserve(all.size());
  for (uint32_t i = 0; i < all.size(); ++i)
    if (Kept(all[i].line)) order.push_back(i);
  if (in_order_) return order;
  // What stands before the first numbered line comes first.
  std::vector<uint32_t> ranks = Ranks();
  // Ranks move up by one to leave 0 for facts without an owner. Dropped lines were filtered out
  // above.
  auto rank = [this, &all, &ranks](uint32_t fact) {
    uint32_t owner = Owner(all[fact].line);
    return owner == kNone ? uint64_t{0} : uint64_t{ranks[owner]} + 1;
  };
  // Stable, so facts of one owner keep the order they were read in.
  std::stable_sort(order.begin(), order.end(),
                   [&rank](uint32_t a, uint32_t b) { return rank(a) < rank(b); });
  return order;
}

}  // namespace morv
