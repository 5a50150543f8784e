// Moving text from the front of SourceLine to the end of WorkLine, and
// matching keywords there.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "driver/run_state.h"
#include "driver/text_utils.h"

namespace morv {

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

/// How many characters of `source`, from position `from` on, satisfy `is`.
template <typename Predicate>
size_t RunLength(std::string_view source, size_t from, Predicate is) {
  size_t n = from;
  while (n < source.size() && is(source[n])) ++n;
  return n - from;
}

/// Appends `text` to WorkLine.
inline void AppendText(RunState& run, std::string_view text) { run.WorkLine.append(text); }

/// Ends the run: MoveChars found SourceLine empty.
[[noreturn]] void AbortOnEmptySource(RunState& run);

/// Moves the first `count` characters of SourceLine to WorkLine; the
/// end-of-line marker vanishes when it is moved. Ends the run when SourceLine
/// is empty.
inline void MoveChars(RunState& run, size_t count) {
  ScanLine& source = run.SourceLine;
  if (source.empty()) AbortOnEmptySource(run);
  size_t n = count < source.size() ? count : source.size();
  run.WorkLine.append(source.view().data(), n);
  source.RemoveFront(n);
  if (run.WorkLine.back() == '\r') run.WorkLine.pop_back();
}
inline void MoveChar(RunState& run) { MoveChars(run, 1); }

/// Moves the blanks at the front of SourceLine, as every keyword test does first.
inline void MoveBlanks(RunState& run) {
  std::string_view source = run.SourceLine.view();
  size_t n = RunLength(source, 0, IsBlankChar);
  if (n == 0) return;
  run.WorkLine.append(source.substr(0, n));
  run.SourceLine.RemoveFront(n);
}

/// Moves a keyword of `size` characters that the classifier found, and the
/// spaces and tabs after it; counts one token.
inline void TakeKeyword(RunState& run, size_t size, bool comment) {
  MoveChars(run, size);
  size_t blanks = RunLength(run.SourceLine.view(), 0, IsSpaceOrTab);
  if (blanks > 0) MoveChars(run, blanks);
  if (run.CommentRun != 0 && !comment) run.CodeAfterComment = true;
  ++run.TokenCounts[static_cast<size_t>(run.ParenLevel)];
}

/// TakeKeyword for a keyword that is replaced at once: WorkLine is cut back
/// to KeywordStart anyway, so the keyword and its blanks are dropped from
/// SourceLine instead of being moved.
inline void SkipKeyword(RunState& run, size_t size) {
  ScanLine& source = run.SourceLine;
  source.RemoveFront(size);
  source.RemoveFront(RunLength(source.view(), 0, IsSpaceOrTab));
  if (run.CommentRun != 0) run.CodeAfterComment = true;
  ++run.TokenCounts[static_cast<size_t>(run.ParenLevel)];
}

}  // namespace morv
