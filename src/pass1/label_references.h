// The record of where each label is reached from: every line number that the
// first pass collects, with the keyword before it and the line that holds it,
// and the number of every source line; it writes the "Labels:" section of the
// header. It keeps its own copy of what it needs, so that it does not depend
// on how the first pass keeps ReferencedLines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/block_array.h"

namespace morv {

class ResultFile;

/// The keyword after which a line number stands.
enum class ReferenceKind : uint8_t { kGoto, kGosub, kThen, kElse };

class LabelReferences {
 public:
  bool empty() const { return references_.size() == 0; }
  void clear();

  /// Notes the next source line: its number text, or, when it has none, its
  /// place in the file, which then names it.
  void NoteSourceLine(std::string_view number_text, int64_t line_counter);
  /// Records that the line noted last refers to the line number `number`
  /// (digits, at least one).
  void Add(ReferenceKind kind, std::string_view number);

  /// Writes the section, or nothing when no reference was recorded; the
  /// references are put in order in place.
  void Write(ResultFile& out, std::string_view indent_unit, bool use_tabs);

 private:
  struct Reference {
    /// A plain number's value, or kApart and an index into labels_apart_.
    uint32_t label;
    uint32_t line : 30;  // index into line_values_
    uint32_t kind : 2;
    /// The value of the line's number, as in line_values_.
    uint32_t line_value;
  };

  class NamedLines;

  /// Orders the references by label, those of one label in source order.
  void SortReferences();
  /// The values of the source lines' plain numbers in order, when the lines
  /// do not stand in that order; empty when they do.
  std::vector<uint32_t> SortedLineValues() const;
  /// The end of the references, ordered, to the label `label` whose first
  /// is at `begin`; `scratch` holds the labels compared.
  size_t LabelEnd(size_t begin, std::string_view label, std::string& scratch) const;
  /// Appends the keywords and the lines of the references from `begin` to
  /// `end`, grouped by keyword, each line once however many share its
  /// number; `named` keeps the names of a group.
  void AppendGroups(std::string& line, size_t begin, size_t end, NamedLines& named) const;
  /// Appends the label that `reference` refers to, without its "L".
  void AppendLabel(std::string& text, const Reference& reference) const;
  /// The name of the line that holds `reference` when the line is named
  /// apart: its number text, or "#" and its place.
  std::string_view NameApart(const Reference& reference) const;

  /// The value of every source line's number, in source order, or a mark
  /// for the lines in lines_apart_: those whose number is not plain (a
  /// leading zero, too large) and those without one.
  BlockArray<uint32_t> line_values_;
  /// The index and the name of each of those lines ("#" and its place, or
  /// its number text), in source order.
  std::vector<std::pair<size_t, std::string>> lines_apart_;
  /// The text of each reference to a number that is not plain, with the
  /// value of its digits as far as it is known.
  std::vector<std::pair<std::string, uint32_t>> labels_apart_;
  BlockArray<Reference> references_;
};

}  // namespace morv
