// The unscanned rest of a source line. Scanning takes characters off its
// front one at a time, so the front is a position, not a copy; the line
// itself stays where the reader put it.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace morv {

class ScanLine {
 public:
  ScanLine() = default;
  ScanLine(const ScanLine&) = delete;
  ScanLine& operator=(const ScanLine&) = delete;

  bool empty() const { return pos_ == end_; }
  size_t size() const { return end_ - pos_; }
  char front() const { return base_[pos_]; }
  char back() const { return base_[end_ - 1]; }
  /// The character `i` places after the front; the caller checks the size.
  char operator[](size_t i) const { return base_[pos_ + i]; }
  std::string_view view() const { return std::string_view(base_ + pos_, size()); }
  /// Where the front stands in the text that Attach gave: for a line as the
  /// reader read it, the front's byte column less one.
  size_t Offset() const { return pos_; }

  void clear() {
    base_ = empty_;
    pos_ = end_ = 0;
  }
  void pop_back() { --end_; }
  void push_back(char c) {
    Own();
    own_.push_back(c);
    Attach(own_.data(), 0, own_.size());
  }
  void RemoveFront(size_t n) { pos_ += n < size() ? n : size(); }
  /// Makes `front`, which lies between the front and the end, the front.
  void SetFront(const char* front) { pos_ = static_cast<size_t>(front - base_); }
  /// Puts `s` in front of what is left.
  void Prepend(std::string_view s) {
    if (s.size() <= pos_) {
      pos_ -= s.size();
      std::memcpy(base_ + pos_, s.data(), s.size());
    } else {
      std::string text(s);
      text += view();
      own_ = std::move(text);
      Attach(own_.data(), 0, own_.size());
    }
  }
  /// Makes [front, end) of the writable text at `base` the line; what stands
  /// before the front may be overwritten by Prepend.
  void Attach(char* base, size_t front, size_t end) {
    base_ = base;
    pos_ = front;
    end_ = end;
  }

 private:
  /// Moves what is left into the line's own text.
  void Own() {
    std::string text(view());
    own_ = std::move(text);
    Attach(own_.data(), 0, own_.size());
  }

  char empty_[1] = {};
  char* base_ = empty_;
  size_t pos_ = 0;
  size_t end_ = 0;
  std::string own_;
};

}  // namespace morv
