#include "base/line_number_set.h"

#include <cstring>

#include "base/failure.h"
#include "base/run_state.h"

namespace morv {

namespace {

uint32_t Load32(const char* p) {
  uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

/// Whether the four characters of `word` are all digits: each has 3 in its
/// high half, and still has after six is added.
bool AllDigits(uint32_t word) {
  return ((word & 0xF0F0F0F0u) | (((word + 0x06060606u) & 0xF0F0F0F0u) >> 4)) == 0x33333333u;
}

}  // namespace

bool LineNumberSet::ReadPlainValue(std::string_view number, uint32_t* value) {
  size_t n = number.size();
  if (n < 4) return PlainValue(number, value);
  if (n > kPlainDigits || number[0] == '0') return false;
  // Four to eight digits: the first four and the last four, which overlap,
  // make one word with the first digit at its n-th byte from the top and
  // zeros before it; pairs, fours and the eight are then summed at once.
  const char* p = number.data();
  uint32_t front = Load32(p), back = Load32(p + n - 4);
  if (!AllDigits(front) || !AllDigits(back)) return false;
  uint64_t word = uint64_t{front} << (8 * (8 - n)) | uint64_t{back} << 32;
  word = ((word & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
  word = ((word & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
  *value = static_cast<uint32_t>(((word & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32);
  return true;
}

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
  if (!LineNumberSet::ReadPlainValue(number, &value)) {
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
