/*
 * Fills, counts and empties the set: a plain number sets one bit in a page made on first use, and
 * any other text goes to the name list.
 */
#include "base/line_number_set.h"

#include "base/failure.h"
#include "base/run_io.h"

namespace morv {

size_t LineNumberSet::size() const {
  size_t count = others_.size();
  for (const std::unique_ptr<uint64_t[]>& bits : pages_) {
    // Pages below the highest one used stay null until a number falls in them.
    if (!bits) continue;
    for (uint32_t i = 0; i < kPageSize / 64; ++i)
      count += static_cast<size_t>(std::popcount(bits[i]));
  }
  return count;
}

void LineNumberSet::clear() {
  pages_.clear();
  others_.clear();
}

uint64_t* LineNumberSet::NewPage(RunIO& io, size_t page) {
  if (page >= pages_.size()) pages_.resize(page + 1);
  // Taken after the resize, which may move the elements and leave an earlier reference dangling.
  std::unique_ptr<uint64_t[]>& bits = pages_[page];
  if (!bits) {
    AllocateBlock(io, kPageSize / 8);
    CheckAllocation(io);
    bits.reset(new uint64_t[kPageSize / 64]());
  }
  return bits.get();
}

void AddLineNumber(RunIO& io, std::string_view number, LineNumberSet& set) {
  uint32_t value;
  if (!LineNumberSet::PlainValue(number, &value)) {
    // RecordName keeps a repeated text once, so size() counts distinct numbers.
    RecordName(io, number, set.others_);
    return;
  }
  AddPlainLineNumber(io, value, set);
}

void AddPlainLineNumber(RunIO& io, uint32_t value, LineNumberSet& set) {
  // For 70000: page 2, bit 4464, thus bit 48 of word 69.
  size_t page = value >> LineNumberSet::kPageBits;
  uint64_t* bits = page < set.pages_.size() ? set.pages_[page].get() : nullptr;
  if (bits == nullptr) bits = set.NewPage(io, page);
  uint32_t bit = value & (LineNumberSet::kPageSize - 1);
  // Nothing waits for the word: it is often not in the cache.
  bits[bit >> 6] |= uint64_t{1} << (bit & 63);
}

}  // namespace morv
