// Where each label is reached from: every line number that the first pass
// collects, with the keyword before it and the line that holds it, and the
// number of every source line, for the "Labels:" section of the header.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace morv {

struct RunState;

/// The keyword after which a line number stands.
enum class ReferenceKind : uint8_t { kGoto, kGosub, kThen, kElse };

class LabelReferences {
 public:
  bool empty() const { return references_.empty(); }
  void clear();

  /// Notes the number text of a source line; a line without one is not noted.
  void NoteSourceLine(std::string_view number_text);
  /// Records that the line being scanned refers to entry `label` of
  /// ReferencedLines. The line is named by `number_text`, or by "#" and
  /// `line_counter` when it has no number.
  void Add(size_t label, ReferenceKind kind, std::string_view number_text, int64_t line_counter);

  /// Writes the section, or nothing when no reference was recorded.
  void Write(RunState& run);

 private:
  struct Reference {
    uint32_t label;
    uint32_t line : 30;  // index into line_ends_
    uint32_t kind : 2;
  };

  /// The referring lines' names, one after the other; line_ends_[i] is where
  /// the name of line i ends.
  std::string line_names_;
  std::vector<size_t> line_ends_;
  int64_t last_line_counter_ = 0;
  std::vector<Reference> references_;

  /// Source line numbers of at most 19 digits without a leading zero, by
  /// value; all others as text.
  std::deque<uint64_t> line_values_;
  std::vector<std::string> other_line_numbers_;
};

/// Notes LineNumberText as the number of a source line.
void NoteSourceLine(RunState& run);

/// Records that the current line refers to entry `label` of ReferencedLines.
void RecordLabelReference(RunState& run, size_t label, ReferenceKind kind);

/// Writes the "Labels:" section of the header, when there is one.
void WriteLabelSection(RunState& run);

}  // namespace morv
