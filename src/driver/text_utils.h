// Small operations on the program's texts. The blank is the space alone,
// except for IsBlank, which also takes tabs and NULs.
#pragma once

#include <string>
#include <string_view>

namespace morv {

/// The letters a-z as capitals; every other byte unchanged.
constexpr char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

/// Turns a-z into A-Z, in place.
void UpperCase(std::string& s);

/// Removes the spaces at both ends, in place; tabs stay.
void TrimBlanks(std::string& s);

/// A text of `n` spaces; empty for 0 or less.
std::string Blanks(int n);

/// Pads with spaces or cuts so that `s` has exactly `n` characters.
void FitToWidth(std::string& s, size_t n);

/// True when every character is a space, a tab or a NUL (the empty text too).
bool IsBlank(std::string_view s);

/// `n` in decimal, with a minus sign when negative.
std::string Decimal(long long n);

}  // namespace morv
