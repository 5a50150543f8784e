// A growing array in large blocks, for the records that a pass keeps per
// source line or per jump.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace morv {

/// A growing array in large blocks: nothing is copied as it grows, and the
/// blocks stay apart from the small nodes of the name lists, which the
/// passes look up all the time.
template <typename T>
class BlockArray {
 public:
  size_t size() const { return size_; }
  void clear() {
    blocks_.clear();
    size_ = 0;
  }
  void push_back(const T& item) {
    if (size_ == blocks_.size() * kBlock)
      blocks_.push_back(std::make_unique_for_overwrite<T[]>(kBlock));
    blocks_[size_ / kBlock][size_ % kBlock] = item;
    ++size_;
  }
  T& operator[](size_t i) { return blocks_[i / kBlock][i % kBlock]; }
  const T& operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }

  /// Calls `f` on each item in order, a block at a time.
  template <typename F>
  void ForEach(F f) const {
    for (size_t at = 0; at < size_; at += kBlock) {
      const T* item = blocks_[at / kBlock].get();
      const T* end = item + (size_ - at < kBlock ? size_ - at : kBlock);
      for (; item != end; ++item) f(*item);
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
  std::vector<std::unique_ptr<T[]>> blocks_;
  size_t size_ = 0;
};

}  // namespace morv
