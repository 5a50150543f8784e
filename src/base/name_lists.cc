#include "base/name_lists.h"

#include <cstring>

#include "base/failure.h"
#include "base/files.h"
#include "base/run_io.h"

namespace morv {

namespace {

uint32_t Load32(const char* p) {
  uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

uint64_t Load64(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

/// The bytes of a text of at most eight, packed in a word: two texts of the
/// same size give the same word only when they are equal.
uint64_t ShortWord(const char* p, size_t n) {
  if (n == 8) return Load64(p);
  if (n >= 4) return Load32(p) | uint64_t{Load32(p + n - 4)} << 32;
  if (n == 0) return 0;
  auto byte = [p](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])}; };
  return byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
}

uint64_t MixWord(uint64_t hash, uint64_t word) {
  hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
  return hash ^ (hash >> 29);
}

/// The words of a text of more than eight, folded into one.
uint64_t LongWord(std::string_view text) {
  const char* p = text.data();
  size_t n = text.size();
  uint64_t hash = 0;
  for (; n > 8; p += 8, n -= 8) hash = MixWord(hash, Load64(p));
  return MixWord(hash, ShortWord(p, n));
}

/// A text's words, folded: names and line numbers are short, so most take
/// one word.
uint64_t TextWord(std::string_view text) {
  size_t n = text.size();
  return n <= 8 ? ShortWord(text.data(), n) : LongWord(text);
}

/// The hash of a text of `size` characters whose TextWord is `word`; every
/// bit is spread over the low ones, which pick the place.
uint64_t HashWord(size_t size, uint64_t word) {
  uint64_t hash = MixWord(size, word) * 0xff51afd7ed558ccdull;
  return hash ^ (hash >> 32);
}

/// Whether `entry`, whose hash is that of `text`, equals `text`. Every step
/// of HashWord can be undone, so for texts of at most eight the hash stands
/// for the size and the word together: with the same size, the same word.
bool SameText(std::string_view entry, std::string_view text) {
  size_t n = text.size();
  if (entry.size() != n) return false;
  return n <= 8 || std::memcmp(entry.data(), text.data(), n) == 0;
}

}  // namespace

// Inline: an assigned name is looked up at every assignment.
inline size_t NameList::FindPlace(std::string_view text, uint64_t* hash) const {
  uint64_t word = TextWord(text);
  *hash = HashWord(text.size(), word);
  size_t mask = slots_.size() - 1;
  for (size_t i = *hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.newest == nullptr) return i;
    if (slot.hash == *hash && SameText(slot.newest->EntryText, text)) return i;
  }
}

void NameList::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.newest == nullptr) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].newest != nullptr) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

NameNode& NameList::AppendAt(Slot& slot, std::string_view text) {
  NameNode& node = nodes_.emplace_back();
  node.EntryText.assign(text);
  if (slot.newest == nullptr) ++used_;
  node.OlderSame = slot.newest;
  slot.newest = &node;
  return node;
}

NameNode& NameList::Append(std::string_view text) {
  Reserve();
  return AppendAt(FindSlot(text), text);
}

const NameNode* NameList::Find(std::string_view text) const {
  if (slots_.empty()) return nullptr;
  uint64_t hash;
  return slots_[FindPlace(text, &hash)].newest;
}

bool AllocateBlock(RunIO& io, size_t size) {
  if (size > io.NodeMemoryLimit - io.NodeMemoryUsed) {
    io.LastError = kErrorInsufficientMemory;
    return false;
  }
  io.NodeMemoryUsed += size;
  io.LastError = 0;
  return true;
}

namespace {

/// Charges the memory of a node for `text`; ends the run when there is none.
void ChargeNode(RunIO& io, std::string_view text) {
  AllocateBlock(io, sizeof(NameNode) + text.size());
  CheckAllocation(io);
}

}  // namespace

void AddName(RunIO& io, std::string_view text, NameList& list) {
  ChargeNode(io, text);
  list.Append(text);
}

void RecordName(RunIO& io, std::string_view text, NameList& list) {
  list.Reserve();
  NameList::Slot& slot = list.FindSlot(text);
  if (slot.newest != nullptr) return;
  ChargeNode(io, text);
  list.AppendAt(slot, text);
}

void WriteNameList(ResultFile& out, std::string_view indent, const NameList& list) {
  for (const NameNode& node : list.entries()) out.WriteLine(indent, node.EntryText);
}

}  // namespace morv
