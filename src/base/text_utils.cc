/*
 * Trims, pads and formats short texts; the in-place trim takes its bounds from the view-returning
 * one.
 */
#include "base/text_utils.h"

#include <charconv>

namespace morv {

void UpperCase(std::string& s) {
  for (char& c : s) c = UpperChar(c);
}

void TrimBlanks(std::string& s) {
  std::string_view kept = TrimmedBlanks(s);
  auto start = static_cast<size_t>(kept.data() - s.data());
  // For "  ab ", `start` is 2: cut to 4 characters, then drop 2.
  s.resize(start + kept.size());
  s.erase(0, start);
}

std::string_view TrimmedBlanks(std::string_view s) {
  size_t end = s.find_last_not_of(' ');
  // All spaces: an empty view at the end of `s`, so TrimBlanks can still subtract pointers.
  if (end == std::string_view::npos) return s.substr(s.size());
  size_t start = s.find_first_not_of(' ');
  return s.substr(start, end + 1 - start);
}

std::string Blanks(int n) {
  return n <= 0 ? std::string() : std::string(static_cast<size_t>(n), ' ');
}

void FitToWidth(std::string& s, size_t n) { s.resize(n, ' '); }

std::string Decimal(long long n) {
  // The longest 64-bit value takes 20 characters, sign included.
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  return std::string(digits, end);
}

}  // namespace morv
