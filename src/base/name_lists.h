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

struct RunIO;

/// One entry of a list.
struct NameNode {
  std::string EntryText;
  /// The next older node with the same text, or nullptr.
  NameNode* OlderSame = nullptr;
};

class NameList {
 public:
  NameList() = default;
  // The index points into the nodes, which a move keeps where they are.
  NameList(NameList&&) = default;
  NameList& operator=(NameList&&) = default;
  NameList(const NameList&) = delete;
  NameList& operator=(const NameList&) = delete;

  bool empty() const { return nodes_.empty(); }
  size_t size() const { return nodes_.size(); }
  void clear() {
    nodes_.clear();
    slots_.clear();
    used_ = 0;
  }
  /// Makes `text` the newest entry; duplicates are kept.
  NameNode& Append(std::string_view text);
  /// The newest entry equal to `text`, or nullptr.
  const NameNode* Find(std::string_view text) const;
  /// The entries, oldest first.
  const std::deque<NameNode>& entries() const { return nodes_; }

  friend void RecordName(RunIO& io, std::string_view text, NameList& list);

 private:
  /// One place of the index: a text's hash and its newest node.
  struct Slot {
    uint64_t hash = 0;
    NameNode* newest = nullptr;  // nullptr: free
  };
  /// The index of the place of `text`, or of the free place where it would
  /// go, and the text's hash in `hash`. The index must have places.
  size_t FindPlace(std::string_view text, uint64_t* hash) const;
  /// The place of `text`, or the free place where it would go, its hash
  /// already set.
  Slot& FindSlot(std::string_view text) {
    uint64_t hash;
    Slot& slot = slots_[FindPlace(text, &hash)];
    slot.hash = hash;
    return slot;
  }
  /// Makes room for one more text, so that a place found stays valid.
  void Reserve() {
    if (2 * (used_ + 1) > slots_.size()) Grow();
  }
  void Grow();
  /// Makes `text` the newest entry, at `slot`, its place.
  NameNode& AppendAt(Slot& slot, std::string_view text);

  std::deque<NameNode> nodes_;
  std::vector<Slot> slots_;  // open addressing; a power of two, at most half full
  size_t used_ = 0;
};

/// Takes `size` bytes from the allowance for name-list nodes; sets LastError
/// to 0, or to 8 when the allowance is used up.
bool AllocateBlock(RunIO& io, size_t size);

/// Makes a node for `text` as the newest entry of `list`; ends the run with
/// "Insufficient memory" when it cannot be allocated.
void AddName(RunIO& io, std::string_view text, NameList& list);

/// AddName unless `list` holds `text` already: `text` is in `list` once.
/// The text is hashed and looked up once.
void RecordName(RunIO& io, std::string_view text, NameList& list);

class ResultFile;

/// Writes the list to `out`, `indent` and an entry a line, oldest first.
void WriteNameList(ResultFile& out, std::string_view indent, const NameList& list);

}  // namespace morv
