// What the two interpreters' tokenised saves share: the walk over the line
// records and the binary numeric constants.
#pragma once

#include <string>
#include <string_view>

#include "scan/tokenised_reader.h"

namespace morv {

/// The bytes that follow a numeric constant's first byte `b`, or -1 when `b`
/// starts none.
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

/// Appends the text of the numeric constant whose first byte is `b` and whose
/// other bytes, as many as ConstantLength says, stand at `rest`; the floats
/// as the listing of `format`'s interpreter writes them.
void AppendConstant(std::string& text, unsigned char b, const unsigned char* rest,
                    TokenisedFormat format);

/// Calls `line(number, at)` for each line of the tokenised program `bytes`
/// (the whole file), in the file's order, `at` being where the line's
/// statement bytes start; `line` walks them and returns where the next line
/// starts. The program ends at the 00 00 pointer or where fewer than 4 bytes
/// remain: what follows is never read.
template <typename Line>
void ForEachProgramLine(std::string_view bytes, Line line) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t at = bytes.empty() ? 0 : 1;
  while (bytes.size() - at >= 4 && (data[at] != 0 || data[at + 1] != 0))
    at = line(static_cast<unsigned>(data[at + 2] | data[at + 3] << 8), at + 4);
}

/// The listing text of the tokenised program `bytes`, each line decoded by a
/// `Decoder(bytes, at, text)` whose Decode(number) appends the line's text
/// and returns where the next line starts.
template <typename Decoder>
std::string DecodeProgramLines(std::string_view bytes) {
  std::string text;
  ForEachProgramLine(bytes, [&](unsigned number, size_t at) {
    size_t next = Decoder(bytes, at, text).Decode(number);
    text += "\r\n";
    return next;
  });
  return text;
}

}  // namespace morv
