#include "scan/tokenised_protected.h"

#include <array>
#include <cstddef>

#include "scan/tokenised_reader.h"

namespace morv {

namespace {

/// The two keys, read backwards from their last entry: the byte at place k
/// after the mark takes entry 13 - k mod 13 of the first and 11 - k mod 11
/// of the second, counted from 1.
constexpr std::array<unsigned char, 13> kKeys13 = {0x9A, 0xF7, 0x19, 0x83, 0x24, 0x63, 0x43,
                                                   0x83, 0x75, 0xCD, 0x8D, 0x84, 0xA9};
constexpr std::array<unsigned char, 11> kKeys11 = {0x7C, 0x88, 0x59, 0x74, 0xE0, 0x97,
                                                   0x26, 0x77, 0xC4, 0x1D, 0x1E};

/// Puts `mark` first and replaces every byte after it by `code(byte, a, b,
/// key)`, `a` and `b` being the byte's two counters and `key` the entries
/// they pick, XORed. The counters run down and start again on their own, so
/// together they repeat every 143 bytes.
template <typename Code>
void RecodeBytes(std::span<char> bytes, unsigned char mark, Code code) {
  if (bytes.empty()) return;
  bytes[0] = static_cast<char>(mark);
  size_t a = kKeys13.size();
  size_t b = kKeys11.size();
  for (size_t at = 1; at < bytes.size(); ++at) {
    const auto key = static_cast<unsigned char>(kKeys13[a - 1] ^ kKeys11[b - 1]);
    bytes[at] = static_cast<char>(code(static_cast<unsigned char>(bytes[at]), a, b, key));
    if (--a == 0) a = kKeys13.size();
    if (--b == 0) b = kKeys11.size();
  }
}

}  // namespace

void DecodeProtectedProgram(std::span<char> bytes) {
  RecodeBytes(bytes, kTokenisedMark,
              [](unsigned char stored, size_t a, size_t b, unsigned char key) {
                return ((stored - b) ^ key) + a;
              });
}

void EncodeProtectedProgram(std::span<char> bytes) {
  RecodeBytes(bytes, kProtectedMark,
              [](unsigned char plain, size_t a, size_t b, unsigned char key) {
                return ((plain - a) ^ key) + b;
              });
}

}  // namespace morv
