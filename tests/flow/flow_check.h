// The check that a /S listing keeps the flow of the /B listing of the same
// program. Each listing is read on its own terms: the /B listing as the
// interpreter reads its source lines (an IF holds to the end of its source
// line, an ELSE belongs to the innermost IF of the line that has none), the
// /S listing by its blocks (IF ... ELSE ... END IF, DO ... LOOP, EXIT DO).
// Both become a graph of statements and tests, GOTOs and block ends taken as
// its edges, and the two graphs must be the same: the same statements in the
// same order, and from each the same conditions leading to the same next
// statements. This reader shares nothing with the program that writes /S.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace flow_check {

/// How a listing's blocks are read.
enum class Reading { kSourceLines, kBlocks };

struct Verdict {
  bool same = false;
  /// Why not, when not the same: the first difference found.
  std::string reason;
  /// The plain GOTO statements of each listing.
  size_t outline_gotos = 0;
  size_t structured_gotos = 0;
};

/// Compares the /B listing `outline` and the /S listing `structured`, each
/// the whole result file.
Verdict CompareListings(std::string_view outline, std::string_view structured);

/// True when `negated` is an allowed negation of the condition `condition`:
/// the inverse operator of a single comparison, NOT (c) of a true-or-false c,
/// or (c) = 0.
bool IsNegation(std::string_view condition, std::string_view negated);

}  // namespace flow_check
