// Small operations on the program's texts. The blank is the space alone,
// except for IsBlank, which also takes tabs and NULs.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace morv {

/// The letters a-z as capitals; every other byte unchanged.
constexpr char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

/// Turns a-z into A-Z, in place.
void UpperCase(std::string& s);

/// Removes the spaces at both ends, in place; tabs stay.
void TrimBlanks(std::string& s);

/// The part of `s` without the spaces at both ends; tabs stay.
std::string_view TrimmedBlanks(std::string_view s);

/// A text of `n` spaces; empty for 0 or less.
std::string Blanks(int n);

/// Pads with spaces or cuts so that `s` has exactly `n` characters.
void FitToWidth(std::string& s, size_t n);

/// True when every character is a space, a tab or a NUL (the empty text too).
inline bool IsBlank(std::string_view s) {
  // From the end: a statement's indentation comes first, its text last.
  size_t n = s.size();
  if (n > 0 && s[n - 1] != ' ' && s[n - 1] != '\t' && s[n - 1] != '\0') return false;
  // Indentation is runs of eight blanks or of tabs.
  constexpr uint64_t kSpaces = 0x2020202020202020ull, kTabs = 0x0909090909090909ull;
  while (n >= 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + n - 8, 8);
    if (word != kSpaces && word != kTabs) break;
    n -= 8;
  }
  for (; n > 0; --n) {
    char c = s[n - 1];
    if (c != ' ' && c != '\t' && c != '\0') return false;
  }
  return true;
}

/// `n` in decimal, with a minus sign when negative.
std::string Decimal(long long n);

}  // namespace morv
