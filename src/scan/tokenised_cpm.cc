#include "scan/tokenised_cpm.h"

#include <array>
#include <cstdint>

#include "base/text_utils.h"
#include "scan/tokenised_records.h"

namespace morv {

namespace {

/// What an item of a line is to the blanks that LIST puts between items: a
/// blank goes after a name before a word, and after a word (of the first
/// kind) before a name or a word.
enum class Item : uint8_t {
  kOther,             // punctuation, lower case, control bytes, operators, '
  kName,              // a capital letter, a digit, "." or a numeric constant
  kWord,              // a keyword
  kWordNoBlankAfter,  // TAB( SPC( FN USR
};

bool BlankBetween(Item last, Item next) {
  const bool next_is_word = next == Item::kWord || next == Item::kWordNoBlankAfter;
  return (last == Item::kName && next_is_word) ||
         (last == Item::kWord && (next == Item::kName || next_is_word));
}

struct Keyword {
  const char* word = nullptr;  // nullptr where the byte is no token
  Item item = Item::kOther;
};

struct TokenCode {
  unsigned char code;
  const char* word;
};

/// The one-byte tokens, and those that 0xFF leads (the functions).
constexpr TokenCode kOneByteCodes[] = {
    {0x81, "END"},    {0x82, "FOR"},     {0x83, "NEXT"},   {0x84, "DATA"},      {0x85, "INPUT"},
    {0x86, "DIM"},    {0x87, "READ"},    {0x88, "LET"},    {0x89, "GOTO"},      {0x8A, "RUN"},
    {0x8B, "IF"},     {0x8C, "RESTORE"}, {0x8D, "GOSUB"},  {0x8E, "RETURN"},    {0x8F, "REM"},
    {0x90, "STOP"},   {0x91, "PRINT"},   {0x92, "CLEAR"},  {0x93, "LIST"},      {0x94, "NEW"},
    {0x95, "ON"},     {0x96, "NULL"},    {0x97, "WAIT"},   {0x98, "DEF"},       {0x99, "POKE"},
    {0x9A, "CONT"},   {0x9D, "OUT"},     {0x9E, "LPRINT"}, {0x9F, "LLIST"},     {0xA1, "WIDTH"},
    {0xA2, "ELSE"},   {0xA3, "TRON"},    {0xA4, "TROFF"},  {0xA5, "SWAP"},      {0xA6, "ERASE"},
    {0xA7, "EDIT"},   {0xA8, "ERROR"},   {0xA9, "RESUME"}, {0xAA, "DELETE"},    {0xAB, "AUTO"},
    {0xAC, "RENUM"},  {0xAD, "DEFSTR"},  {0xAE, "DEFINT"}, {0xAF, "DEFSNG"},    {0xB0, "DEFDBL"},
    {0xB1, "LINE"},   {0xB4, "WHILE"},   {0xB5, "WEND"},   {0xB6, "CALL"},      {0xB7, "WRITE"},
    {0xB8, "COMMON"}, {0xB9, "CHAIN"},   {0xBA, "OPTION"}, {0xBB, "RANDOMIZE"}, {0xBD, "SYSTEM"},
    {0xBF, "OPEN"},   {0xC0, "FIELD"},   {0xC1, "GET"},    {0xC2, "PUT"},       {0xC3, "CLOSE"},
    {0xC4, "LOAD"},   {0xC5, "MERGE"},   {0xC6, "FILES"},  {0xC7, "NAME"},      {0xC8, "KILL"},
    {0xC9, "LSET"},   {0xCA, "RSET"},    {0xCB, "SAVE"},   {0xCC, "RESET"},     {0xCE, "TO"},
    {0xCF, "THEN"},   {0xD0, "TAB("},    {0xD1, "STEP"},   {0xD2, "USR"},       {0xD3, "FN"},
    {0xD4, "SPC("},   {0xD5, "NOT"},     {0xD6, "ERL"},    {0xD7, "ERR"},       {0xD8, "STRING$"},
    {0xD9, "USING"},  {0xDA, "INSTR"},   {0xDB, "'"},      {0xDC, "VARPTR"},    {0xDD, "INKEY$"},
    {0xEF, ">"},      {0xF0, "="},       {0xF1, "<"},      {0xF2, "+"},         {0xF3, "-"},
    {0xF4, "*"},      {0xF5, "/"},       {0xF6, "^"},      {0xF7, "AND"},       {0xF8, "OR"},
    {0xF9, "XOR"},    {0xFA, "EQV"},     {0xFB, "IMP"},    {0xFC, "MOD"},       {0xFD, "\\"},
};

constexpr TokenCode kFunctionCodes[] = {
    {0x81, "LEFT$"}, {0x82, "RIGHT$"}, {0x83, "MID$"}, {0x84, "SGN"},    {0x85, "INT"},
    {0x86, "ABS"},   {0x87, "SQR"},    {0x88, "RND"},  {0x89, "SIN"},    {0x8A, "LOG"},
    {0x8B, "EXP"},   {0x8C, "COS"},    {0x8D, "TAN"},  {0x8E, "ATN"},    {0x8F, "FRE"},
    {0x90, "INP"},   {0x91, "POS"},    {0x92, "LEN"},  {0x93, "STR$"},   {0x94, "VAL"},
    {0x95, "ASC"},   {0x96, "CHR$"},   {0x97, "PEEK"}, {0x98, "SPACE$"}, {0x99, "OCT$"},
    {0x9A, "HEX$"},  {0x9B, "LPOS"},   {0x9C, "CINT"}, {0x9D, "CSNG"},   {0x9E, "CDBL"},
    {0x9F, "FIX"},   {0xAB, "CVI"},    {0xAC, "CVS"},  {0xAD, "CVD"},    {0xAF, "EOF"},
    {0xB0, "LOC"},   {0xB1, "LOF"},    {0xB2, "MKI$"}, {0xB3, "MKS$"},   {0xB4, "MKD$"},
};

constexpr unsigned char kRem = 0x8F;
constexpr unsigned char kElse = 0xA2;
constexpr unsigned char kWhile = 0xB4;
constexpr unsigned char kApostrophe = 0xDB;
constexpr unsigned char kPlus = 0xF2;
constexpr unsigned char kFunctionLead = 0xFF;

/// How a one-byte token spaces.
constexpr Item OneByteTokenItem(unsigned char code) {
  if (code == 0xD0 || code == 0xD2 || code == 0xD3 || code == 0xD4) return Item::kWordNoBlankAfter;
  // The operators and "'" space like punctuation.
  if ((code >= 0xEF && code <= 0xF6) || code == 0xFD || code == kApostrophe) return Item::kOther;
  return Item::kWord;
}

enum class TokenTable { kOneByte, kFunctions };

/// The keywords of `codes` by the byte that stands for them.
template <size_t N>
constexpr std::array<Keyword, 256> KeywordsOf(const TokenCode (&codes)[N], TokenTable table) {
  std::array<Keyword, 256> keywords{};
  for (const TokenCode& token : codes)
    keywords[token.code] = {
        token.word, table == TokenTable::kOneByte ? OneByteTokenItem(token.code) : Item::kWord};
  return keywords;
}

constexpr std::array<Keyword, 256> kOneByteTokens = KeywordsOf(kOneByteCodes, TokenTable::kOneByte);
constexpr std::array<Keyword, 256> kFunctions = KeywordsOf(kFunctionCodes, TokenTable::kFunctions);

/// The items of the characters 00 to 7F.
constexpr std::array<Item, 128> kCharacterItems = [] {
  std::array<Item, 128> items{};
  for (int c = 'A'; c <= 'Z'; ++c) items[c] = Item::kName;
  for (int c = '0'; c <= '9'; ++c) items[c] = Item::kName;
  items['.'] = Item::kName;
  return items;
}();

/// Decodes the statement bytes of one program line as CP/M's LIST writes
/// them. It knows no strings or remarks: every byte from 0x80 up is a
/// keyword wherever it stands.
class CpmLineDecoder {
 public:
  CpmLineDecoder(std::string_view bytes, size_t at, std::string& text)
      : bytes_(reinterpret_cast<const unsigned char*>(bytes.data())),
        size_(bytes.size()),
        at_(at),
        text_(text) {}

