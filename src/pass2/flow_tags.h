// The marks that the second pass puts into its listing for /S, each a line
// of its own that begins with kFlowTag, a character that begins no line of a
// listing: what the converter knows of a statement (an IF block opened, an
// ELSE, an END IF, the line numbers of a jump) goes with it to the
// structuring, which reads them and writes the listing without them.
#pragma once

#include <string_view>

#include "pass2/second_pass_state.h"

namespace morv {

inline constexpr char kFlowTag = '\x01';

enum FlowTagKind : char {
  kTagSourceLine = 'N',  // a source line begins: "1" when it is labelled, else "0", its number
  kTagIf = 'I',          // the next statement opens an IF block
  kTagElse = 'E',        // the next line is an ELSE
  kTagEndIf = 'C',       // the next line is an END IF
  kTagGoto = 'G',        // the next statement jumps to these numbers, commas between
  kTagGosub = 'S',       // the next statement calls these numbers
  kTagReturnTo = 'R',    // the next statement returns to this number
};

/// Writes a mark when the listing is structured, nothing otherwise.
inline void WriteFlowTag(SecondPass& pass, FlowTagKind kind, std::string_view payload = {}) {
  if (!pass.options.Structure) return;
  const char head[2] = {kFlowTag, kind};
  pass.io.ResultFile.WriteLine(std::string_view(head, 2), payload);
}

}  // namespace morv
