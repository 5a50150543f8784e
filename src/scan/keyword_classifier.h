// Classifies the token at the front of a source line once: the keyword it is,
// if any, for both passes. A word is a keyword only when its whole run of
// name characters is the keyword, since a keyword that a name character
// follows is the front of a longer name; a symbol keyword is the longest of
// those that begin with its character ("<>" and "<=" before "<").
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/text_utils.h"
#include "scan/scanner.h"

namespace morv {

enum class Keyword : uint8_t {
  kNone,
  // Symbols.
  kNotEqual,
  kLessEqual,
  kGreaterEqual,
  kLess,
  kGreater,
  kEquals,
  kTimes,
  kDivide,
  kPlus,
  kComma,
  kMinus,
  kColon,
  kOpenParen,
  kCloseParen,
  kApostrophe,
  kQuote,
  kHex,
  // Words.
  kMod,
  kLet,
  kDef,
  kLset,
  kGoto,
  kGosub,
  kThen,
  kRem,
  kSystem,
  kEnd,
  kReturn,
  kIf,
  kFor,
  kTo,
  kWhile,
  kChr,
  kPrint,
  kLprint,
  kElse,
  kNext,
  kWend,
  kDim,
  kData,
};

/// The token's keyword and how many characters it takes. For a word that is
/// no keyword, `size` is the length of its run of name characters, where a
/// name's digits begin; for any other token that is no keyword it is 0.
struct TokenClass {
  Keyword keyword = Keyword::kNone;
  uint32_t size = 0;
};

namespace detail {

constexpr unsigned kWordSlotBits = 7;

/// The first `size` characters of a word of name characters as one number,
/// each with its 0x20 bit cleared: that upper-cases the letters, and no two
/// words of name characters that differ in more than letter case come out
/// the same.
constexpr uint64_t WordKey(const char* word, size_t size) {
  uint64_t key = 0;
  for (size_t i = 0; i < size; ++i) key |= uint64_t{static_cast<unsigned char>(word[i])} << (8 * i);
  return key & ~0x2020202020202020ull;
}

/// The same for the word of `size` characters (at most seven) that begins
/// `text`: one load where the text has room for it, and two overlapping
/// loads of four near the end of a line (a line's last word, "REM" alone).
inline uint64_t WordKeyAt(std::string_view text, size_t size) {
  if constexpr (std::endian::native != std::endian::little) return WordKey(text.data(), size);
  uint64_t word;
  if (text.size() >= 8) {
    std::memcpy(&word, text.data(), 8);
  } else if (text.size() >= 4) {
    uint32_t head;
    std::memcpy(&head, text.data(), 4);
    word = head;
    if (size > 4) {
      uint32_t tail;
      std::memcpy(&tail, text.data() + size - 4, 4);
      word |= uint64_t{tail} << (8 * (size - 4));
    }
  } else {
    return WordKey(text.data(), size);
  }
  return (word & ((uint64_t{1} << (8 * size)) - 1)) & ~0x2020202020202020ull;
}

constexpr size_t WordSlot(uint64_t key, uint64_t multiplier) {
  return static_cast<size_t>((key * multiplier) >> (64 - kWordSlotBits));
}

/// A word of a table and what it stands for.
template <typename Value>
struct WordOf {
  std::string_view text;
  Value value;
};

/// For each first letter (by its low five bits), the lengths of the `words`
/// that begin with it, one bit each (words of fewer than eight letters): a
/// name whose letter and length have no bit is none of them and needs no
/// lookup. Other name characters share the bits of a letter, which costs
/// them a lookup at worst.
template <typename Word, size_t N, typename TextOf>
constexpr std::array<uint8_t, 32> WordLengthsByLetter(const Word (&words)[N], TextOf text_of) {
  std::array<uint8_t, 32> lengths{};
  for (const Word& word : words) {
    std::string_view text = text_of(word);
    lengths[static_cast<size_t>(text[0] & 0x1F)] |= static_cast<uint8_t>(1u << text.size());
  }
  return lengths;
}

/// Words of up to seven characters by their keys, each in a slot of its own;
/// Value{} is no word.
template <typename Value>
struct WordTable {
  uint64_t multiplier = 0;
  std::array<uint8_t, 32> lengths{};
  struct Entry {
    uint64_t key = 0;
    Value value{};
  };
  std::array<Entry, size_t{1} << kWordSlotBits> slots{};
};

/// A multiplier that gives every word a slot of its own.
template <typename Value, size_t N>
constexpr WordTable<Value> MakeWordTable(const WordOf<Value> (&words)[N]) {
  uint64_t multiplier = 0x9E3779B97F4A7C15ull;
  for (;;) {
    WordTable<Value> table;
    table.multiplier = multiplier;
    table.lengths = WordLengthsByLetter(words, [](const WordOf<Value>& word) { return word.text; });
    bool clash = false;
    for (const WordOf<Value>& word : words) {
      uint64_t key = WordKey(word.text.data(), word.text.size());
      auto& entry = table.slots[WordSlot(key, multiplier)];
      if (entry.value != Value{}) clash = true;
      entry = {key, word.value};
    }
    if (!clash) return table;
    multiplier += 0x632BE59BD9B4E019ull;
  }
}

/// The word of `table` that the word at the front of `text`, its whole run
/// of `size` name characters, is; Value{} for any other.
template <typename Value>
inline Value FindWord(const WordTable<Value>& table, std::string_view text, size_t size) {
  char c = text[0];
  if (size < 8 && ((table.lengths[static_cast<size_t>(c & 0x1F)] >> size) & 1) != 0) {
    uint64_t key = WordKeyAt(text, size);
    const auto& entry = table.slots[WordSlot(key, table.multiplier)];
    if (entry.key == key) return entry.value;
  }
  return Value{};
}

inline constexpr WordOf<Keyword> kWords[] = {
    {"MOD", Keyword::kMod},   {"LET", Keyword::kLet},       {"DEF", Keyword::kDef},
    {"LSET", Keyword::kLset}, {"GOTO", Keyword::kGoto},     {"GOSUB", Keyword::kGosub},
    {"THEN", Keyword::kThen}, {"REM", Keyword::kRem},       {"SYSTEM", Keyword::kSystem},
    {"END", Keyword::kEnd},   {"RETURN", Keyword::kReturn}, {"IF", Keyword::kIf},
    {"FOR", Keyword::kFor},   {"TO", Keyword::kTo},         {"WHILE", Keyword::kWhile},
    {"CHR$", Keyword::kChr},  {"PRINT", Keyword::kPrint},   {"LPRINT", Keyword::kLprint},
    {"ELSE", Keyword::kElse}, {"NEXT", Keyword::kNext},     {"WEND", Keyword::kWend},
    {"DIM", Keyword::kDim},   {"DATA", Keyword::kData},
};

inline constexpr WordTable<Keyword> kWordTable = MakeWordTable(kWords);

}  // namespace detail

/// The keyword that the word at the front of `text`, its whole run of `size`
/// name characters, is; kNone for a name.
inline Keyword WordKeyword(std::string_view text, size_t size) {
  return detail::FindWord(detail::kWordTable, text, size);
}

/// Whether the word at the front of `text`, its whole run of `size` name
/// characters, is the keyword of a DATA statement when a statement begins
/// with it: a digit or a point right after it makes it the front of a name
/// (DATA1$, DATA.INX).
inline bool IsDataKeyword(std::string_view text, size_t size) {
  return WordKeyword(text, size) == Keyword::kData &&
         (text.size() == size || !IsNumberChar(text[size]));
}

/// The class of a token that does not begin with a name character.
inline TokenClass ClassifySymbol(std::string_view text) {
  // Only three symbols look at the character after them.
  auto next = [text] { return text.size() > 1 ? text[1] : '\0'; };
  switch (text[0]) {
    case '<':
      if (next() == '>') return {Keyword::kNotEqual, 2};
      if (next() == '=') return {Keyword::kLessEqual, 2};
      return {Keyword::kLess, 1};
    case '>':
      if (next() == '=') return {Keyword::kGreaterEqual, 2};
      return {Keyword::kGreater, 1};
    case '=':
      return {Keyword::kEquals, 1};
    case '*':
      return {Keyword::kTimes, 1};
    case '/':
      return {Keyword::kDivide, 1};
    case '+':
      return {Keyword::kPlus, 1};
    case ',':
      return {Keyword::kComma, 1};
    case '-':
      return {Keyword::kMinus, 1};
    case ':':
      return {Keyword::kColon, 1};
    case '(':
      return {Keyword::kOpenParen, 1};
    case ')':
      return {Keyword::kCloseParen, 1};
    case '\'':
      return {Keyword::kApostrophe, 1};
    case '"':
      return {Keyword::kQuote, 1};
    case '&':
      if (UpperChar(next()) == 'H') return {Keyword::kHex, 2};
      break;
  }
  return {};
}

}  // namespace morv
