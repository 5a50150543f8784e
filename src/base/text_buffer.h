// The text a statement is assembled in. Scanning appends to it a few
// characters at a time, so its operations are inline.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace morv {

/// Copies `n` characters to `put`. Most moves are a character or a short
/// word: two overlapping copies of a fixed size, and no call, for those. The
/// shortest come first, since a line's last tokens and most added texts
/// are shorter than eight.
inline void CopyText(char* put, const char* s, size_t n) {
  if (n <= 8) {
    if (n >= 4) {
      std::memcpy(put, s, 4);
      std::memcpy(put + n - 4, s + n - 4, 4);
    } else if (n >= 2) {
      std::memcpy(put, s, 2);
      std::memcpy(put + n - 2, s + n - 2, 2);
    } else if (n == 1) {
      *put = *s;
    }
  } else if (n <= 16) {
    std::memcpy(put, s, 8);
    std::memcpy(put + n - 8, s + n - 8, 8);
  } else {
    std::memcpy(put, s, n);
  }
}

/// A block of bytes that are not set when it is made or grows: its owner
/// writes every byte before it reads it (a read buffer, a write buffer), so
/// a run pays nothing for bytes it never uses.
class ByteBuffer {
 public:
  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  char operator[](size_t i) const { return bytes_[i]; }
  /// Makes it `n` bytes, of which the first `keep` (no more than it holds)
  /// are kept; a block of that size already is kept whole.
  void resize(size_t n, size_t keep = 0) {
    if (n == size_) return;
    std::unique_ptr<char[]> bytes(new char[n]);
    size_t kept = std::min(keep, std::min(n, size_));
    if (kept > 0) std::memcpy(bytes.get(), bytes_.get(), kept);
    bytes_ = std::move(bytes);
    size_ = n;
  }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
};

class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(std::string_view s) { append(s); }
  TextBuffer(const TextBuffer& other) { append(other.view()); }
  TextBuffer& operator=(const TextBuffer& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  TextBuffer& operator=(std::string_view s) {
    assign(s);
    return *this;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* data() const { return text_.get(); }
  /// For a writer that puts many characters after one `reserve`: it writes
  /// past the end, within the room reserved, and then calls `set_size`.
  char* data() { return text_.get(); }
  void reserve(size_t n) { Reserve(n); }
  void set_size(size_t n) { size_ = n; }
  char operator[](size_t i) const { return text_[i]; }
  char& operator[](size_t i) { return text_[i]; }
  char back() const { return text_[size_ - 1]; }
  char& back() { return text_[size_ - 1]; }
  std::string_view view() const { return std::string_view(text_.get(), size_); }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }

  void clear() { size_ = 0; }
  void pop_back() { --size_; }
  void push_back(char c) {
    Reserve(size_ + 1);
    text_[size_++] = c;
  }
  void append(const char* s, size_t n) {
    if (size_ + n > capacity_) {
      Grow(size_ + n, s, n);
      return;
    }
    CopyText(text_.get() + size_, s, n);
    size_ += n;
  }
  void append(std::string_view s) { append(s.data(), s.size()); }
  void append(size_t n, char c) {
    Reserve(size_ + n);
    std::memset(text_.get() + size_, c, n);
    size_ += n;
  }
  TextBuffer& operator+=(std::string_view s) {
    append(s);
    return *this;
  }
  TextBuffer& operator+=(char c) {
    push_back(c);
    return *this;
  }
  void assign(std::string_view s) {
    clear();
    append(s);
  }
  /// Cuts to `n` characters, or pads with `fill` up to `n`.
  void resize(size_t n, char fill = '\0') {
    if (n > size_) append(n - size_, fill);
    size_ = n;
  }
  void insert(size_t at, std::string_view s) {
    // Most inserts put a short text in front of an empty suffix.
    if (at == size_) {
      append(s);
      return;
    }
    Reserve(size_ + s.size());
    char* p = text_.get();
    std::memmove(p + at + s.size(), p + at, size_ - at);
    CopyText(p + at, s.data(), s.size());
    size_ += s.size();
  }

  friend bool operator==(const TextBuffer& a, std::string_view b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const TextBuffer& t) {
    return out << t.view();
  }

 private:
  void Reserve(size_t n) {
    if (n > capacity_) Grow(n, nullptr, 0);
  }
  /// Makes room for `n` characters and appends `tail`, which may lie in the
  /// old text. Out of line: a statement's text seldom outgrows its room, and
  /// every append would otherwise carry the allocation.
  [[gnu::noinline]] void Grow(size_t n, const char* tail, size_t tail_size) {
    size_t capacity = capacity_ < 64 ? 64 : capacity_;
    while (capacity < n) capacity *= 2;
    std::unique_ptr<char[]> text(new char[capacity]);
    if (size_ > 0) std::memcpy(text.get(), text_.get(), size_);
    if (tail_size > 0) std::memcpy(text.get() + size_, tail, tail_size);
    text_ = std::move(text);
    capacity_ = capacity;
    size_ += tail_size;
  }

  std::unique_ptr<char[]> text_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace morv
