#include "base/line_number_set.h"

#include "base/failure.h"
#include "base/run_state.h"

namespace morv {

void LineNumberSet::clear() {
  pages_.clear();
  plain_count_ = 0;
  others_.clear();
}

void AddLineNumber(RunState& run, std::string_view number, LineNumberSet& set) {
  uint32_t value;
  if (!LineNumberSet::PlainValue(number, &value)) {
    if (set.others_.Find(number) == nullptr) AddName(run, number, set.others_);
    return;
  }
  size_t page = value >> LineNumberSet::kPageBits;
  if (page >= set.pages_.size()) set.pages_.resize(page + 1);
  std::unique_ptr<uint64_t[]>& bits = set.pages_[page];
  if (!bits) {
    AllocateBlock(run, LineNumberSet::kPageSize / 8);
    CheckAllocation(run);
    bits.reset(new uint64_t[LineNumberSet::kPageSize / 64]());
  }
  uint32_t bit = value & (LineNumberSet::kPageSize - 1);
  uint64_t mask = uint64_t{1} << (bit & 63);
  if ((bits[bit >> 6] & mask) == 0) ++set.plain_count_;
  bits[bit >> 6] |= mask;
}

}  // namespace morv
