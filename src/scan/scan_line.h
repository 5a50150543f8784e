// The unscanned rest of a source line. Scanning takes characters off its
// front one at a time, so the front is a position, not a copy.
#pragma once

#include <string>
#include <string_view>

namespace morv {

class ScanLine {
 public:
  bool empty() const { return pos_ == text_.size(); }
  size_t size() const { return text_.size() - pos_; }
  char front() const { return text_[pos_]; }
  char back() const { return text_.back(); }
  /// The character `i` places after the front; the caller checks the size.
  char operator[](size_t i) const { return text_[pos_ + i]; }
  std::string_view view() const { return std::string_view(text_.data() + pos_, size()); }

  void clear() {
    text_.clear();
    pos_ = 0;
  }
  void pop_back() { text_.pop_back(); }
  void push_back(char c) { text_.push_back(c); }
  void RemoveFront(size_t n) { pos_ += n < size() ? n : size(); }
  /// Puts `s` in front of what is left.
  void Prepend(std::string_view s) {
    if (s.size() <= pos_) {
      pos_ -= s.size();
      text_.replace(pos_, s.size(), s);
    } else {
      text_ = std::string(s) + text_.substr(pos_);
      pos_ = 0;
    }
  }
  /// The whole buffer, for the line reader to fill; the front goes back to its start.
  std::string& Refill() {
    pos_ = 0;
    return text_;
  }
  /// Skips `n` characters the reader has already consumed.
  void Skip(size_t n) { pos_ += n; }

 private:
  std::string text_;
  size_t pos_ = 0;
};

}  // namespace morv
