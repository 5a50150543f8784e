// Reading a program that the interpreter saved in its tokenised form: the
// keyword tokens and binary constants become the text of its listing.
#pragma once

#include <string>
#include <string_view>

namespace morv {

/// The first byte of a tokenised program.
constexpr unsigned char kTokenisedMark = 255;

/// The listing text of a tokenised program, `bytes` being the whole file with
/// its first byte: one text line per program line, in the file's order, each
/// ended by CR LF. A damaged file is read up to where it ends.
std::string DecodeTokenisedProgram(std::string_view bytes);

}  // namespace morv
