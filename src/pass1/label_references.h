// Where each label is reached from: every line number that the first pass
// collects, with the keyword before it and the line that holds it, and the
// number of every source line, for the "Labels:" section of the header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morv {

struct RunState;

/// The keyword after which a line number stands.
enum class ReferenceKind : uint8_t { kGoto, kGosub, kThen, kElse };

/// A growing array in large blocks: nothing is copied as it grows, and the
/// blocks stay apart from the small nodes of the name lists, which the
/// passes look up all the time.
template <typename T>
class BlockArray {
 public:
  size_t size() const { return size_; }
  void clear() {
    blocks_.clear();
    size_ = 0;
  }
  void push_back(const T& item) {
    if (size_ == blocks_.size() * kBlock)
      blocks_.push_back(std::make_unique_for_overwrite<T[]>(kBlock));
    blocks_[size_ / kBlock][size_ % kBlock] = item;
    ++size_;
  }
  const T& operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }

 private:
  static constexpr size_t kBlock = size_t{1} << 16;
  std::vector<std::unique_ptr<T[]>> blocks_;
  size_t size_ = 0;
};

class LabelReferences {
 public:
  bool empty() const { return references_.size() == 0; }
  void clear();

  /// Notes the next source line: its number text, or, when it has none, its
  /// place in the file, which then names it.
  void NoteSourceLine(std::string_view number_text, int64_t line_counter);
  /// Records that the line noted last refers to entry `label` of
  /// ReferencedLines, whose text is `number_text`.
  void Add(size_t label, ReferenceKind kind, std::string_view number_text);

  /// Writes the section, or nothing when no reference was recorded.
  void Write(RunState& run);

 private:
  /// A reference as recorded, in source order.
  struct Reference {
    uint32_t label : 30;
    uint32_t kind : 2;
    uint32_t line;  // index into line_values_
  };
  /// A reference put in its label's place, with the value of its line.
  struct Placed {
    uint32_t line : 30;
    uint32_t kind : 2;
    uint32_t value;
  };

  /// Appends the name of the line that holds `reference`: its number, or
  /// "#" and its place.
  void AppendLineName(std::string& text, const Placed& reference) const;

  /// The value of every source line's number, in source order, or a mark
  /// for the lines in lines_apart_: those whose number has a leading zero or
  /// does not fit in 32 bits, and those without one.
  BlockArray<uint32_t> line_values_;
  /// The index and the name of each of those lines ("#" and its place, or
  /// its number text), in source order.
  std::vector<std::pair<size_t, std::string>> lines_apart_;
  /// The value of each entry of ReferencedLines, or the same mark when the
  /// value does not give back its text.
  BlockArray<uint32_t> label_values_;
  BlockArray<Reference> references_;
};

/// Notes LineNumberText as the number of a source line.
void NoteSourceLine(RunState& run);

/// Records that the current line refers to entry `label` of ReferencedLines,
/// whose text is `number_text`.
void RecordLabelReference(RunState& run, size_t label, ReferenceKind kind,
                          std::string_view number_text);

/// Writes the "Labels:" section of the header, when there is one.
void WriteLabelSection(RunState& run);

}  // namespace morv
