#include "scan/name_lists.h"

#include "driver/failure.h"
#include "driver/run_state.h"

namespace morv {

NameNode& NameList::Append(std::string_view text) {
  NameNode& node = nodes_.emplace_back();
  node.EntryText.assign(text);
  size_t index = nodes_.size() - 1;
  auto [slot, inserted] = newest_.try_emplace(node.EntryText, index);
  if (!inserted) {
    node.OlderSame = slot->second;
    slot->second = index;
  }
  return node;
}

NameNode* NameList::Find(std::string_view text) {
  auto slot = newest_.find(text);
  if (slot == newest_.end()) return nullptr;
  for (size_t i = slot->second; i != NameNode::kNone; i = nodes_[i].OlderSame) ++nodes_[i].HitCount;
  return &nodes_[slot->second];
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
    line += text.substr(0, text.find('$'));
    line += "_Str";
    run.ResultFile.WriteLine(line);
  }
}

}  // namespace morv
