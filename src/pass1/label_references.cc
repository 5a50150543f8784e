#include "pass1/label_references.h"

#include <algorithm>
#include <charconv>
#include <new>

#include "driver/run_state.h"

namespace morv {

namespace {

constexpr size_t kLabelWidth = 8;
/// A reference keeps 30 bits for its label and for its line.
constexpr size_t kMaxIndex = size_t{1} << 30;
/// The value of a number that its value does not give back.
constexpr uint32_t kNamedApart = UINT32_MAX;

constexpr std::string_view kKindNames[] = {"GOTO", "GOSUB", "THEN", "ELSE"};

/// The digits without their leading zeros.
std::string_view Significant(std::string_view digits) {
  size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

/// The value of the digits when it is below kNamedApart, else kNamedApart.
uint32_t SmallValue(std::string_view digits) {
  digits = Significant(digits);
  if (digits.size() > 10) return kNamedApart;
  uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<uint64_t>(c - '0');
  return value < kNamedApart ? static_cast<uint32_t>(value) : kNamedApart;
}

/// True when `value`, the SmallValue of the digits, gives them back: no
/// leading zero, and small.
bool IsPlainNumber(std::string_view digits, uint32_t value) {
  return !digits.empty() && (digits.size() == 1 || digits[0] != '0') && value != kNamedApart;
}

void AppendNumber(std::string& text, uint32_t value) {
  char digits[16];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

/// By numeric value, however many digits; equal values by their text, as
/// labels compare in the listing ("01000" before "1000").
bool LabelBefore(std::string_view a, std::string_view b) {
  std::string_view sa = Significant(a), sb = Significant(b);
  if (sa.size() != sb.size()) return sa.size() < sb.size();
  if (sa != sb) return sa < sb;
  return a < b;
}

/// A referenced label, with what puts it in order and writes it without its
/// text in most cases: the texts lie in the order of first reference.
struct LabelKey {
  uint32_t value;
  uint32_t label : 31;
  uint32_t plain : 1;  // the text is the value's
  uint32_t count;      // of its references
};

/// Puts the keys in the order of the labels: by value in two passes over 16
/// bits each, which keep the order of equal values; those, which only
/// labels with leading zeros or many digits share, then by their text.
void SortKeys(std::vector<LabelKey>& keys, const std::deque<NameNode>& labels) {
  std::vector<LabelKey> moved(keys.size());
  for (unsigned shift : {0u, 16u}) {
    std::vector<uint32_t> place((1u << 16) + 1, 0);
    for (const LabelKey& key : keys) ++place[((key.value >> shift) & 0xFFFF) + 1];
    for (size_t i = 1; i < place.size(); ++i) place[i] += place[i - 1];
    for (const LabelKey& key : keys) moved[place[(key.value >> shift) & 0xFFFF]++] = key;
    keys.swap(moved);
  }
  for (auto same = keys.begin(); same != keys.end();) {
    auto end = same + 1;
    while (end != keys.end() && end->value == same->value) ++end;
    if (end - same > 1) {
      std::sort(same, end, [&labels](const LabelKey& a, const LabelKey& b) {
        return LabelBefore(labels[a.label].EntryText, labels[b.label].EntryText);
      });
    }
    same = end;
  }
}

/// Moves `at` through the ascending `values` to the first number that is
/// not below `value`; true when it is `value`. Marks are passed over.
template <typename Values>
bool WalkTo(const Values& values, size_t& at, uint32_t value) {
  while (at < values.size() && (values[at] < value || values[at] == kNamedApart)) ++at;
  return at < values.size() && values[at] == value;
}

}  // namespace

void LabelReferences::clear() {
  line_values_.clear();
  lines_apart_.clear();
  label_values_.clear();
  references_.clear();
}

void LabelReferences::NoteSourceLine(std::string_view number_text, int64_t line_counter) {
  if (line_values_.size() >= kMaxIndex) throw std::bad_alloc();
  uint32_t value = SmallValue(number_text);
  if (IsPlainNumber(number_text, value)) {
    line_values_.push_back(value);
    return;
  }
  std::string name(number_text);
  if (name.empty()) {
    char count[24];
    name = '#';
    name.append(count, std::to_chars(count, count + sizeof count, line_counter).ptr);
  }
  lines_apart_.emplace_back(line_values_.size(), std::move(name));
  line_values_.push_back(kNamedApart);
}

void LabelReferences::Add(size_t label, ReferenceKind kind, std::string_view number_text) {
  if (label >= kMaxIndex || references_.size() >= UINT32_MAX) throw std::bad_alloc();
  if (label >= label_values_.size()) {
    // Entries in between are the empty number, which names no label.
    while (label_values_.size() < label) label_values_.push_back(kNamedApart);
    uint32_t value = SmallValue(number_text);
    label_values_.push_back(IsPlainNumber(number_text, value) ? value : kNamedApart);
  }
  references_.push_back({static_cast<uint32_t>(label), static_cast<uint32_t>(kind),
                         static_cast<uint32_t>(line_values_.size() - 1)});
}

void LabelReferences::AppendLineName(std::string& text, const Placed& reference) const {
  if (reference.value != kNamedApart) {
    AppendNumber(text, reference.value);
    return;
  }
  size_t line = reference.line;
  auto apart = std::lower_bound(lines_apart_.begin(), lines_apart_.end(), line,
                                [](const auto& entry, size_t at) { return entry.first < at; });
  text += apart->second;
}

void LabelReferences::Write(RunState& run) {
  if (empty()) return;
  const std::deque<NameNode>& labels = run.ReferencedLines.entries();

  // The referenced labels in order. The passes below read the references
  // and the labels in their own order, so that the places they look up do
  // not wait for each other.
  std::vector<uint32_t> start(label_values_.size(), 0);
  for (size_t i = 0; i < references_.size(); ++i) ++start[references_[i].label];
  std::vector<LabelKey> keys;
  for (size_t l = 0; l < label_values_.size(); ++l) {
    if (start[l] == 0) continue;
    uint32_t value = label_values_[l];
    bool plain = value != kNamedApart;
    if (!plain) value = SmallValue(labels[l].EntryText);
    keys.push_back({value, static_cast<uint32_t>(l), plain, start[l]});
  }
  SortKeys(keys, labels);

  // The references label by label, each label's in source order.
  uint32_t next = 0;
  for (const LabelKey& key : keys) {
    start[key.label] = next;
    next += key.count;
  }
  std::vector<Placed> placed(references_.size());
  for (size_t i = 0; i < references_.size(); ++i) {
    const Reference& r = references_[i];
    placed[start[r.label]++] = {r.line, r.kind, line_values_[r.line]};
  }
  start = std::vector<uint32_t>();

  // Plain labels come in the order of their values, so one walk over the
  // source lines' values in order finds them all.
  std::vector<uint32_t> sorted;
  for (size_t i = 0, previous = 0; i < line_values_.size(); ++i) {
    uint32_t value = line_values_[i];
    if (value == kNamedApart) continue;
    if (value < previous) {
      for (size_t j = 0; j < line_values_.size(); ++j) {
        if (line_values_[j] != kNamedApart) sorted.push_back(line_values_[j]);
      }
      std::sort(sorted.begin(), sorted.end());
      break;
    }
    previous = value;
  }
  size_t value_at = 0;
  std::vector<std::string_view> other_numbers;
  for (const auto& apart : lines_apart_) other_numbers.push_back(apart.second);
  std::sort(other_numbers.begin(), other_numbers.end());

  ResultFile& out = run.ResultFile;
  out.WriteLine("Labels:");
  std::string line;
  const Placed* begin = placed.data();
  for (const LabelKey& key : keys) {
    line = run.IndentUnit;
    line += 'L';
    if (key.plain)
      AppendNumber(line, key.value);
    else
      line += labels[key.label].EntryText;
    if (run.UseTabs)
      line += '\t';
    else
      line.resize(std::max(line.size() + 1, run.IndentUnit.size() + kLabelWidth), ' ');

    // The groups in the order of each kind's first reference.
    const Placed* end = begin + key.count;
    unsigned kinds_done = 0;
    for (const Placed* first = begin; first != end; ++first) {
      unsigned kind = first->kind;
      if (kinds_done & (1u << kind)) continue;
      kinds_done |= 1u << kind;
      if (first != begin) line += "; ";
      line += kKindNames[kind];
      line += ' ';
      uint32_t last_line = UINT32_MAX;
      for (const Placed* r = first; r != end; ++r) {
        if (r->kind != kind || r->line == last_line) continue;
        if (last_line != UINT32_MAX) line += ", ";
        AppendLineName(line, *r);
        last_line = r->line;
      }
    }
    begin = end;

    bool found;
    if (key.plain) {
      found = sorted.empty() ? WalkTo(line_values_, value_at, key.value)
                             : WalkTo(sorted, value_at, key.value);
    } else {
      found = std::binary_search(other_numbers.begin(), other_numbers.end(),
                                 std::string_view(labels[key.label].EntryText));
    }
    if (!found) line += "  --no such line";
    out.WriteLine(line);
  }
  out.WriteLine("");
}

void NoteSourceLine(RunState& run) {
  run.LabelReferences.NoteSourceLine(run.LineNumberText, run.LineCounter);
}

void RecordLabelReference(RunState& run, size_t label, ReferenceKind kind,
                          std::string_view number_text) {
  run.LabelReferences.Add(label, kind, number_text);
}

void WriteLabelSection(RunState& run) { run.LabelReferences.Write(run); }

}  // namespace morv
