// The character classes of a source line, and moving text from the front of
// SourceLine to the end of the text being assembled.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text_buffer.h"
#include "base/text_utils.h"
#include "scan/scan_line.h"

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

namespace detail {

/// Which of sixteen characters belong to each class, one bit a character
/// (bit 0 the first): a run of a class is then measured with no branch on
/// where it ends.
struct BlockMasks {
  uint32_t name;
  uint32_t name_tail;
  uint32_t number;
  uint32_t dollar;
};

constexpr size_t kBlock = 16;

#if defined(__SSE2__)
/// Per character: 0xFF where `lo` <= c <= `hi`, unsigned.
inline __m128i InRange(__m128i v, unsigned char lo, unsigned char hi) {
  __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - lo)));
  return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(hi - lo + 1 - 0x80)));
}

inline __m128i Equal(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }

inline uint32_t Bits(__m128i v) { return static_cast<uint32_t>(_mm_movemask_epi8(v)); }
#endif

/// The masks of the first `n` (at most sixteen) characters at `p`, a
/// character at a time.
inline BlockMasks MasksOfFirst(const char* p, size_t n) {
  BlockMasks masks{};
  for (size_t i = 0; i < n; ++i) {
    uint8_t cls = kCharClasses[static_cast<unsigned char>(p[i])];
    auto bit = [i](bool in) { return static_cast<uint32_t>(in) << i; };
    masks.name |= bit(cls & kName);
    masks.name_tail |= bit(cls & kNameTail);
    masks.number |= bit(cls & kNumber);
    masks.dollar |= bit(p[i] == '$');
  }
  return masks;
}

/// The masks of the sixteen characters at `p`, which are all readable.
inline BlockMasks MasksAt(const char* p) {
#if defined(__SSE2__)
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Setting the 0x20 bit folds "A"-"Z" onto "a"-"z" and nothing else onto them.
  __m128i letter = InRange(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
  __m128i marks = _mm_or_si128(_mm_or_si128(Equal(v, '!'), Equal(v, '@')), Equal(v, '_'));
  __m128i name = _mm_or_si128(_mm_or_si128(letter, InRange(v, '#', '%')), marks);
  __m128i digit = InRange(v, '0', '9');
  return {
      Bits(name),
      Bits(_mm_or_si128(name, digit)),
      Bits(_mm_or_si128(digit, Equal(v, '.'))),
      Bits(Equal(v, '$')),
  };
#else
  return MasksOfFirst(p, kBlock);
#endif
}

/// The masks of the `n` characters at `p`, fewer than sixteen but at least
/// one: copied into a block of code 0 by two overlapping moves, which pick
/// their way by the length's size class alone.
inline BlockMasks MasksOfShort(const char* p, size_t n) {
  char block[kBlock] = {};
  if (n >= 8) {
    std::memcpy(block, p, 8);
    std::memcpy(block + n - 8, p + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(block, p, 4);
    std::memcpy(block + n - 4, p + n - 4, 4);
  } else {
    block[0] = p[0];
    block[n / 2] = p[n / 2];
    block[n - 1] = p[n - 1];
  }
  return MasksAt(block);
}

/// The masks with the first `n` characters dropped.
inline BlockMasks Dropped(BlockMasks masks, size_t n) {
  for (uint32_t* mask : {&masks.name, &masks.name_tail, &masks.number, &masks.dollar}) *mask >>= n;
  return masks;
}

/// How many characters of a block from the first on have their bit in
/// `mask` (of kBlock bits): kBlock when all do.
inline uint32_t BlockRun(uint32_t mask) { return static_cast<uint32_t>(std::countr_one(mask)); }

}  // namespace detail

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

/// Reads the line numbers that a GOTO, GOSUB, THEN or ELSE leads to, from
/// `p` on, as both passes read them: a list that commas part, each number
/// after blanks and commas and followed by blanks. Calls `separator(c)` for
/// each blank and comma, and `number(digits, digits_end)` for each number's
/// digits, which are none where a comma or the list's end comes first;
/// returns where the list ends, at `end` at the latest. With `kMarkerEnds`
/// the text ends in the end-of-line marker, which ends every run: then only
/// the list's end is tested for.
template <bool kMarkerEnds, typename OnSeparator, typename OnNumber>
[[gnu::always_inline]] inline const char* ReadJumpTargets(const char* p, const char* end,
                                                          OnSeparator separator, OnNumber number) {
  auto more = [&p, end] { return kMarkerEnds || p != end; };
  do {
    while (more() && (*p == ' ' || *p == ',')) separator(*p++);
    const char* digits = p;
    while (more() && IsDigit(*p)) ++p;
    number(digits, p);
    while (more() && *p == ' ') separator(*p++);
  } while (p != end && *p == ',');
  return p;
}

/// The front of a source line and the end of the text assembled from it
/// (WorkLine in the second pass), held apart from their owners while a line
/// is taken apart: a character stored into the text then cannot make the
/// compiler reload either of them. `Load` reserves room for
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
  const char* floor;  // the line is readable from here to source_end

  /// With room for `extra` more characters besides.
  static LineCursor Load(const ScanLine& source_line, TextBuffer& work, size_t extra = 0) {
    std::string_view rest = source_line.view();
    size_t size = work.size();
    work.reserve(size + kRoomPerChar * rest.size() + extra + kSpareRoom);
    return {rest.data(), rest.data() + rest.size(), work.data(), work.data() + size, rest.data()};
  }
  void Store(ScanLine& source_line, TextBuffer& work) const {
    source_line.SetFront(source);
    work.set_size(WorkSize());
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
  /// The class masks of the next sixteen characters; those past the line's
  /// end are in no class. Near the end, the sixteen that end the line are
  /// looked at and the ones already taken dropped, so that no test on the
  /// line's length picks the way but on short lines.
  detail::BlockMasks Masks() const {
    size_t size = SourceSize();
    if (static_cast<size_t>(source_end - floor) < detail::kBlock)
      return detail::MasksOfShort(source, size);
    size_t back = detail::kBlock - std::min(size, detail::kBlock);
    return detail::Dropped(detail::MasksAt(source - back), back);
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

}  // namespace morv
