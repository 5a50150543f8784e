// The progress line: " ", the count of the line being read, ", L" and its
// number, overwritten in place for every source line of a pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "base/console.h"
#include "base/text_buffer.h"

namespace morv {

class ProgressLine {
 public:
  /// Shows the line on `console`; straight into `direct`, the console's
  /// buffer, when there is one (null: through the stream).
  ProgressLine(std::ostream& console, ConsoleBuffer* direct) : console_(console), direct_(direct) {}

  /// Shows the line of the `line_counter`th line, whose number is the `n`
  /// digits at `digits`; `whole` tells that sixteen characters can be read
  /// there. The count is made at a pass's first line and counted up after
  /// each line for the next: counted up just before the copy, the front would
  /// be read back while the digit stored into it is still on its way, which
  /// stalls the copy.
  void Show(int64_t line_counter, const char* digits, size_t n, bool whole) {
    if (line_counter == 1 || prefix_ == 0) Start(line_counter);
    Write(digits, n, whole);
    CountUp();
  }

  /// How many characters a short text is copied as, when it can be read and
  /// written that far.
  static constexpr size_t kWholeCopy = 16;

 private:
  /// Makes the front from `line_counter`; out of line, as every other line
  /// only counts up.
  [[gnu::noinline]] void Start(int64_t line_counter);
  /// Counts the digits up by one, for the line after the one just shown.
  void CountUp() {
    size_t i = prefix_ - 4;  // the last digit, before ", L"
    while (i >= 2 && text_[i] == '9') text_[i--] = '0';
    if (i >= 2)
      ++text_[i];
    else
      Lengthen();
  }
  /// Makes the count one digit longer: "1" in front of its zeros.
  [[gnu::noinline]] void Lengthen();
  inline void Write(const char* digits, size_t n, bool whole);

  std::ostream& console_;
  ConsoleBuffer* const direct_;
  /// "\r ", the count of the line to be shown next (counted up in place) and
  /// ", L" make its first prefix_ characters.
  TextBuffer text_;
  size_t prefix_ = 0;
};

/// Copies the `n` characters at `from` to `to`; `whole` tells that sixteen
/// characters can be read at `from` and written at `to`, which a short text
/// is then copied as.
inline void CopyShort(char* to, const char* from, size_t n, bool whole) {
  if (whole && n <= ProgressLine::kWholeCopy)
    std::memcpy(to, from, ProgressLine::kWholeCopy);
  else
    CopyText(to, from, n);
}

// Inline: every source line shows it.
inline void ProgressLine::Write(const char* digits, size_t n, bool whole) {
  if (direct_ != nullptr) {
    // With room for the copies of sixteen characters too.
    char* put = direct_->Room(prefix_ + n + 2 * kWholeCopy);
    if (put != nullptr) {
      CopyShort(put, text_.data(), prefix_, true);
      CopyShort(put + prefix_, digits, n, whole);
      direct_->Commit(prefix_ + n);
      return;
    }
  }
  text_.reserve(prefix_ + n + kWholeCopy);
  CopyShort(text_.data() + prefix_, digits, n, whole);
  text_.set_size(prefix_ + n);
  console_.rdbuf()->sputn(text_.data(), static_cast<std::streamsize>(text_.size()));
}

}  // namespace morv
