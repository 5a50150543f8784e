#include "pass1/label_references.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <unordered_set>

#include "base/files.h"
#include "base/line_number_set.h"

namespace morv {

namespace {

constexpr size_t kLabelWidth = 8;
/// A reference keeps 30 bits for its line.
constexpr size_t kMaxLines = size_t{1} << 30;
/// Plain numbers are below this; a label at or above it is not plain.
constexpr uint32_t kApart = uint32_t{1} << 31;
/// The value of a line whose number is not plain.
constexpr uint32_t kNamedApart = UINT32_MAX;

constexpr std::string_view kKindNames[] = {"GOTO", "GOSUB", "THEN", "ELSE"};

/// The digits without their leading zeros.
std::string_view Significant(std::string_view digits) {
  size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

/// The value of the digits when it is below UINT32_MAX, else UINT32_MAX.
uint32_t SmallValue(std::string_view digits) {
  digits = Significant(digits);
  if (digits.size() > 10) return UINT32_MAX;
  uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<uint64_t>(c - '0');
  return value < UINT32_MAX ? static_cast<uint32_t>(value) : UINT32_MAX;
}

/// True for a plain number, one that its value below kApart gives back: no
/// leading zero, not too large. Its value goes to `value`.
bool PlainValue(std::string_view digits, uint32_t* value) {
  uint64_t v;
  if (!PlainNumberValue(digits, 10, &v)) return false;
  *value = static_cast<uint32_t>(v);
  return v < kApart;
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

/// Moves `at` through the ascending `values` to the first number that is
/// not below `value`; true when it is `value`. Marks are passed over.
template <typename Values>
bool WalkTo(const Values& values, size_t& at, uint32_t value) {
  while (at < values.size() && (values[at] < value || values[at] == kNamedApart)) ++at;
  return at < values.size() && values[at] == value;
}

/// Moves `from` to `to` ordered by the 16 bits of `key` at `shift`, keeping
/// the order of equal ones.
template <typename From, typename To, typename Key>
void SortByDigit(const From& from, To& to, size_t size, unsigned shift, Key key) {
  std::vector<uint32_t> place((size_t{1} << 16) + 1, 0);
  for (size_t i = 0; i < size; ++i) ++place[((key(from[i]) >> shift) & 0xFFFF) + 1];
  for (size_t d = 1; d < place.size(); ++d) place[d] += place[d - 1];
  for (size_t i = 0; i < size; ++i) to[place[(key(from[i]) >> shift) & 0xFFFF]++] = from[i];
}

}  // namespace

/// The lines that one kind's list has named, by their names: lines that share
/// a number text are one name. Lines come in source order, whose numbers
/// mostly rise, so a number above every one named is new without a look-up.
class LabelReferences::NamedLines {
 public:
  void clear() {
    values_.clear();
    // A set's clear() would empty all its buckets, as many as it ever had.
    if (!looked_up_.empty()) looked_up_ = {};
    if (!texts_.empty()) texts_ = {};
  }

  /// True when the plain number `value` is named for the first time.
  bool AddValue(uint32_t value) {
    if (values_.empty() || value > values_.back()) {
      if (!looked_up_.empty()) looked_up_.insert(value);
      // The highest stays last.
      values_.push_back(value);
      return true;
    }
    if (looked_up_.empty()) looked_up_.insert(values_.begin(), values_.end());
    return looked_up_.insert(value).second;
  }

  /// The same for a line named apart: a number text that is not plain, or
  /// "#" and its place, which no other line has.
  bool AddText(std::string_view text) { return text[0] == '#' || texts_.insert(text).second; }

 private:
  /// The numbers in the order named while they rose; once one did not,
  /// every number named is in looked_up_ too.
  std::vector<uint32_t> values_;
  std::unordered_set<uint32_t> looked_up_;
  std::unordered_set<std::string_view> texts_;
};

void LabelReferences::clear() {
  line_values_.clear();
  lines_apart_.clear();
  labels_apart_.clear();
  references_.clear();
}

void LabelReferences::NoteSourceLine(std::string_view number_text, int64_t line_counter) {
  if (line_values_.size() >= kMaxLines) throw std::bad_alloc();
  uint32_t value;
  if (PlainValue(number_text, &value)) {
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

void LabelReferences::Add(ReferenceKind kind, std::string_view number) {
  if (references_.size() >= UINT32_MAX) throw std::bad_alloc();
  uint32_t label;
  if (!PlainValue(number, &label)) {
    if (labels_apart_.size() >= kApart) throw std::bad_alloc();
    label = kApart | static_cast<uint32_t>(labels_apart_.size());
    labels_apart_.emplace_back(number, SmallValue(number));
  }
  size_t line = line_values_.size() - 1;
  references_.push_back(
      {label, static_cast<uint32_t>(line), static_cast<uint32_t>(kind), line_values_[line]});
}

void LabelReferences::AppendLabel(std::string& text, const Reference& reference) const {
  if (reference.label < kApart)
    AppendNumber(text, reference.label);
  else
    text += labels_apart_[reference.label - kApart].first;
}

std::string_view LabelReferences::NameApart(const Reference& reference) const {
  size_t line = reference.line;
  auto apart = std::lower_bound(lines_apart_.begin(), lines_apart_.end(), line,
                                [](const auto& entry, size_t at) { return entry.first < at; });
  return apart->second;
}

void LabelReferences::SortReferences() {
  // By value, in two passes over 16 bits each, which keep the source order.
  auto value = [this](const Reference& r) {
    return r.label < kApart ? r.label : labels_apart_[r.label - kApart].second;
  };
  size_t size = references_.size();
  {
    std::vector<Reference> moved(size);
    SortByDigit(references_, moved, size, 0, value);
    SortByDigit(moved, references_, size, 16, value);
  }
  // A value that a label which is not plain has may stand for several
  // labels ("100", "0100"): those by their text.
  if (labels_apart_.empty()) return;
  std::vector<Reference> same;
  for (size_t begin = 0, end; begin < size; begin = end) {
    bool apart = false;
    for (end = begin; end < size && value(references_[end]) == value(references_[begin]); ++end)
      apart |= references_[end].label >= kApart;
    if (!apart) continue;
    same.clear();
    for (size_t i = begin; i < end; ++i) same.push_back(references_[i]);
    std::stable_sort(same.begin(), same.end(), [this](const Reference& a, const Reference& b) {
      std::string ta, tb;
      AppendLabel(ta, a);
      AppendLabel(tb, b);
      return LabelBefore(ta, tb);
    });
    for (size_t i = begin; i < end; ++i) references_[i] = same[i - begin];
  }
}

std::vector<uint32_t> LabelReferences::SortedLineValues() const {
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
  return sorted;
}

size_t LabelReferences::LabelEnd(size_t begin, std::string_view label, std::string& scratch) const {
  const Reference& first = references_[begin];
  size_t end = begin + 1;
  for (; end < references_.size(); ++end) {
    const Reference& r = references_[end];
    if (r.label == first.label) continue;
    if (r.label < kApart || first.label < kApart) break;
    scratch.clear();
    AppendLabel(scratch, r);
    if (scratch != label) break;
  }
  return end;
}

void LabelReferences::AppendGroups(std::string& line, size_t begin, size_t end,
                                   NamedLines& named) const {
  // The groups in the order of each kind's first reference.
  unsigned kinds_done = 0;
  for (size_t group = begin; group < end; ++group) {
    unsigned kind = references_[group].kind;
    if (kinds_done & (1u << kind)) continue;
    kinds_done |= 1u << kind;
    if (group != begin) line += "; ";
    line += kKindNames[kind];
    line += ' ';
    uint32_t last_line = UINT32_MAX;
    bool first_name = true;
    named.clear();
    for (size_t i = group; i < end; ++i) {
      const Reference& r = references_[i];
      if (r.kind != kind || r.line == last_line) continue;
      last_line = r.line;
      bool plain = r.line_value != kNamedApart;
      std::string_view apart = plain ? std::string_view() : NameApart(r);
      if (plain ? !named.AddValue(r.line_value) : !named.AddText(apart)) continue;
      if (!first_name) line += ", ";
      first_name = false;
      if (plain)
        AppendNumber(line, r.line_value);
      else
        line += apart;
    }
  }
}

void LabelReferences::Write(ResultFile& out, std::string_view indent_unit, bool use_tabs) {
  if (empty()) return;
  SortReferences();

  // Plain labels now come in the order of their values, so one walk over
  // the source lines' values in order finds them all.
  std::vector<uint32_t> sorted = SortedLineValues();
  size_t value_at = 0;
  std::vector<std::string_view> other_numbers;
  for (const auto& apart : lines_apart_) other_numbers.push_back(apart.second);
  std::sort(other_numbers.begin(), other_numbers.end());

  out.WriteLine("Labels:");
  std::string line;
  std::string label;
  std::string scratch;
  NamedLines named;
  size_t size = references_.size();
  for (size_t begin = 0, end; begin < size; begin = end) {
    const Reference& first = references_[begin];
    label.clear();
    AppendLabel(label, first);
    end = LabelEnd(begin, label, scratch);

    line = indent_unit;
    line += 'L';
    line += label;
    if (use_tabs)
      line += '\t';
    else
      line.resize(std::max(line.size() + 1, indent_unit.size() + kLabelWidth), ' ');
    AppendGroups(line, begin, end, named);

    bool found;
    if (first.label < kApart) {
      found = sorted.empty() ? WalkTo(line_values_, value_at, first.label)
                             : WalkTo(sorted, value_at, first.label);
    } else {
      found =
          std::binary_search(other_numbers.begin(), other_numbers.end(), std::string_view(label));
    }
    // A 0 after ON ERROR GOTO, ON KEY(n) GOSUB or in an ON ... GOSUB list
    // means "none", not a line: a label of value 0 is never marked.
    bool zero =
        first.label < kApart ? first.label == 0 : labels_apart_[first.label - kApart].second == 0;
    if (!found && !zero) line += "  --no such line";
    out.WriteLine(line);
  }
  out.WriteLine("");
}

}  // namespace morv
