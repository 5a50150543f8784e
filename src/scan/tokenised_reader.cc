#include "scan/tokenised_reader.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "base/text_utils.h"
#include "scan/tokenised_cpm.h"
#include "scan/tokenised_records.h"

namespace morv {

namespace {

/// Keywords of the one-byte tokens 0x80 to 0xFF; nullptr where a byte is none.
constexpr std::array<const char*, 128> kOneByteTokens = {
    nullptr,  "END",    "FOR",    "NEXT",      "DATA",   "INPUT",   "DIM",   "READ",  "LET",
    "GOTO",   "RUN",    "IF",     "RESTORE",   "GOSUB",  "RETURN",  "REM",   "STOP",  "PRINT",
    "CLEAR",  "LIST",   "NEW",    "ON",        "WAIT",   "DEF",     "POKE",  "CONT",  nullptr,
    nullptr,  "OUT",    "LPRINT", "LLIST",     nullptr,  "WIDTH",   "ELSE",  "TRON",  "TROFF",
    "SWAP",   "ERASE",  "EDIT",   "ERROR",     "RESUME", "DELETE",  "AUTO",  "RENUM", "DEFSTR",
    "DEFINT", "DEFSNG", "DEFDBL", "LINE",      "WHILE",  "WEND",    "CALL",  nullptr, nullptr,
    nullptr,  "WRITE",  "OPTION", "RANDOMIZE", "OPEN",   "CLOSE",   "LOAD",  "MERGE", "SAVE",
    "COLOR",  "CLS",    "MOTOR",  "BSAVE",     "BLOAD",  "SOUND",   "BEEP",  "PSET",  "PRESET",
    "SCREEN", "KEY",    "LOCATE", nullptr,     "TO",     "THEN",    "TAB(",  "STEP",  "USR",
    "FN",     "SPC(",   "NOT",    "ERL",       "ERR",    "STRING$", "USING", "INSTR", "'",
    "VARPTR", "CSRLIN", "POINT",  "OFF",       "INKEY$", nullptr,   nullptr, nullptr, nullptr,
    nullptr,  nullptr,  nullptr,  ">",         "=",      "<",       "+",     "-",     "*",
    "/",      "^",      "AND",    "OR",        "XOR",    "EQV",     "IMP",   "MOD",   "\\",
    nullptr,  nullptr,  nullptr,  nullptr,     nullptr,  nullptr,   nullptr, nullptr, nullptr,
    nullptr,  nullptr,
};

/// Keywords of the two-byte tokens after 0xFD, from 0xFD81 on.
constexpr std::array<const char*, 11> kFdTokens = {
    "CVI", "CVS", "CVD", "MKI$", "MKS$", "MKD$", nullptr, nullptr, nullptr, nullptr, "EXTERR",
};

/// Keywords of the two-byte tokens after 0xFE, from 0xFE81 on.
constexpr std::array<const char*, 40> kFeTokens = {
    "FILES",   "FIELD", "SYSTEM", "NAME",  "LSET",  "RSET",  "KILL",    "PUT",   "GET",    "RESET",
    "COMMON",  "CHAIN", "DATE$",  "TIME$", "PAINT", "COM",   "CIRCLE",  "DRAW",  "PLAY",   "TIMER",
    "ERDEV",   "IOCTL", "CHDIR",  "MKDIR", "RMDIR", "SHELL", "ENVIRON", "VIEW",  "WINDOW", "PMAP",
    "PALETTE", "LCOPY", "CALLS",  nullptr, nullptr, nullptr, "PCOPY",   nullptr, "LOCK",   "UNLOCK",
};

/// Keywords of the two-byte tokens after 0xFF, from 0xFF81 on.
constexpr std::array<const char*, 37> kFfTokens = {
    "LEFT$", "RIGHT$", "MID$",  "SGN",    "INT",  "ABS",  "SQR",  "RND",  "SIN",  "LOG",
    "EXP",   "COS",    "TAN",   "ATN",    "FRE",  "INP",  "POS",  "LEN",  "STR$", "VAL",
    "ASC",   "CHR$",   "PEEK",  "SPACE$", "OCT$", "HEX$", "LPOS", "CINT", "CSNG", "CDBL",
    "FIX",   "PEN",    "STICK", "STRIG",  "EOF",  "LOC",  "LOF",
};

constexpr unsigned char kRem = 0x8F;
constexpr unsigned char kElse = 0xA1;
constexpr unsigned char kTab = 0xCE;
constexpr unsigned char kUsr = 0xD0;
constexpr unsigned char kFn = 0xD1;
constexpr unsigned char kSpc = 0xD2;
constexpr unsigned char kApostrophe = 0xD9;
constexpr unsigned char kPlus = 0xE9;

/// The keyword of a two-byte token, or nullptr when the pair is none.
const char* TwoByteToken(unsigned char lead, unsigned char second) {
  auto pick = [second](const auto& table) -> const char* {
    size_t index = static_cast<size_t>(second) - 0x81;
    return second >= 0x81 && index < table.size() ? table[index] : nullptr;
  };
  if (lead == 0xFD) return pick(kFdTokens);
  if (lead == 0xFE) return pick(kFeTokens);
  return pick(kFfTokens);
}

/// The operators > = < + - * / ^ and \, which take no blanks of their own.
bool IsOperatorToken(unsigned char b) { return (b >= 0xE6 && b <= 0xED) || b == 0xF4; }

/// Bits of kFormatVotes: a byte that is an operator or THEN on the PC and no
/// token on CP/M, or the other way round (XOR, EQV, IMP on the PC).
constexpr uint8_t kPcVote = 1;
constexpr uint8_t kCpmVote = 2;

constexpr std::array<uint8_t, 256> kFormatVotes = [] {
  std::array<uint8_t, 256> votes{};
  for (int b = 0xE6; b <= 0xED; ++b) votes[b] = kPcVote;
  votes[0xCD] = kPcVote;
  for (int b : {0xF0, 0xF1, 0xF2, 0xF5, 0xF6, 0xF7, 0xF8}) votes[b] = kCpmVote;
  return votes;
}();

/// Bits of kSelfBytes: the byte stands for itself outside strings and
/// comments, or inside them.
constexpr uint8_t kSelfInCode = 1;
constexpr uint8_t kSelfInQuotes = 2;

constexpr std::array<uint8_t, 256> kSelfBytes = [] {
  std::array<uint8_t, 256> self{};
  for (int b = 1; b < 256; ++b) {
    auto byte = static_cast<unsigned char>(b);
    if (byte == '\n' || byte == '"' || ConstantLength(byte) >= 0) continue;
    self[byte] = kSelfInQuotes;
    if (byte <= 0x09 || (byte >= 0x20 && byte <= 0x7E)) self[byte] |= kSelfInCode;
  }
  return self;
}();

bool EndsWith(const std::string& text, std::string_view tail) {
  return text.size() >= tail.size() &&
         std::string_view(text).substr(text.size() - tail.size()) == tail;
}

bool EndsInLetterOrDigit(const std::string& text) {
  char c = text.back();
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

/// A keyword followed by `next` gets no blank after it.
bool KeepsKeywordUnspaced(unsigned char next) {
  return next == 0 || IsOperatorToken(next) || next == kApostrophe ||
         std::strchr("\",; :()$%!#_@~|`", next) != nullptr;
}

/// Decodes the statement bytes of one program line.
class LineDecoder {
 public:
  LineDecoder(std::string_view bytes, size_t at, std::string& text)
      : bytes_(reinterpret_cast<const unsigned char*>(bytes.data())),
        size_(bytes.size()),
        at_(at),
        text_(text) {}

  /// Appends the line's listing text; returns where the next line starts.
  size_t Decode(unsigned number) {
    text_ += Decimal(number);
    if (number == 0 && at_ < size_ && bytes_[at_] == ' ') ++at_;
    if (at_ >= size_ || bytes_[at_] != '\t') text_ += ' ';
    const size_t first = at_;
    while (at_ < size_) {
      const uint8_t self = in_string_ || in_comment_ ? kSelfInQuotes : kSelfInCode;
      size_t end = at_;
      while (end < size_ && (kSelfBytes[bytes_[end]] & self) != 0) ++end;
      if (end > at_) {
        text_.append(reinterpret_cast<const char*>(bytes_ + at_), end - at_);
        at_ = end;
        continue;
      }
      const size_t start = at_;
      unsigned char b = bytes_[at_++];
      if (b == 0) break;
      if (b == '\n') {
        text_ += ' ';
        continue;
      }
      if (b == '"') {
        text_ += '"';
        in_string_ = !in_string_;
        continue;
      }
      int length = ConstantLength(b);
      if (length >= 0) {
        // A constant that the end of the file cuts off ends the line.
        if (size_ - at_ < static_cast<size_t>(length)) return size_;
        AppendConstant(text_, b, bytes_ + at_, TokenisedFormat::kPc);
        at_ += static_cast<size_t>(length);
        continue;
      }
      AppendToken(b, start == first);
    }
    return at_;
  }

 private:
  void AppendToken(unsigned char b, bool at_line_start) {
    const char* word = nullptr;
    bool two_bytes = false;
    if (b >= 0xFD && at_ < size_) {
      word = TwoByteToken(b, bytes_[at_]);
      two_bytes = word != nullptr;
      if (two_bytes) ++at_;
    } else if (b >= 0x80) {
      word = kOneByteTokens[b - 0x80];
    }
    if (word == nullptr) {
      text_ += static_cast<char>(b);
      return;
    }
    const bool operator_token = !two_bytes && IsOperatorToken(b);
    if (!operator_token && EndsInLetterOrDigit(text_) && !EndsWith(text_, "FN") &&
        !EndsWith(text_, "USR"))
      text_ += ' ';
    if (!two_bytes) {
      // "'" is stored as ":REM'".
      if (b == kRem && at_ < size_ && bytes_[at_] == kApostrophe && text_.back() == ':') {
        text_.back() = '\'';
        ++at_;
        in_comment_ = true;
        return;
      }
      // WHILE is stored with a "+" after it.
      if (b == kPlus && EndsWith(text_, "WHILE")) return;
      // ELSE is stored as ":ELSE".
      if (b == kElse) {
        if (at_line_start)
          word = "LSE";
        else
          text_.pop_back();
      }
      if (b == kRem || b == kApostrophe) in_comment_ = true;
    }
    text_ += word;
    if (operator_token || (!two_bytes && (b == kRem || b == kApostrophe || b == kTab || b == kSpc ||
                                          b == kUsr || b == kFn)))
      return;
    if (at_ < size_ && !KeepsKeywordUnspaced(bytes_[at_])) text_ += ' ';
  }

  const unsigned char* bytes_;
  size_t size_;
  size_t at_;
  std::string& text_;
  bool in_string_ = false;
  bool in_comment_ = false;
};

}  // namespace

TokenisedFormat DetectTokenisedFormat(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  long long pc_votes = 0;
  long long cpm_votes = 0;
  size_t first_line_end = 0;
  ForEachProgramLine(bytes, [&](unsigned, size_t at) {
    bool in_string = false;
    bool in_remark = false;
    bool second_byte = false;
    while (at < size) {
      const unsigned char b = data[at++];
      if (b == 0) break;
      const int length = ConstantLength(b);
      if (length >= 0) {
        if (size - at < static_cast<size_t>(length)) {
          at = size;
          break;
        }
        at += static_cast<size_t>(length);
        second_byte = false;
      } else if (second_byte) {
        // The second byte of a two-byte token on the PC, FRE's 8F too.
        second_byte = false;
      } else if (b == '"') {
        in_string = !in_string;
      } else if (!in_string && !in_remark) {
        in_remark = b == kRem;
        second_byte = b >= 0xFD;
        pc_votes += (kFormatVotes[b] & kPcVote) != 0;
        cpm_votes += (kFormatVotes[b] & kCpmVote) != 0;
      }
    }
    if (first_line_end == 0) first_line_end = at;
    return at;
  });
  if (pc_votes != cpm_votes)
    return cpm_votes > pc_votes ? TokenisedFormat::kCpm : TokenisedFormat::kPc;
  // Neither table knows better (only PRINT, GOTO and strings, say): CP/M's
  // interpreter keeps its program text high in memory, the PC's low.
  if (first_line_end == 0) return TokenisedFormat::kPc;
  const size_t first_pointer = data[1] | data[2] << 8;
  const size_t first_length = first_line_end - 1;
  return first_pointer >= first_length && first_pointer - first_length >= 0x4000
             ? TokenisedFormat::kCpm
             : TokenisedFormat::kPc;
}

std::string DecodeTokenisedProgram(std::string_view bytes, TokenisedFormat format) {
  if (format == TokenisedFormat::kCpm) return DecodeCpmProgram(bytes);
  return DecodeProgramLines<LineDecoder>(bytes);
}

}  // namespace morv
