// The marks of the second pass's open blocks, innermost last.
#pragma once

#include <array>
#include <cstddef>

#include "base/run_options.h"

namespace morv {

/// Marks that BlockStack holds: the indentation is one step deeper at most.
constexpr size_t kMaxBlockMarks = kIndentSteps - 1;

/// A stack of at most kMaxBlockMarks characters, which the caller keeps to.
class BlockMarks {
 public:
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  char back() const { return marks_[size_]; }
  char& back() { return marks_[size_]; }
  /// The innermost mark, or NUL when there is none: without a test.
  char top() const { return marks_[size_]; }
  void push_back(char mark) { marks_[++size_] = mark; }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }

 private:
  // The marks from marks_[1] on: marks_[0] stays NUL, for top.
  std::array<char, kMaxBlockMarks + 1> marks_{};
  size_t size_ = 0;
};

}  // namespace morv
