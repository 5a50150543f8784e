// What the first pass finds in the program, handed to the header and the
// second pass as one value.
#pragma once

#include <optional>

#include "base/line_number_set.h"
#include "base/name_lists.h"
#include "pass1/check_facts.h"
#include "pass1/label_references.h"

namespace morv {

struct ProgramFacts {
  /// The line numbers after GOTO, GOSUB, THEN and ELSE: the lines that get
  /// a label.
  LineNumberSet ReferencedLines;
  NameList ArrayNames;
  NameList VariableNames;
  NameList StringNames;
  /// Every jump and the line that holds it: kept only when a switch needs
  /// it (/L).
  std::optional<LabelReferences> Jumps;
  /// What the checks of /W read: gathered only with /W.
  std::optional<CheckFacts> Checks;
};

}  // namespace morv
