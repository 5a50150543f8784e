#include "scan/tokenised_reader.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "base/text_utils.h"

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

/// The bytes that follow a numeric constant's first byte `b`, or -1 when
/// `b` starts none.
constexpr int ConstantLength(unsigned char b) {
  if (b >= 0x11 && b <= 0x1B) return 0;
  switch (b) {
    case 0x0F:
      return 1;
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x0E:
    case 0x1C:
      return 2;
    case 0x1D:
      return 4;
    case 0x1F:
      return 8;
    default:
      return -1;
  }
}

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

/// Digits of `value` in base 8 or 16, upper-case, without leading zeros.
void AppendInBase(std::string& text, unsigned value, unsigned base) {
  char digits[8];
  size_t n = 0;
  do {
    digits[n++] = "0123456789ABCDEF"[value % base];
    value /= base;
  } while (value != 0);
  while (n > 0) text += digits[--n];
}

/// The exact decimal digits of m * 2^k, m > 0, and the power of ten of the
/// last of them. Numbers of the floats need at most 145 digits.
std::string ExactDigits(uint64_t m, int k, int* last_power) {
  constexpr uint32_t kLimb = 1000000000;
  std::array<uint32_t, 20> limbs{};  // base 10^9, least significant first
  size_t used = 0;
  while (m != 0) {
    limbs[used++] = static_cast<uint32_t>(m % kLimb);
    m /= kLimb;
  }
  auto multiply = [&](uint32_t factor) {
    uint64_t carry = 0;
    for (size_t i = 0; i < used; ++i) {
      uint64_t product = static_cast<uint64_t>(limbs[i]) * factor + carry;
      limbs[i] = static_cast<uint32_t>(product % kLimb);
      carry = product / kLimb;
    }
    while (carry != 0) {
      limbs[used++] = static_cast<uint32_t>(carry % kLimb);
      carry /= kLimb;
    }
  };
  // m * 2^-n is m * 5^n / 10^n.
  *last_power = k < 0 ? k : 0;
  for (int left = k < 0 ? -k : k; left > 0;) {
    int step = left < 13 ? left : 13;
    uint32_t factor = 1;
    for (int i = 0; i < step; ++i) factor *= k < 0 ? 5 : 2;
    multiply(factor);
    left -= step;
  }
  std::string digits;
  digits += Decimal(limbs[used - 1]);
  for (size_t i = used - 1; i-- > 0;) {
    char nine[9];
    uint32_t limb = limbs[i];
    for (int j = 8; j >= 0; --j, limb /= 10) nine[j] = static_cast<char>('0' + limb % 10);
    digits.append(nine, 9);
  }
  return digits;
}

/// The text of a float in the binary format of the interpreter: `bytes` are
/// the mantissa bytes, least significant first, then the exponent byte.
void AppendFloat(std::string& text, const unsigned char* bytes, size_t size) {
  const bool single = size == 4;
  const int precision = single ? 7 : 16;
  const char type_mark = single ? '!' : '#';
  const unsigned char exponent = bytes[size - 1];
  if (exponent == 0) {
    text += '0';
    text += type_mark;
    return;
  }
  uint64_t mantissa = 0;
  for (size_t i = size - 1; i-- > 0;) mantissa = mantissa << 8 | bytes[i];
  const int bits = static_cast<int>(size - 1) * 8;
  if ((mantissa >> (bits - 1)) != 0) text += '-';
  mantissa |= uint64_t{1} << (bits - 1);

  int last_power = 0;
  std::string digits = ExactDigits(mantissa, exponent - 128 - bits, &last_power);
  int e = static_cast<int>(digits.size()) - 1 + last_power;
  if (digits.size() > static_cast<size_t>(precision)) {
    bool up = digits[precision] >= '5';
    digits.resize(precision);
    for (size_t i = digits.size(); up && i-- > 0;) {
      up = digits[i] == '9';
      digits[i] = up ? '0' : static_cast<char>(digits[i] + 1);
    }
    if (up) {  // 9.9999999 became 10
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++e;
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int length = static_cast<int>(digits.size());

  if (e > precision - 1 || length - e > precision + 1) {
    text += digits[0];
    if (length > 1) {
      text += '.';
      text.append(digits, 1);
    }
    text += single ? 'E' : 'D';
    text += e < 0 ? '-' : '+';
    if (e > -10 && e < 10) text += '0';
    text += Decimal(e < 0 ? -e : e);
    return;
  }
  bool has_point = false;
  if (e < 0) {
    text += '.';
    text.append(static_cast<size_t>(-e - 1), '0');
    text += digits;
    has_point = true;
  } else if (length <= e + 1) {
    text += digits;
    text.append(static_cast<size_t>(e + 1 - length), '0');
  } else {
    text.append(digits, 0, static_cast<size_t>(e + 1));
    text += '.';
    text.append(digits, static_cast<size_t>(e + 1));
    has_point = true;
  }
  if (!single || !has_point) text += type_mark;
}

/// The text of the numeric constant whose first byte is `b` and whose other
/// bytes, as many as ConstantLength says, stand at `rest`.
void AppendConstant(std::string& text, unsigned char b, const unsigned char* rest) {
  if (b >= 0x11 && b <= 0x1B) {
    text += Decimal(b - 0x11);
  } else if (b == 0x0F) {
    text += Decimal(rest[0]);
  } else if (b == 0x1D || b == 0x1F) {
    AppendFloat(text, rest, b == 0x1D ? 4 : 8);
  } else {
    unsigned word = rest[0] | rest[1] << 8;
    if (b == 0x0B) {
      text += "&O";
      AppendInBase(text, word, 8);
    } else if (b == 0x0C) {
      text += "&H";
      AppendInBase(text, word, 16);
    } else if (b == 0x1C && word >= 0x8000) {
      text += '-';
      text += Decimal(0x10000 - word);
    } else {
      text += Decimal(word);
    }
  }
}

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
        AppendConstant(text_, b, bytes_ + at_);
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

std::string DecodeTokenisedProgram(std::string_view bytes) {
  std::string text;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t at = bytes.empty() ? 0 : 1;
  // Each line: the pointer to the next one (00 00 ends the program), the
  // line number, the statement bytes up to a 00.
  while (bytes.size() - at >= 4 && (data[at] != 0 || data[at + 1] != 0)) {
    unsigned number = data[at + 2] | data[at + 3] << 8;
    at = LineDecoder(bytes, at + 4, text).Decode(number);
    text += "\r\n";
  }
  return text;
}

}  // namespace morv
