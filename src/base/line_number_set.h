// The referenced line numbers. Most are plain decimal numbers, which a bitmap
// holds in a bit each; the texts that no plain number stands for (leading
// zeros, very long numbers, the empty text of a GOTO without digits) go to a
// name list. A look-up compares texts exactly, as labels do.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "base/name_lists.h"

namespace morv {

struct RunIO;

/// The value of a plain line number: one to `max_digits` digits (at most
/// nineteen), the first not a zero unless it is the only one; such a number
/// is the one text that its value stands for.
constexpr bool PlainNumberValue(std::string_view number, size_t max_digits, uint64_t* value) {
  size_t n = number.size();
  if (n == 0 || n > max_digits || (number[0] == '0' && n > 1)) return false;
  uint64_t v = 0;
  for (char c : number) {
    auto digit = static_cast<uint64_t>(c - '0');
    if (digit > 9) return false;
    v = v * 10 + digit;
  }
  *value = v;
  return true;
}

class LineNumberSet {
 public:
  bool Contains(std::string_view number) const {
    uint32_t value;
    if (!PlainValue(number, &value)) return others_.Find(number) != nullptr;
    size_t page = value >> kPageBits;
    if (page >= pages_.size() || !pages_[page]) return false;
    uint32_t bit = value & (kPageSize - 1);
    return (pages_[page][bit >> 6] >> (bit & 63)) & 1;
  }
  /// Counted when asked, not at every reference: the pass only sets bits.
  size_t size() const;
  bool empty() const { return size() == 0; }
  void clear();

  /// Adds `number`; ends the run with "Insufficient memory" when the room for
  /// it cannot be allocated.
  friend void AddLineNumber(RunIO& io, std::string_view number, LineNumberSet& set);
  void AddPlainLineNumber(RunIO& io, uint32_t value, LineNumberSet& set);
  /// The same for a plain number, by the value that PlainValue gave.
  friend void AddPlainLineNumber(RunIO& io, uint32_t value, LineNumberSet& set);

  static constexpr size_t kPlainDigits = 8;

  /// The value of a plain number of up to eight digits: a bit holds it.
  static bool PlainValue(std::string_view number, uint32_t* value) {
    if constexpr (std::endian::native == std::endian::little) {
      if (number.size() >= 4 && number.size() <= 8) return FourToEightDigitsValue(number, value);
    }
    uint64_t v;
    if (!PlainNumberValue(number, kPlainDigits, &v)) return false;
    *value = static_cast<uint32_t>(v);
    return true;
  }

 private:
  /// PlainValue for a text of four to eight characters, which most line
  /// numbers are: the text as one word of eight, its first character in the
  /// low byte, moved up so that its last character stands in the top byte
  /// and the bytes below it are "0"s, from two loads of four.
  static bool FourToEightDigitsValue(std::string_view number, uint32_t* value) {
    constexpr uint64_t kZeros = 0x3030303030303030ull, kHighNibbles = 0xF0F0F0F0F0F0F0F0ull;
    size_t n = number.size();
    if (number[0] == '0') return false;
    uint32_t head, tail;
    std::memcpy(&head, number.data(), 4);
    std::memcpy(&tail, number.data() + n - 4, 4);
    unsigned pad = static_cast<unsigned>(8 * (8 - n));  // below 64
    uint64_t word =
        (uint64_t{tail} << 32) | (uint64_t{head} << pad) | (kZeros & ((uint64_t{1} << pad) - 1));
    // Every byte 0x30 to 0x39: adding 6 keeps it below 0x40.
    if ((word & kHighNibbles) != kZeros) return false;
    if (((word + 0x0606060606060606ull) & kHighNibbles) != kZeros) return false;
    word -= kZeros;
    // Digits to pairs, pairs to fours, fours to the number, each in place.
    word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFull;
    word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFull;
    *value = static_cast<uint32_t>(word * 10000 + (word >> 32));
    return true;
  }

  static constexpr unsigned kPageBits = 15;
  static constexpr uint32_t kPageSize = 1u << kPageBits;

  /// The bits of `page`, allocated when it has none yet.
  uint64_t* NewPage(RunIO& io, size_t page);

  std::vector<std::unique_ptr<uint64_t[]>> pages_;
  NameList others_;
};

void AddLineNumber(RunIO& io, std::string_view number, LineNumberSet& set);
void AddPlainLineNumber(RunIO& io, uint32_t value, LineNumberSet& set);

}  // namespace morv
