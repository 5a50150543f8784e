#include "pass1/label_references.h"

#include <algorithm>
#include <charconv>
#include <new>

#include "driver/run_state.h"

namespace morv {

namespace {

constexpr size_t kLabelWidth = 8;
/// Digits that always fit in 64 bits.
constexpr size_t kValueDigits = 19;

constexpr std::string_view kKindNames[] = {"GOTO", "GOSUB", "THEN", "ELSE"};

/// The digits without their leading zeros.
std::string_view Significant(std::string_view digits) {
  size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

uint64_t ValueOf(std::string_view digits) {
  uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<uint64_t>(c - '0');
  return value;
}

/// A number text that the line store keeps by value: it gives the value
/// back as the same text.
bool IsPlainNumber(std::string_view digits) {
  return !digits.empty() && digits.size() <= kValueDigits &&
         (digits.size() == 1 || digits[0] != '0');
}

/// By numeric value, however many digits; equal values by their text, as
/// labels compare in the listing ("01000" before "1000").
bool LabelBefore(std::string_view a, std::string_view b) {
  std::string_view sa = Significant(a), sb = Significant(b);
  if (sa.size() != sb.size()) return sa.size() < sb.size();
  if (sa != sb) return sa < sb;
  return a < b;
}

/// A referenced label and what puts it in order quickly.
struct LabelKey {
  uint64_t value;  // when the significant digits fit
  bool fits;
  uint32_t label;
  std::string_view text;
};

bool KeyBefore(const LabelKey& a, const LabelKey& b) {
  if (a.fits && b.fits && a.value != b.value) return a.value < b.value;
  if (a.fits != b.fits) return a.fits;
  return LabelBefore(a.text, b.text);
}

}  // namespace

void LabelReferences::clear() {
  line_names_.clear();
  line_ends_.clear();
  last_line_counter_ = 0;
  references_.clear();
  line_values_.clear();
  other_line_numbers_.clear();
}

void LabelReferences::NoteSourceLine(std::string_view number_text) {
  if (number_text.empty()) return;
  if (IsPlainNumber(number_text))
    line_values_.push_back(ValueOf(number_text));
  else
    other_line_numbers_.emplace_back(number_text);
}

void LabelReferences::Add(size_t label, ReferenceKind kind, std::string_view number_text,
                          int64_t line_counter) {
  if (line_ends_.empty() || line_counter != last_line_counter_) {
    // A record keeps 30 bits for a line.
    if (line_ends_.size() >= (size_t{1} << 30)) throw std::bad_alloc();
    if (number_text.empty()) {
      char count[24];
      line_names_ += '#';
      line_names_.append(count, std::to_chars(count, count + sizeof count, line_counter).ptr);
    } else {
      line_names_ += number_text;
    }
    line_ends_.push_back(line_names_.size());
    last_line_counter_ = line_counter;
  }
  if (label >= UINT32_MAX || references_.size() >= UINT32_MAX) throw std::bad_alloc();
  references_.push_back({static_cast<uint32_t>(label), static_cast<uint32_t>(line_ends_.size() - 1),
                         static_cast<uint32_t>(kind)});
}

void LabelReferences::Write(RunState& run) {
  if (references_.empty()) return;
  const auto& labels = run.ReferencedLines.entries();

  // The references of each label together, in source order.
  std::vector<uint32_t> first(labels.size() + 1, 0);
  for (const Reference& r : references_) ++first[r.label + 1];
  for (size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
  std::vector<uint32_t> grouped(references_.size());
  {
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    for (size_t i = 0; i < references_.size(); ++i)
      grouped[next[references_[i].label]++] = static_cast<uint32_t>(i);
  }

  std::vector<LabelKey> keys;
  for (size_t label = 0; label < labels.size(); ++label) {
    if (first[label] == first[label + 1]) continue;
    std::string_view text = labels[label].EntryText;
    std::string_view digits = Significant(text);
    bool fits = digits.size() <= kValueDigits;
    keys.push_back({fits ? ValueOf(digits) : 0, fits, static_cast<uint32_t>(label), text});
  }
  std::sort(keys.begin(), keys.end(), KeyBefore);

  if (!std::is_sorted(line_values_.begin(), line_values_.end()))
    std::sort(line_values_.begin(), line_values_.end());
  std::sort(other_line_numbers_.begin(), other_line_numbers_.end());
  // Plain labels come in the order of their values: one walk finds them all.
  auto value_at = line_values_.begin();

  ResultFile& out = run.ResultFile;
  out.WriteLine("Labels:");
  std::string line;
  for (const LabelKey& key : keys) {
    line = run.IndentUnit;
    line += 'L';
    line += key.text;
    if (run.UseTabs)
      line += '\t';
    else
      line.resize(std::max(line.size() + 1, run.IndentUnit.size() + kLabelWidth), ' ');

    const uint32_t* begin = grouped.data() + first[key.label];
    const uint32_t* end = grouped.data() + first[key.label + 1];
    unsigned kinds_done = 0;
    for (const uint32_t* at = begin; at != end; ++at) {
      unsigned kind = references_[*at].kind;
      if (kinds_done & (1u << kind)) continue;
      kinds_done |= 1u << kind;
      if (at != begin) line += "; ";
      line += kKindNames[kind];
      line += ' ';
      uint32_t last_line = UINT32_MAX;
      for (const uint32_t* r = at; r != end; ++r) {
        const Reference& ref = references_[*r];
        if (ref.kind != kind || ref.line == last_line) continue;
        if (last_line != UINT32_MAX) line += ", ";
        size_t name_start = ref.line == 0 ? 0 : line_ends_[ref.line - 1];
        line.append(line_names_, name_start, line_ends_[ref.line] - name_start);
        last_line = ref.line;
      }
    }

    bool found;
    if (IsPlainNumber(key.text)) {
      while (value_at != line_values_.end() && *value_at < key.value) ++value_at;
      found = value_at != line_values_.end() && *value_at == key.value;
    } else {
      found = std::binary_search(other_line_numbers_.begin(), other_line_numbers_.end(), key.text);
    }
    if (!found) line += "  --no such line";
    out.WriteLine(line);
  }
  out.WriteLine("");
}

void NoteSourceLine(RunState& run) { run.LabelReferences.NoteSourceLine(run.LineNumberText); }

void RecordLabelReference(RunState& run, size_t label, ReferenceKind kind) {
  run.LabelReferences.Add(label, kind, run.LineNumberText, run.LineCounter);
}

void WriteLabelSection(RunState& run) { run.LabelReferences.Write(run); }

}  // namespace morv
