// The characters where the first pass's skip over tokens must look, found
// sixteen at a time: the tokens it stops before, the end-of-line marker, and
// the first letters of the stop words that begin no name's middle; and those
// where a DATA statement that it passes may end.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text_utils.h"
#include "scan/keyword_classifier.h"
#include "scan/scanner.h"

namespace morv::detail {

/// The words that the skip stops before: once no "=" can record a name, only
/// jumps, comments, DIM lists and DATA statements still count.
inline constexpr std::string_view kStopWords[] = {"GOTO", "GOSUB", "THEN", "ELSE",
                                                  "REM",  "DIM",   "DATA"};

/// The lengths of the stop words, by first letter.
inline constexpr std::array<uint8_t, 32> kStopWordLengths =
    WordLengthsByLetter(kStopWords, [](std::string_view word) { return word; });

/// What a skip looks at: the first letters of its words in lower case, each
/// once, and the characters it stops at.
struct StopLetters {
  std::array<char, 16> letters{};
  /// The letter that must follow each one, in lower case too, or 0 for any
  /// character.
  std::array<char, 16> seconds{};
  size_t count = 0;
  /// Letters looked for in their own case, at a name's front.
  std::array<char, 4> exact{};
  size_t exact_count = 0;
  std::array<char, 8> stops{};
  size_t stop_count = 0;
};

/// The first letters of `words`, the first two of `paired` (words of two
/// letters or more), the characters of `stops`, and the letters of `exact`
/// in their own case.
constexpr StopLetters MakeStopLetters(std::span<const std::string_view> words,
                                      std::string_view stops, std::string_view exact = {},
                                      std::span<const std::string_view> paired = {}) {
  StopLetters stop;
  auto add = [&stop](char letter, char second) {
    bool seen = false;
    for (size_t i = 0; i < stop.count; ++i)
      seen |= stop.letters[i] == letter && stop.seconds[i] == second;
    if (!seen) {
      stop.letters[stop.count] = letter;
      stop.seconds[stop.count++] = second;
    }
  };
  for (std::string_view word : words) add(static_cast<char>(word[0] | 0x20), '\0');
  for (std::string_view word : paired)
    add(static_cast<char>(word[0] | 0x20), static_cast<char>(word[1] | 0x20));
  for (char c : exact) stop.exact[stop.exact_count++] = c;
  for (char c : stops) stop.stops[stop.stop_count++] = c;
  return stop;
}

/// The first pass's: the tokens it stops before (":", a string literal,
/// "'") and the end-of-line marker.
inline constexpr StopLetters kStopLetters = MakeStopLetters(kStopWords, ":\"'\r");

/// FN, which a function's name follows: by its two letters, as many names
/// begin with F.
inline constexpr std::string_view kFunctionWord[] = {"FN"};

/// Where the skip stops when it gathers the facts of the checks too: at the
/// first pass's stops, at FN, and at O and l as written, which begin the
/// names that the checks look at.
inline constexpr StopLetters kCheckStopLetters =
    MakeStopLetters(kStopWords, ":\"'\r", "Ol", kFunctionWord);

/// What the skip makes of a character: a token it stops before (":", a
/// string literal, "'"), the start of a name that no stop word begins like,
/// of a word that may be one, or a character it passes; the end-of-line
/// marker ends the scan.
enum : uint8_t { kSkipOther, kSkipName, kSkipWord, kSkipStop, kSkipMarker };

constexpr std::array<uint8_t, 256> MakeSkipClasses() {
  std::array<uint8_t, 256> classes{};
  for (size_t c = 0; c < 256; ++c)
    if (kCharClasses[c] & kName)
      classes[c] = kStopWordLengths[c & 0x1F] != 0 ? kSkipWord : kSkipName;
  for (int c : {':', '"', '\''}) classes[static_cast<size_t>(c)] = kSkipStop;
  classes['\r'] = kSkipMarker;
  return classes;
}

inline constexpr std::array<uint8_t, 256> kSkipClasses = MakeSkipClasses();

inline uint8_t SkipClass(char c) { return kSkipClasses[static_cast<unsigned char>(c)]; }

/// How many characters SkipEvents looks at at once.
constexpr size_t kSkipBlock = 16;

/// StopEvents a character at a time: what a build without SSE2 runs, and
/// the twin that the tests hold the SSE2 form to.
template <const StopLetters& kStops>
uint32_t StopEventsByCharacter(const char* at) {
  uint32_t events = 0;
  bool after_letter = false;
  for (size_t i = 0; i < kSkipBlock; ++i) {
    char lower = static_cast<char>(at[i] | 0x20);
    bool letter = lower >= 'a' && lower <= 'z';
    // The character after the block is not looked at: any may follow there.
    char next = i + 1 < kSkipBlock ? static_cast<char>(at[i + 1] | 0x20) : '\0';
    bool event = false;
    for (size_t s = 0; s < kStops.stop_count; ++s) event |= at[i] == kStops.stops[s];
    for (size_t l = 0; l < kStops.count; ++l) {
      bool second = kStops.seconds[l] == 0 || i + 1 == kSkipBlock || next == kStops.seconds[l];
      event |= letter && !after_letter && lower == kStops.letters[l] && second;
    }
    for (size_t e = 0; e < kStops.exact_count; ++e)
      event |= !after_letter && at[i] == kStops.exact[e];
    events |= uint32_t{event} << i;
    after_letter = letter;
  }
  return events;
}

/// The characters of the block at `at` that a skip must look at, a bit
/// each (the first character in the lowest bit): those of `kStops`' stop
/// characters, and the first letters of its words that no letter comes
/// right before (one does inside a name).
template <const StopLetters& kStops>
[[gnu::always_inline]] inline uint32_t StopEvents(const char* at) {
#if defined(__SSE2__)
  __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  __m128i lower = _mm_or_si128(c, _mm_set1_epi8(0x20));
  auto is = [](__m128i v, char what) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(what)); };
  __m128i offset = _mm_sub_epi8(lower, _mm_set1_epi8('a'));
  __m128i letters = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8('z' - 'a')), offset);
  // The next character's lower case, and the last place, where any may
  // follow.
  __m128i next = _mm_srli_si128(lower, 1);
  __m128i last = _mm_slli_si128(_mm_set1_epi8(-1), 15);
  // Each letter and stop a step of its own, whatever the compiler unrolls.
  __m128i words = _mm_setzero_si128(), stops = _mm_setzero_si128();
  auto add = [](__m128i& to, __m128i found) { to = _mm_or_si128(to, found); };
  [&]<size_t... I>(std::index_sequence<I...>) {
    (add(words, kStops.seconds[I] == 0
                    ? is(lower, kStops.letters[I])
                    : _mm_and_si128(is(lower, kStops.letters[I]),
                                    _mm_or_si128(is(next, kStops.seconds[I]), last))),
     ...);
  }
  (std::make_index_sequence<kStops.count>{});
  [&]<size_t... I>(std::index_sequence<I...>) { (add(words, is(c, kStops.exact[I])), ...); }
  (std::make_index_sequence<kStops.exact_count>{});
  [&]<size_t... I>(std::index_sequence<I...>) { (add(stops, is(c, kStops.stops[I])), ...); }
  (std::make_index_sequence<kStops.stop_count>{});
  // Moved up a character: whether a letter comes right before.
  __m128i after_letter = _mm_slli_si128(letters, 1);
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_or_si128(stops, _mm_andnot_si128(after_letter, words))));
#else
  return StopEventsByCharacter<kStops>(at);
