// Moving text from the front of SourceLine to the end of WorkLine, and
// matching keywords there.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace morv {

struct RunState;

namespace detail {

enum : uint8_t { kBlank = 1, kSpaceOrTab = 2, kName = 4, kNameTail = 8, kDigit = 16 };

constexpr std::array<uint8_t, 256> MakeCharClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = 1; c <= 32; ++c) {
    if (c != '\r') classes[c] |= kBlank;
  }
  classes['\t'] |= kSpaceOrTab;
  classes[' '] |= kSpaceOrTab;
  for (int c : {'!', '#', '$', '%', '@', '_'}) classes[c] |= kName | kNameTail;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] |= kName | kNameTail;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] |= kName | kNameTail;
  for (int c = '0'; c <= '9'; ++c) classes[c] |= kNameTail | kDigit;
  return classes;
}

inline constexpr std::array<uint8_t, 256> kCharClasses = MakeCharClasses();

inline bool Is(char c, uint8_t cls) { return kCharClasses[static_cast<unsigned char>(c)] & cls; }

}  // namespace detail

/// Codes 1-12 and 14-32: the blanks moved before a keyword test.
inline bool IsBlankChar(char c) { return detail::Is(c, detail::kBlank); }
/// Tab and space: the blanks moved after a matched keyword.
inline bool IsSpaceOrTab(char c) { return detail::Is(c, detail::kSpaceOrTab); }
/// The first character of a name, and of a keyword that needs a word boundary.
inline bool IsNameChar(char c) { return detail::Is(c, detail::kName); }
/// Further characters of a name.
inline bool IsNameTailChar(char c) { return detail::Is(c, detail::kNameTail); }
inline bool IsDigit(char c) { return detail::Is(c, detail::kDigit); }

/// Appends `text` to WorkLine.
void AppendText(RunState& run, std::string_view text);

/// Moves the first `count` characters of SourceLine to WorkLine; the
/// end-of-line marker vanishes when it is moved. Ends the run when SourceLine
/// is empty.
void MoveChars(RunState& run, size_t count);
void MoveChar(RunState& run);

/// Moves the blanks at the front of SourceLine, as every keyword test does first.
void MoveBlanks(RunState& run);

/// Tests whether `keyword` (upper case) stands at the front of SourceLine and,
/// if so, moves it and the spaces and tabs after it. Sets KeywordStart and
/// moves the blanks before the keyword either way; a match counts one token.
bool MatchKeyword(RunState& run, std::string_view keyword);

}  // namespace morv