  /// Appends the line's listing text; returns where the next line starts.
  size_t Decode(unsigned number) {
    text_ += Decimal(number);
    // Line 0 keeps a blank at its start, unlike on the PC.
    if (at_ >= size_ || bytes_[at_] != '\t') text_ += ' ';
    const size_t first = at_;
    while (at_ < size_) {
      const size_t start = at_;
      const unsigned char b = bytes_[at_++];
      if (b == 0) break;
      const int length = ConstantLength(b);
      if (length >= 0) {
        // A constant that the end of the file cuts off ends the line.
        if (size_ - at_ < static_cast<size_t>(length)) return size_;
        Begin(Item::kName);
        AppendConstant(text_, b, bytes_ + at_, TokenisedFormat::kCpm);
        at_ += static_cast<size_t>(length);
      } else if (b < 0x80) {
        Begin(kCharacterItems[b]);
        // A line break typed in the line: the text stays one line.
        text_ += b == '\n' ? ' ' : static_cast<char>(b);
      } else {
        AppendToken(b, start == first);
      }
    }
    return at_;
  }

 private:
  /// Starts an item: the blank that LIST puts between it and the last one.
  void Begin(Item item) {
    if (BlankBetween(last_, item)) text_ += ' ';
    last_ = item;
  }

  void AppendToken(unsigned char b, bool at_statement_start) {
    Keyword keyword = kOneByteTokens[b];
    if (b == kFunctionLead && at_ < size_ && kFunctions[bytes_[at_]].word != nullptr)
      keyword = kFunctions[bytes_[at_++]];
    if (keyword.word == nullptr) {
      // A byte that is no token, or 0xFF before a byte that makes no function.
      Begin(Item::kOther);
      text_ += static_cast<char>(b);
      return;
    }
    if (b == kRem && at_ < size_ && bytes_[at_] == kApostrophe) {
      // "'" is stored as ":REM'"; without the colon LIST shows nothing.
      ++at_;
      if (text_.back() == ':') {
        text_.back() = '\'';
        last_ = Item::kOther;
      }
      return;
    }
    if (b == kElse) {
      // ELSE is stored as ":ELSE": the colon goes, and the blank before ELSE
      // is the one it would get after the colon's item.
      if (at_statement_start) {
        Begin(Item::kWord);
        text_ += "LSE";
        return;
      }
      const bool blank = BlankBetween(last_, Item::kWord);
      text_.pop_back();
      if (blank) text_ += ' ';
      last_ = Item::kWord;
      text_ += keyword.word;
      return;
    }
    Begin(keyword.item);
    text_ += keyword.word;
    // WHILE is stored with a "+" after it.
    if (b == kWhile && at_ < size_ && bytes_[at_] == kPlus) ++at_;
  }

  const unsigned char* bytes_;
  size_t size_;
  size_t at_;
  std::string& text_;
  Item last_ = Item::kOther;
};

}  // namespace

std::string DecodeCpmProgram(std::string_view bytes) {
  return DecodeProgramLines<CpmLineDecoder>(bytes);
}

}  // namespace morv
