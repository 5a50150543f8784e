// Reading a tokenised program that CP/M's disk BASIC saved: its own keyword
// table, and the spacing of its own LIST.
#pragma once

#include <string>
#include <string_view>

namespace morv {

/// The listing text of the CP/M tokenised program `bytes` (the whole file,
/// its first byte too): one text line per program line, in the file's order,
/// each ended by CR LF. A damaged file is read up to where it ends.
std::string DecodeCpmProgram(std::string_view bytes);

}  // namespace morv
