#include "checks/program_lines.h"

#include <algorithm>

namespace morv {

LineKey LineKey::Of(std::string_view digits) {
  size_t first = digits.find_first_not_of('0');
  std::string_view significant =
      first == std::string_view::npos ? std::string_view() : digits.substr(first);
  if (significant.size() > 19) return {0, significant};
  uint64_t value = 0;
  for (char c : significant) value = value * 10 + static_cast<uint64_t>(c - '0');
  return {value, {}};
}

ProgramLines::ProgramLines(const CheckFacts& facts) : facts_(facts) {
  size_t size = facts.lines.size();
  keys_.resize(size);
  owners_.resize(size);
  ranks_.assign(size, kNone);
  dropped_.assign(size, false);
  std::vector<uint32_t> numbered;
  uint32_t owner = kNone;
  for (uint32_t i = 0; i < size; ++i) {
    if (Numbered(i)) {
      keys_[i] = LineKey::Of(facts.Text(facts.lines[i].number));
      if (owner != kNone && !(keys_[owner] < keys_[i])) in_order_ = false;
      owner = i;
      numbered.push_back(i);
    }
    owners_[i] = owner;
  }
  if (!in_order_) {
    std::stable_sort(numbered.begin(), numbered.end(),
                     [this](uint32_t a, uint32_t b) { return keys_[a] < keys_[b]; });
    // Of the lines of one number, the last one read stays.
    for (size_t i = 0; i + 1 < numbered.size(); ++i)
      if (keys_[numbered[i]] == keys_[numbered[i + 1]]) dropped_[numbered[i]] = true;
  }
  for (uint32_t line : numbered) {
    if (dropped_[line]) continue;
    ranks_[line] = static_cast<uint32_t>(run_order_.size());
    run_order_.push_back(line);
    const LineKey& key = keys_[line];
    if (key.long_digits.empty() && key.value < kBitmapLimit) {
      size_t word = static_cast<size_t>(key.value / 64);
      if (word >= small_.size()) small_.resize(word + 1);
      small_[word] |= uint64_t{1} << (key.value % 64);
    } else {
      // In order already: the run order is the order of the keys.
      large_.push_back(key);
    }
  }
}

bool ProgramLines::Kept(uint32_t line) const {
  uint32_t owner = owners_[line];
  return owner == kNone || !dropped_[owner];
}

bool ProgramLines::Has(const LineKey& key) const {
  if (key.long_digits.empty() && key.value < kBitmapLimit) {
    size_t word = static_cast<size_t>(key.value / 64);
    return word < small_.size() && ((small_[word] >> (key.value % 64)) & 1) != 0;
  }
  return std::binary_search(large_.begin(), large_.end(), key);
}

uint32_t ProgramLines::Rank(uint32_t line) const {
  uint32_t owner = owners_[line];
  return owner == kNone ? kNone : ranks_[owner];
}

std::vector<uint32_t> ProgramLines::FactsInRunOrder() const {
  std::vector<uint32_t> order;
  const auto& all = facts_.facts;
  order.reserve(all.size());
  for (uint32_t i = 0; i < all.size(); ++i)
    if (Kept(all[i].line)) order.push_back(i);
  if (!in_order_) {
    // What stands before the first numbered line comes first.
    auto rank = [this, &all](uint32_t fact) {
      uint32_t r = Rank(all[fact].line);
      return r == kNone ? uint64_t{0} : uint64_t{r} + 1;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&rank](uint32_t a, uint32_t b) { return rank(a) < rank(b); });
  }
  return order;
}

}  // namespace morv
