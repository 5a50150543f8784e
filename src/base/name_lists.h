// The lists that the first pass fills: DIM lists, assigned variables and
// strings (and the referenced line numbers that are no plain numbers). Entries keep the order in
// which they were first recorded; an index beside each list makes a look-up cost the same whatever
// the list's length.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace morv {

struct RunState;

/// One entry of a list.
struct NameNode {
  int64_t HitCount = 0;
  uint8_t NodeFlag = 0;
  std::string EntryText;
  /// The next older node with the same text, or kNone.
  size_t OlderSame = kNone;

  static constexpr size_t kNone = static_cast<size_t>(-1);
};

class NameList {
 public:
  bool empty() const { return nodes_.empty(); }
  size_t size() const { return nodes_.size(); }
  void clear() {
    nodes_.clear();
    slots_.clear();
    tags_.clear();
    used_ = 0;
  }
  /// Makes `text` the newest entry; duplicates are kept.
  NameNode& Append(std::string_view text);
  /// The newest entry equal to `text`, or nullptr; every equal entry counts a hit.
  NameNode* Find(std::string_view text);
  /// The entries, oldest first.
  const std::deque<NameNode>& entries() const { return nodes_; }

 private:
  /// One place of the index: a text's hash and its newest node, plus one.
  struct Slot {
    uint64_t hash = 0;
    size_t newest = 0;  // 0: free
  };
  /// The place of `text`, or the free place where it would go.
  size_t FindSlot(std::string_view text, uint64_t hash);
  void Grow();
  /// A byte of the hash for each place, 0 when free: a look-up that fails
  /// reads only these, which stay in the cache.
  static uint8_t TagOf(uint64_t hash) { return static_cast<uint8_t>(hash >> 56) | 0x80; }

  std::deque<NameNode> nodes_;
  std::vector<Slot> slots_;  // open addressing; a power of two, at most half full
  std::vector<uint8_t> tags_;
  size_t used_ = 0;
};

/// Takes `size` bytes from the allowance for name-list nodes; sets LastError
/// to 0, or to 8 when the allowance is used up.
bool AllocateBlock(RunState& run, size_t size);

/// Makes a node for `text` as the newest entry of `list`; ends the run with
/// "Insufficient memory" when it cannot be allocated.
void AddName(RunState& run, std::string_view text, NameList& list);

/// The newest entry of `list` equal to `text`, or nullptr.
NameNode* FindName(std::string_view text, NameList& list);

/// Writes the list to the result file, IndentUnit and an entry a line, oldest first.
void WriteNameList(RunState& run, const NameList& list);

/// The same, each entry cut before its first "$" and followed by "_Str".
void WriteStringNameList(RunState& run, const NameList& list);

}  // namespace morv
