#include "base/name_lists.h"

#include "base/failure.h"
#include "base/run_state.h"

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

size_t NameList::FindSlot(std::string_view text, uint64_t hash) {
  size_t mask = slots_.size() - 1;
  uint8_t tag = TagOf(hash);
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    uint8_t t = tags_[i];
    if (t == 0) return i;
    if (t != tag) continue;
    const Slot& slot = slots_[i];
    if (slot.hash == hash && nodes_[slot.newest - 1].EntryText == text) return i;
  }
}

void NameList::Grow() {
  std::vector<Slot> old = std::move(slots_);
  std::vector<uint8_t> old_tags = std::move(tags_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  tags_.assign(slots_.size(), 0);
  size_t mask = slots_.size() - 1;
  for (size_t j = 0; j < old.size(); ++j) {
    if (old_tags[j] == 0) continue;
    size_t i = old[j].hash & mask;
    while (tags_[i] != 0) i = (i + 1) & mask;
    slots_[i] = old[j];
    tags_[i] = old_tags[j];
  }
}

NameNode& NameList::Append(std::string_view text) {
  if (2 * (used_ + 1) > slots_.size()) Grow();
  NameNode& node = nodes_.emplace_back();
  node.EntryText.assign(text);
  uint64_t hash = HashText(text);
  size_t i = FindSlot(text, hash);
  Slot& slot = slots_[i];
  if (tags_[i] == 0) {
    tags_[i] = TagOf(hash);
    slot.hash = hash;
    ++used_;
  } else {
    node.OlderSame = slot.newest - 1;
  }
  slot.newest = nodes_.size();
  return node;
}

NameNode* NameList::Find(std::string_view text) {
  if (slots_.empty()) return nullptr;
  size_t at = FindSlot(text, HashText(text));
  if (tags_[at] == 0) return nullptr;
  size_t newest = slots_[at].newest - 1;
  for (size_t i = newest; i != NameNode::kNone; i = nodes_[i].OlderSame) ++nodes_[i].HitCount;
  return &nodes_[newest];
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
    run.ResultFile.WriteLine(run.Options.IndentUnit, node.EntryText);
}

void WriteStringNameList(RunState& run, const NameList& list) {
  for (const NameNode& node : list.entries()) {
    std::string_view text = node.EntryText;
    std::string line = run.Options.IndentUnit;
    line += text.substr(0, text.find('$'));
    line += "_Str";
    run.ResultFile.WriteLine(line);
  }
}

}  // namespace morv
