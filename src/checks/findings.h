// What a check of /W finds, and how the findings are written: in the form
// that editors and build logs read (FILE:LINE:COLUMN: warning: TEXT [-WNAME]).
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "pass1/check_facts.h"

namespace morv {

/// A second place that helps: the first copy of a repeated line, a further
/// use of a missing line.
struct FindingNote {
  SourcePlace place;
  std::string text;
};

struct Finding {
  SourcePlace place;
  /// The check's name, the word after -W.
  std::string_view check;
  std::string text;
  std::vector<FindingNote> notes;
};

/// How the findings name a place.
struct FindingForm {
  /// The source's path as it was opened.
  std::string_view file;
  /// A tokenised or protected save has no text lines: its places are named
  /// by their BASIC line numbers, which `facts` holds.
  bool by_line_number = false;
};

/// Writes `findings` in the order of their places (of one place, in the
/// order found), each followed by its notes.
void WriteFindings(std::ostream& out, const FindingForm& form, const CheckFacts& facts,
                   std::vector<Finding> findings);

}  // namespace morv
