// Reading a program that the PC's disk BASIC saved with ",P": the file is the
// tokenised save with its first byte 254 and every other byte encoded by its
// place in the file, so decoding it gives the tokenised save back.
#pragma once

#include <span>

namespace morv {

/// The first byte of a protected program.
constexpr unsigned char kProtectedMark = 254;

/// Turns the protected program `bytes` (the whole file) into the tokenised
/// save it encodes, in place: the first byte becomes 255 and every byte after
/// it is decoded, the last one included, whatever it is. What stood after the
/// program's end decodes to noise that the tokenised reader never reads.
void DecodeProtectedProgram(std::span<char> bytes);

/// The other way, for making protected files to read: the tokenised save
/// `bytes` (the whole file) becomes the protected file of the same program,
/// in place. A closing Ctrl-Z is encoded like any byte; the interpreter
/// writes its own as it is, after the encoded bytes.
void EncodeProtectedProgram(std::span<char> bytes);

}  // namespace morv
