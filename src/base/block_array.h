// A growing array in large blocks, for the records that a pass keeps per
// source line or per jump.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace morv {

/// A growing array in large blocks: nothing is copied as it grows, and the
/// blocks stay apart from the small nodes of the name lists, which the
/// passes look up all the time.
template <typename T>
class BlockArray {
 public:
  BlockArray() = default;
  BlockArray(BlockArray&& other) noexcept { *this = std::move(other); }
  BlockArray& operator=(BlockArray&& other) noexcept {
    blocks_ = std::move(other.blocks_);
    size_ = std::exchange(other.size_, 0);
    next_ = std::exchange(other.next_, nullptr);
    block_end_ = std::exchange(other.block_end_, nullptr);
    return *this;
  }

  size_t size() const { return size_; }
  void clear() {
    blocks_.clear();
    size_ = 0;
    next_ = block_end_ = nullptr;
  }
  void push_back(const T& item) {
    if (next_ == block_end_) NewBlock();
    *next_++ = item;
    ++size_;
  }
  T& operator[](size_t i) { return blocks_[i / kBlock][i % kBlock]; }
  const T& operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }

  /// Calls `f` on each item from the one at `from` on, in order, a block at
  /// a time.
  template <typename F>
  void ForEach(F f, size_t from = 0) const {
    for (size_t at = from; at < size_;) {
      const T* block = blocks_[at / kBlock].get();
      size_t block_start = at / kBlock * kBlock;
      size_t stop = size_ - block_start < kBlock ? size_ : block_start + kBlock;
      for (const T* item = block + (at - block_start); item != block + (stop - block_start); ++item)
        f(*item);
      at = stop;
    }
  }

  /// Reads the items in order.
  class ConstIterator {
   public:
    ConstIterator(const BlockArray& array, size_t at) : array_(&array), at_(at) {}
    const T& operator*() const { return (*array_)[at_]; }
    ConstIterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const ConstIterator& other) const { return at_ != other.at_; }

   private:
    const BlockArray* array_;
    size_t at_;
  };
  ConstIterator begin() const { return {*this, 0}; }
  ConstIterator end() const { return {*this, size_}; }

 private:
  static constexpr size_t kBlock = size_t{1} << 16;

  void NewBlock() {
    // Left uninitialised, as make_unique_for_overwrite would (which not
    // every C++ runtime that builds MORV has).
    blocks_.push_back(std::unique_ptr<T[]>(new T[kBlock]));
    next_ = blocks_.back().get();
    block_end_ = next_ + kBlock;
  }

  std::vector<std::unique_ptr<T[]>> blocks_;
  size_t size_ = 0;
  /// Where the next item goes, and the end of the last block.
  T* next_ = nullptr;
  T* block_end_ = nullptr;
};

}  // namespace morv
