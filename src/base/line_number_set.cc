#include "base/line_number_set.h"

#include "base/failure.h"
#include "base/run_state.h"

namespace morv {

void LineNumberSet::clear() {
  pages_.clear();
  plain_count_ = 0;
  others_.clear();
}

uint64_t* LineNumberSet::NewPage(RunState& run, size_t page) {
  if (page >= pages_.size()) pages_.resize(page + 1);
  std::unique_ptr<uint64_t[]>& bits = pages_[page];
  if (!bits) {
    AllocateBlock(run, kPageSize / 8);
    CheckAllocation(run);
    bits.reset(new uint64_t[kPageSize / 64]());
  }
  return bits.get();
}

void AddLineNumber(RunState& run, std::string_view number, LineNumberSet& set) {
  uint32_t value;
  if (!LineNumberSet::PlainValue(number, &value)) {
    RecordName(run, number, set.others_);
    return;
  }
  size_t page = value >> LineNumberSet::kPageBits;
  uint64_t* bits = page < set.pages_.size() ? set.pages_[page].get() : nullptr;
  if (bits == nullptr) bits = set.NewPage(run, page);
  uint32_t bit = value & (LineNumberSet::kPageSize - 1);
  uint64_t mask = uint64_t{1} << (bit & 63);
  if ((bits[bit >> 6] & mask) == 0) ++set.plain_count_;
  bits[bit >> 6] |= mask;
}

}  // namespace morv
