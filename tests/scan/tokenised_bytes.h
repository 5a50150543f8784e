// Building tokenised files for the tests: bytes written in hexadecimal, line
// records, whole files and their protected form.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scan/tokenised_protected.h"
#include "scan/tokenised_reader.h"

namespace morv {

/// The bytes written as hexadecimal pairs: Hex("3A 8F D9").
inline std::string Hex(std::string_view pairs) {
  std::string bytes;
  for (size_t at = 0; at + 1 < pairs.size(); at += 3)
    bytes += static_cast<char>(std::stoi(std::string(pairs.substr(at, 2)), nullptr, 16));
  return bytes;
}

/// One program line: a pointer to the next line, its number, its statement
/// bytes and the 00 that ends it.
inline std::string ProgramLine(unsigned number, const std::string& statement) {
  std::string line = Hex("34 12");
  line += static_cast<char>(number & 0xFF);
  line += static_cast<char>(number >> 8);
  return line + statement + '\0';
}

/// A whole tokenised file: the mark, the lines, the end pointer and Ctrl-Z.
inline std::string Program(const std::vector<std::string>& lines) {
  std::string file = "\xff";
  for (const std::string& line : lines) file += line;
  return file + Hex("00 00 1A");
}

/// The protected file that the interpreter writes for the tokenised `file`:
/// every byte encoded but a closing Ctrl-Z, which it writes as it is.
inline std::string Protected(std::string file) {
  const bool closed = file.size() > 1 && file.back() == '\x1a';
  EncodeProtectedProgram(std::span<char>(file.data(), file.size() - (closed ? 1 : 0)));
  return file;
}

/// The listing text as `format`'s table reads it, decoded from a copy of
/// exactly the file's size, so that the sanitizers catch a read past its end.
inline std::string DecodeAs(const std::string& file, TokenisedFormat format) {
  std::vector<char> exact(file.begin(), file.end());
  return DecodeTokenisedProgram(std::string_view(exact.data(), exact.size()), format);
}

}  // namespace morv
