#include "checks/findings.h"

#include <algorithm>

namespace morv {

namespace {

/// The number of the line that holds `place`, as the source writes it: the
/// last numbered line at or before it.
std::string_view LineNumberAt(const CheckFacts& facts, SourcePlace place) {
  auto after = std::upper_bound(
      facts.lines.begin(), facts.lines.end(), place.line,
      [](int64_t line, const CheckFacts::Line& entry) { return line < entry.place.line; });
  while (after != facts.lines.begin()) {
    --after;
    if (after->number.size != 0) return facts.Text(after->number);
  }
  return {};
}

void WritePlaced(std::ostream& out, const FindingForm& form, const CheckFacts& facts,
                 SourcePlace place, std::string_view kind, std::string_view text,
                 std::string_view check) {
  out << form.file;
  if (form.by_line_number)
    out << ": " << kind << ": " << LineNumberAt(facts, place) << ": ";
  else
    out << ':' << place.line << ':' << place.column << ": " << kind << ": ";
  out << text;
  if (!check.empty()) out << " [-W" << check << ']';
  out << '\n';
}

}  // namespace

void WriteFindings(std::ostream& out, const FindingForm& form, const CheckFacts& facts,
                   std::vector<Finding> findings) {
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return a.place.line != b.place.line ? a.place.line < b.place.line
                                        : a.place.column < b.place.column;
  });
  for (const Finding& finding : findings) {
    WritePlaced(out, form, facts, finding.place, "warning", finding.text, finding.check);
    for (const FindingNote& note : finding.notes)
      WritePlaced(out, form, facts, note.place, "note", note.text, {});
  }
}

}  // namespace morv
