#include "checks/findings.h"

#include <algorithm>

namespace morv {

namespace {

/// The number of the line that holds `place`, as the source writes it: the
/// last numbered line at or before it.
std::string LineNumberAt(const CheckFacts& facts, SourcePlace place) {
  // A line's entry stands at its place.
  for (auto line = static_cast<size_t>(std::min<int64_t>(place.line, facts.lines.size())); line > 0;
       --line)
    if (facts.Numbered(static_cast<uint32_t>(line - 1)))
      return facts.NumberText(static_cast<uint32_t>(line - 1));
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
