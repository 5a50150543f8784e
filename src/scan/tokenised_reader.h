// Reading a program that an interpreter saved in its tokenised form: the
// keyword tokens and binary constants become the text of its listing. Two
// interpreters wrote such files, both marked by a first byte 255, with the
// same line records and constants but keyword tables of their own.
#pragma once

#include <string>
#include <string_view>

namespace morv {

/// The first byte of a tokenised program.
constexpr unsigned char kTokenisedMark = 255;

/// Whose tokenised save a file is.
enum class TokenisedFormat {
  kPc,   // the PC's disk BASIC
  kCpm,  // CP/M's disk BASIC
};

/// The interpreter that most likely wrote the tokenised program `bytes`
/// (the whole file): the one whose table makes sense of more of its
/// operator bytes; on a tie, CP/M when the program text sat at 0x4000 or
/// above in memory, where that interpreter keeps it.
TokenisedFormat DetectTokenisedFormat(std::string_view bytes);

/// The listing text of a tokenised program, `bytes` being the whole file with
/// its first byte, read with `format`'s keyword table and as its LIST writes
/// a line: one text line per program line, in the file's order, each ended
/// by CR LF. A damaged file is read up to where it ends.
std::string DecodeTokenisedProgram(std::string_view bytes, TokenisedFormat format);

/// The same, for the interpreter that DetectTokenisedFormat finds.
inline std::string DecodeTokenisedProgram(std::string_view bytes) {
  return DecodeTokenisedProgram(bytes, DetectTokenisedFormat(bytes));
}

}  // namespace morv
