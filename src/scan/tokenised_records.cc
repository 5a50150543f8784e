#include "scan/tokenised_records.h"

#include <array>
#include <cstdint>

#include "base/text_utils.h"

namespace morv {

namespace {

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

/// Whether a float of `length` significant digits, the first of them at the
/// power of ten `e`, is written in scientific form.
bool IsScientific(int e, int length, int precision, bool single, TokenisedFormat format) {
  if (e > precision - 1) return true;
  if (format == TokenisedFormat::kCpm && e < 0) {
    // The zeros between the point and the first digit.
    const int zeros = -e - 1;
    if (single) return zeros + length > 7;
    return zeros > 1 && (zeros > 14 || zeros + length > 16);
  }
  return length - e > precision + 1;
}

/// The text of a float in the binary format of the interpreters: `bytes` are
/// the mantissa bytes, least significant first, then the exponent byte.
void AppendFloat(std::string& text, const unsigned char* bytes, size_t size,
                 TokenisedFormat format) {
  const bool single = size == 4;
  // CP/M's LIST shows a single with one digit less.
  const int precision = single ? (format == TokenisedFormat::kCpm ? 6 : 7) : 16;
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

  if (IsScientific(e, length, precision, single, format)) {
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

}  // namespace

void AppendConstant(std::string& text, unsigned char b, const unsigned char* rest,
                    TokenisedFormat format) {
  if (b >= 0x11 && b <= 0x1B) {
    text += Decimal(b - 0x11);
  } else if (b == 0x0F) {
    text += Decimal(rest[0]);
  } else if (b == 0x1D || b == 0x1F) {
    AppendFloat(text, rest, b == 0x1D ? 4 : 8, format);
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

}  // namespace morv
