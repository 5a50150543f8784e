// The characters where the first pass's skip over tokens must look, found
// sixteen at a time: the tokens it stops before, the end-of-line marker, and
// the first letters of the stop words that begin no name's middle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text_utils.h"
#include "scan/keyword_classifier.h"
#include "scan/scanner.h"

namespace morv::detail {

/// The words that the skip stops before: once no "=" can record a name, only
/// jumps, comments and DIM lists still count.
inline constexpr std::string_view kStopWords[] = {"GOTO", "GOSUB", "THEN", "ELSE", "REM", "DIM"};

/// The lengths of the stop words, by first letter.
inline constexpr std::array<uint8_t, 32> kStopWordLengths =
    WordLengthsByLetter(kStopWords, [](std::string_view word) { return word; });

/// What a skip looks at: the first letters of its words in lower case, each
/// once, and the characters it stops at.
struct StopLetters {
  std::array<char, 16> letters{};
  size_t count = 0;
  std::array<char, 8> stops{};
  size_t stop_count = 0;
};

/// The letters of `words`, which begin with letters, and the characters of
/// `stops`.
template <size_t N>
constexpr StopLetters MakeStopLetters(const std::string_view (&words)[N], std::string_view stops) {
  StopLetters stop;
  for (std::string_view word : words) {
    char letter = static_cast<char>(word[0] | 0x20);
    bool seen = false;
    for (size_t i = 0; i < stop.count; ++i) seen |= stop.letters[i] == letter;
    if (!seen) stop.letters[stop.count++] = letter;
  }
  for (char c : stops) stop.stops[stop.stop_count++] = c;
  return stop;
}

/// The first pass's: the tokens it stops before (":", a string literal,
/// "'") and the end-of-line marker.
inline constexpr StopLetters kStopLetters = MakeStopLetters(kStopWords, ":\"'\r");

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
    bool event = false;
    for (size_t s = 0; s < kStops.stop_count; ++s) event |= at[i] == kStops.stops[s];
    for (size_t l = 0; l < kStops.count; ++l)
      event |= letter && !after_letter && lower == kStops.letters[l];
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
  __m128i words = _mm_setzero_si128();
  for (size_t i = 0; i < kStops.count; ++i)
    words = _mm_or_si128(words, is(lower, kStops.letters[i]));
  __m128i stops = _mm_setzero_si128();
  for (size_t i = 0; i < kStops.stop_count; ++i) stops = _mm_or_si128(stops, is(c, kStops.stops[i]));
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
inline uint32_t SkipEventsByCharacter(const char* at) {
  return StopEventsByCharacter<kStopLetters>(at);
}
[[gnu::always_inline]] inline uint32_t SkipEvents(const char* at) {
  return StopEvents<kStopLetters>(at);
}

}  // namespace morv::detail
