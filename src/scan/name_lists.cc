/*
 * Keeps names in the order they were added, duplicates included, with a hash table over them for
 * lookup. AddName charges the run's node memory before Append stores the name. Each used slot
 * stands for one distinct text and leads to its newest entry, from which OlderSame links to the
 * earlier ones.
 */
#include "scan/name_lists.h"

#include "driver/failure.h"
#include "driver/run_state.h"

namespace morv {

namespace {

uint64_t HashText(std::string_view text) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ull;
  // Spread every bit over the low ones, which pick the slot.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  return hash;
}

}  // namespace

// Probes linearly from the hash's low bits. The mask needs a power-of-two slot count, and a search
// for an absent text ends only because Append keeps half the slots free.
NameList::Slot* NameList::FindSlot(std::string_view text, uint64_t hash) {
  size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.newest == 0) return &slot;
    if (slot.hash == hash && nodes_[slot.newest - 1].EntryText == text) return &slot;
  }
}

void NameList::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.newest == 0) continue;
    // The old slots hold distinct texts, so the first free place will do.
    size_t i = slot.hash & mask;
    while (slots_[i].newest != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

NameNode& NameList::Append(std::string_view text) {
  // Growing must come before FindSlot, whose pointer it would invalidate; with 32 texts in 64
  // slots, the next call doubles them.
  if (2 * (used_ + 1) > slots_.size()) Grow();
  NameNode& node = nodes_.emplace_back();
  node.EntryText.assign(text);
  uint64_t hash = HashText(text);
  Slot* slot = FindSlot(text, hash);
  if (slot->newest == 0) {
    slot->hash = hash;
    ++used_;
  } else {
    node.OlderSame = slot->newest - 1;
  }
  // The index plus one, as 0 marks a free slot.
  slot->newest = nodes_.size();
  return node;
}

NameNode* NameList::Find(std::string_view text) {
  if (slots_.empty()) return nullptr;
  Slot* slot = FindSlot(text, HashText(text));
  if (slot->newest == 0) return nullptr;
  // A hit counts for every entry with this text, not just the newest.
  for (size_t i = slot->newest - 1; i != NameNode::kNone; i = nodes_[i].OlderSame)
    ++nodes_[i].HitCount;
  return &nodes_[slot->newest - 1];
}

bool AllocateBlock(RunState& run, size_t size) {
  if (size > run.NodeMemoryLimit - run.NodeMemoryUsed) {
    run.LastError = kErrorInsufficientMemory;
    return false;
  }
  run.NodeMemoryUsed += size;
  run.LastError = 0;
  return true;
}

void AddName(RunState& run, std::string_view text, NameList& list) {
  AllocateBlock(run, sizeof(NameNode) + text.size());
  CheckAllocation(run);
  list.Append(text);
}

NameNode* FindName(std::string_view text, NameList& list) { return list.Find(text); }

void WriteNameList(RunState& run, const NameList& list) {
  for (const NameNode& node : list.entries())
    run.ResultFile.WriteLine(run.IndentUnit, node.EntryText);
}

void WriteStringNameList(RunState& run, const NameList& list) {
  for (const NameNode& node : list.entries()) {
    std::string_view text = node.EntryText;
    std::string line = run.IndentUnit;
    // "A$" gives "A_Str"; without a "$" the whole text stays.
    line += text.substr(0, text.find('$'));
    line += "_Str";
    run.ResultFile.WriteLine(line);
  }
}

}  // namespace morv
