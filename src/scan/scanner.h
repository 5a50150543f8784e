// Moving text from the front of SourceLine to the end of WorkLine, and
// matching keywords there.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/run_state.h"
#include "base/text_utils.h"

namespace morv {

namespace detail {

enum : uint8_t {
  kBlank = 1,
  kSpaceOrTab = 2,
  kName = 4,
  kNameTail = 8,
  kDigit = 16,
  kNumber = 32,
};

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
  for (int c = '0'; c <= '9'; ++c) classes[c] |= kNameTail | kDigit | kNumber;
  classes['.'] |= kNumber;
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
/// The digits and the point of a number.
inline bool IsNumberChar(char c) { return detail::Is(c, detail::kNumber); }

/// How many characters of `source`, from position `from` on, satisfy `is`.
template <typename Predicate>
size_t RunLength(std::string_view source, size_t from, Predicate is) {
  size_t n = from;
  while (n < source.size() && is(source[n])) ++n;
  return n - from;
}

/// Where the run of characters that satisfy `is` from `from` on ends in
/// `source`, whose characters before `from` satisfy `is` too. A line whose
/// last character does not (its end-of-line marker, most often) ends every
/// such run before its end: then the end needs no test.
template <typename Predicate>
size_t LineRunEnd(std::string_view source, size_t from, Predicate is) {
  size_t n = from;
  if (is(source.back())) {
    while (n < source.size() && is(source[n])) ++n;
  } else {
    while (is(source[n])) ++n;
  }
  return n;
}

/// Appends `text` to WorkLine.
inline void AppendText(RunState& run, std::string_view text) { run.WorkLine.append(text); }

/// The front of SourceLine and the end of WorkLine, held apart from RunState
/// while a line is taken apart: a character stored into WorkLine then cannot
/// make the compiler reload either of them. `Load` reserves room for
/// everything the converter may write for what is left of the line, so no
/// single move checks for room; `Store` hands both back.
struct LineCursor {
  /// Each source character becomes at most four ("=" as " := ", "$" as
  /// "_Str"), and a few texts are added without taking any (the quote that
  /// closes an open literal).
  static constexpr size_t kRoomPerChar = 4;
  static constexpr size_t kSpareRoom = 64;

  const char* source;
  const char* source_end;
  char* work;
  char* put;

  /// With room for `extra` more characters besides.
  static LineCursor Load(RunState& run, size_t extra = 0) {
    std::string_view rest = run.SourceLine.view();
    TextBuffer& work = run.WorkLine;
    size_t size = work.size();
    work.reserve(size + kRoomPerChar * rest.size() + extra + kSpareRoom);
    return {rest.data(), rest.data() + rest.size(), work.data(), work.data() + size};
  }
  void Store(RunState& run) const {
    run.SourceLine.SetFront(source);
    run.WorkLine.set_size(WorkSize());
  }

  bool SourceEmpty() const { return source == source_end; }
  size_t SourceSize() const { return static_cast<size_t>(source_end - source); }
  std::string_view SourceView() const { return std::string_view(source, SourceSize()); }
  size_t WorkSize() const { return static_cast<size_t>(put - work); }

  void Append(std::string_view text) {
    CopyText(put, text.data(), text.size());
    put += text.size();
  }
  /// MoveChars for `count` characters, which SourceLine holds, that do not
  /// end in the end-of-line marker (a name, a number, a keyword and its
  /// spaces), so that nothing needs to vanish.
  void MoveToken(size_t count) {
    // The room reserved lets a short move copy eight characters whole.
    if (count <= 8 && SourceSize() >= 8)
      std::memcpy(put, source, 8);
    else
      CopyText(put, source, count);
    put += count;
    source += count;
  }
  /// MoveChars for `count` characters, which SourceLine holds.
  void MoveChars(size_t count) {
    MoveToken(count);
    if (put[-1] == '\r') --put;
  }
  /// How many characters from the front satisfy `is`.
  template <typename Predicate>
  size_t Run(Predicate is) const {
    const char* p = source;
    while (p != source_end && is(*p)) ++p;
    return static_cast<size_t>(p - source);
  }
  void MoveBlanks() {
    while (source != source_end && IsBlankChar(*source)) *put++ = *source++;
  }
  /// A matched keyword of `size` characters and the spaces and tabs after it,
  /// in one move: neither ends in the end-of-line marker.
  void MoveKeyword(size_t size) {
    const char* end = source + size;
    while (end != source_end && IsSpaceOrTab(*end)) ++end;
    MoveToken(static_cast<size_t>(end - source));
  }
  /// The same for a keyword that is replaced at once, which would be cut
  /// back out of WorkLine anyway: it is dropped from SourceLine instead.
  void SkipKeyword(size_t size) {
    source += size;
    source += Run(IsSpaceOrTab);
  }
  /// ReplaceKeyword for a keyword that MoveKeyword or SkipKeyword took, with
  /// every space after it: only the spaces before it are left to drop.
  void ReplaceTakenKeyword(char* keyword_start, std::string_view text) {
    put = keyword_start;
    while (put != work && put[-1] == ' ') --put;
    Append(text);
  }
  /// ReplaceKeyword with the keyword starting at `keyword_start`.
  void ReplaceKeyword(char* keyword_start, std::string_view text) {
    ReplaceTakenKeyword(keyword_start, text);
    while (source != source_end && *source == ' ') ++source;
  }
};

/// The token count and the end of a comment run, for a matched keyword.
inline void CountKeyword(RunState& run, bool comment) {
  if (run.CommentRun != 0 && !comment) run.CodeAfterComment = true;
  ++run.TokenCounts[static_cast<size_t>(run.ParenLevel)];
}

/// Ends the run: MoveChars found SourceLine empty.
[[noreturn]] void AbortOnEmptySource(RunState& run);

/// Moves the first `count` characters of SourceLine to WorkLine; the
/// end-of-line marker vanishes when it is moved. Ends the run when SourceLine
/// is empty.
inline void MoveChars(RunState& run, size_t count) {
  if (run.SourceLine.empty()) AbortOnEmptySource(run);
  LineCursor cursor = LineCursor::Load(run);
  cursor.MoveChars(count < cursor.SourceSize() ? count : cursor.SourceSize());
  cursor.Store(run);
}
inline void MoveChar(RunState& run) { MoveChars(run, 1); }

/// Moves the blanks at the front of SourceLine, as every keyword test does first.
inline void MoveBlanks(RunState& run) {
  LineCursor cursor = LineCursor::Load(run);
  cursor.MoveBlanks();
  cursor.Store(run);
}

/// Moves a keyword of `size` characters that the classifier found, and the
/// spaces and tabs after it; counts one token.
inline void TakeKeyword(RunState& run, size_t size, bool comment) {
  LineCursor cursor = LineCursor::Load(run);
  cursor.MoveKeyword(size);
  cursor.Store(run);
  CountKeyword(run, comment);
}

}  // namespace morv
