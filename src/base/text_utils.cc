#include "base/text_utils.h"

#include <charconv>

namespace morv {

void UpperCase(std::string& s) {
  for (char& c : s) c = UpperChar(c);
}

void TrimBlanks(std::string& s) {
  size_t end = s.find_last_not_of(' ');
  if (end == std::string::npos) {
    s.clear();
    return;
  }
  s.resize(end + 1);
  s.erase(0, s.find_first_not_of(' '));
}

std::string Blanks(int n) {
  return n <= 0 ? std::string() : std::string(static_cast<size_t>(n), ' ');
}

void FitToWidth(std::string& s, size_t n) { s.resize(n, ' '); }

std::string Decimal(long long n) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  return std::string(digits, end);
}

}  // namespace morv