#endif
}

/// The first pass's skip: its tokens, the end-of-line marker and its stop
/// words' letters.
[[gnu::always_inline]] inline uint32_t SkipEvents(const char* at) {
  return StopEvents<kStopLetters>(at);
}

/// The quotes and colons of a block: where the items of a DATA statement
/// may end.
inline constexpr StopLetters kDataMarks = MakeStopLetters({}, ":\"");

/// DataMarks a character at a time.
inline uint32_t DataMarksByCharacter(const char* at) {
  return StopEventsByCharacter<kDataMarks>(at);
}

/// The quotes and colons of the block at `at`, a bit each (the first
/// character in the lowest bit).
[[gnu::always_inline]] inline uint32_t DataMarks(const char* at) {
  return StopEvents<kDataMarks>(at);
}

/// Where the DATA statement whose items begin at `p` ends: at the first ":"
/// outside string literals, or at `end`, the line's end, before which a
/// whole block can be read. Its quotes and colons are found a block at a
/// time; the block that would reach past the line's end is read at the
/// line's last block.
inline const char* DataStatementEnd(const char* p, const char* end) {
  const char* last_block = end - kSkipBlock;
  bool quoted = false;
  while (p != end) {
    const char* block = p < last_block ? p : last_block;
    uint32_t marks = DataMarks(block) >> (p - block);
    while (marks != 0) {
      const char* at = p + std::countr_zero(marks);
      marks &= marks - 1;
      if (*at == '"')
        quoted = !quoted;
      else if (!quoted)
        return at;
    }
    p = block + kSkipBlock;
  }
  return end;
}

}  // namespace morv::detail
