#include "checks/program_checks.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/text_utils.h"

namespace morv {

namespace {

using Fact = CheckFacts::Fact;
using Jump = CheckFacts::Jump;
using Word = CheckFacts::Word;

constexpr std::string_view kMissingTarget = "missing-target";
constexpr std::string_view kDuplicateLine = "duplicate-line";
constexpr std::string_view kLineOrder = "line-order";
constexpr std::string_view kUnnumberedLine = "unnumbered-line";
constexpr std::string_view kLetterForDigit = "letter-for-digit";
constexpr std::string_view kForNext = "for-next";
constexpr std::string_view kWhileWend = "while-wend";
constexpr std::string_view kUndefinedFunction = "undefined-function";

std::string Upper(std::string_view text) {
  std::string upper(text);
  UpperCase(upper);
  return upper;
}

/// Loop variables as the interpreter tells them apart, leniently: by their
/// letters in capitals, without a numeric type sign (I and I! are one
/// variable, and I% may be too); each gets a number from 0, in the order
/// met. A program may have many loops and few variables: a name of up to
/// eight characters is found by its letters as one word, in a table of
/// its own.
/// The eight characters of `word` with "a" to "z" in capitals.
constexpr uint64_t UpperWord(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  uint64_t low = word & ~kHigh;
  // The high bit of each character from "a" on, and of each after "z".
  uint64_t from_a = low + (0x80 - 'a') * kOnes;
  uint64_t after_z = low + (0x80 - 'z' - 1) * kOnes;
  uint64_t lower = from_a & ~after_z & ~word & kHigh;
  return word - (lower >> 2);
}

static_assert(UpperWord(0x00007A615A417B60ull) == 0x00005A415A417B60ull);

class LoopVariables {
 public:
  /// The variable that the FOR or NEXT `fact` of `facts` names.
  uint32_t Of(const CheckFacts& facts, const Fact& fact) {
    std::string_view name = facts.Text(fact);
    bool sign = !name.empty() && (name.back() == '%' || name.back() == '!' || name.back() == '#');
    if (sign) name.remove_suffix(1);
    if (name.empty() || fact.text_size > Fact::kTextHere) {
      auto [at, added] = long_.try_emplace(Upper(name), count_);
      if (added) ++count_;
      return at->second;
    }
    // The name in place as one word, without its sign, in capitals; the
    // rest of the word is zeros, and no name is the word 0.
    uint64_t key;
    std::memcpy(&key, fact.text, sizeof key);
    if (name.size() < sizeof key) key &= (uint64_t{1} << (8 * name.size())) - 1;
    key = UpperWord(key);
    if (2 * (used_ + 1) > slots_.size()) Grow();
    Slot* slot = Find(key);
    if (slot->key == 0) {
      *slot = {key, count_++};
      ++used_;
    }
    return slot->id;
  }
  uint32_t size() const { return count_; }

 private:
  struct Slot {
    uint64_t key;
    uint32_t id;
  };

  Slot* Find(uint64_t key) {
    size_t mask = slots_.size() - 1;
    for (size_t at = (key * 0x9E3779B97F4A7C15ull) >> 40;; ++at) {
      Slot& slot = slots_[at & mask];
      if (slot.key == key || slot.key == 0) return &slot;
    }
  }
  void Grow() {
    std::vector<Slot> old(std::max<size_t>(16, 2 * slots_.size()));
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.key != 0) *Find(slot.key) = slot;
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
  std::unordered_map<std::string, uint32_t> long_;
  uint32_t count_ = 0;
};

/// Findings of one kind grouped by what they are about: the first use is
/// the finding, every further use a note on it.
template <typename Key>
class Grouped {
 public:
  explicit Grouped(std::vector<Finding>& out) : out_(out) {}

  /// True when `key` is new, for a finding; false after its note was added.
  bool Note(const Key& key, SourcePlace place, std::string note) {
    auto [at, added] = first_.try_emplace(key, out_.size());
    if (added) return true;
    out_[at->second].notes.push_back({place, std::move(note)});
    return false;
  }

 private:
  std::vector<Finding>& out_;
  std::map<Key, size_t> first_;
};

std::string_view JumpWord(Word word) {
  switch (word) {
    case Word::kGoto:
      return "GOTO";
    case Word::kGosub:
      return "GOSUB";
    case Word::kThen:
      return "THEN";
    case Word::kElse:
      return "ELSE";
    case Word::kResume:
      return "RESUME";
    case Word::kReturn:
      return "RETURN";
    case Word::kRun:
      return "RUN";
    default:
      return "RESTORE";
  }
}

void CheckMissingTargets(const ProgramLines& program, std::vector<Finding>& out) {
  const CheckFacts& facts = program.facts();
  size_t first = out.size();
  Grouped<LineKey> missing(out);
  facts.jumps.ForEach([&](const Jump& jump) {
    if (!program.Kept(jump.line)) return;
    LineKey key = program.Key(jump);
    if (program.Has(key)) return;
    if ((jump.flags & CheckFacts::kZeroMeansNone) && key == LineKey{}) return;
    std::string number = facts.NumberText(jump);
    std::string use = std::string(JumpWord(jump.word)) + " " + number;
    if (missing.Note(key, CheckFacts::PlaceOf(jump), use + " here too"))
      out.push_back({CheckFacts::PlaceOf(jump),
                     kMissingTarget,
                     use + ": the program has no line " + number,
                     {}});
  });
  if (out.size() == first) return;
  for (const Fact& fact : facts.facts) {
    if (fact.word != Word::kOtherFile) continue;
    out[first].notes.push_back(
        {facts.PlaceOf(fact), "the program holds " + std::string(facts.Text(fact)) +
                                  ": the missing lines may lie in another file"});
    break;
  }
}

std::string NumberText(const ProgramLines& program, uint32_t line) {
  return program.facts().NumberText(line);
}

void CheckUnnumberedLines(const ProgramLines& program, std::vector<Finding>& out) {
  const CheckFacts& facts = program.facts();
  for (const CheckFacts::LineApart& apart : facts.lines_apart) {
    if (facts.lines[apart.line] != CheckFacts::kUnnumbered) continue;
    std::string text = "this line has no number, and the interpreter stops loading here";
    uint32_t owner = program.Owner(apart.line);
    if (owner != ProgramLines::kNone)
      text += ": a continuation of line " + NumberText(program, owner) + "?";
    out.push_back({{int64_t{apart.line} + 1, apart.column}, kUnnumberedLine, std::move(text), {}});
  }
}

void CheckRepeatedLines(const ProgramLines& program, std::vector<Finding>& out) {
  const CheckFacts& facts = program.facts();
  // The copies of each number, in the file's order.
  std::map<LineKey, std::vector<uint32_t>> copies;
  for (uint32_t line = 0; line < facts.lines.size(); ++line)
    if (program.Numbered(line)) copies[program.Key(line)].push_back(line);
  for (const auto& [key, lines] : copies) {
    if (lines.size() < 2) continue;
    uint32_t kept = lines.back();
    std::string times = lines.size() == 2 ? "twice" : std::to_string(lines.size()) + " times";
    Finding finding{facts.PlaceOfLine(kept),
                    kDuplicateLine,
                    "line " + NumberText(program, kept) + " is given " + times +
                        ": the interpreter keeps this last one",
                    {}};
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      finding.notes.push_back(
          {facts.PlaceOfLine(lines[i]),
           "line " + NumberText(program, lines[i]) + " given before, which the interpreter drops"});
    out.push_back(std::move(finding));
  }
  // A line lower than the one before it, and given once: where it runs.
  const std::vector<uint32_t> order = program.RunOrder();
  std::vector<uint32_t> ranks(facts.lines.size(), ProgramLines::kNone);
  for (uint32_t rank = 0; rank < order.size(); ++rank) ranks[order[rank]] = rank;
  uint32_t before = ProgramLines::kNone;
  for (uint32_t line = 0; line < facts.lines.size(); ++line) {
    if (!program.Numbered(line)) continue;
    uint32_t previous = before;
    before = line;
    if (previous == ProgramLines::kNone || !(program.Key(line) < program.Key(previous)) ||
        copies[program.Key(line)].size() > 1)
      continue;
    uint32_t rank = ranks[line];
    std::string text = "line " + NumberText(program, line) + " comes after line " +
                       NumberText(program, previous) + ": the interpreter runs it ";
    std::string next = NumberText(program, order[rank + 1]);
    if (rank == 0)
      text += "first, before line " + next;
    else
      text += "between line " + NumberText(program, order[rank - 1]) + " and line " + next;
    out.push_back({facts.PlaceOfLine(line), kLineOrder, std::move(text), {}});
  }
}

void CheckLineNumbers(const ProgramLines& program, std::vector<Finding>& out) {
  if (!program.AllNumbered()) CheckUnnumberedLines(program, out);
  if (!program.InOrder()) CheckRepeatedLines(program, out);
}

/// The number that a letter name would be with its letters read as digits.
std::string AsDigits(std::string_view name) {
  std::string digits(name);
  for (char& c : digits) c = c == 'O' ? '0' : c == 'l' ? '1' : c;
  return digits;
}

/// The names that `used` facts read and no `given` fact gives, compared in
/// capitals: a finding at the first use of each, a note at every further
/// one; `describe` gives the finding's and the note's text for a name.
template <typename Describe>
void CheckNamesNeverGiven(const ProgramLines& program, Word given, Word used,
                          std::string_view check, Describe describe, std::vector<Finding>& out) {
  const CheckFacts& facts = program.facts();
  std::unordered_set<std::string> names_given;
  bool any_used = false;
  facts.facts.ForEach([&](const Fact& fact) {
    if (fact.word == given) names_given.insert(Upper(facts.Text(fact)));
    any_used |= fact.word == used;
  });
  if (!any_used) return;
  Grouped<std::string> names(out);
  for (const Fact& fact : facts.facts) {
    if (fact.word != used || !program.Kept(fact.line)) continue;
    std::string_view name = facts.Text(fact);
    std::string upper = Upper(name);
    if (names_given.count(upper) != 0) continue;
    auto [text, note] = describe(name);
    if (names.Note(upper, facts.PlaceOf(fact), std::move(note)))
      out.push_back({facts.PlaceOf(fact), check, std::move(text), {}});
  }
}

void CheckLetterNames(const ProgramLines& program, std::vector<Finding>& out) {
  CheckNamesNeverGiven(
      program, Word::kAssignedLetterName, Word::kLetterName, kLetterForDigit,
      [](std::string_view name) {
        std::string written(name);
        return std::pair(
            written + " is never assigned, so it is 0 here: " + AsDigits(name) + " meant?",
            written + " read here too");
      },
      out);
}

/// Calls `f` on the facts of the kept lines in the order the interpreter
/// meets them.
template <typename F>
void ForEachInRunOrder(const ProgramLines& program, F f) {
  const CheckFacts& facts = program.facts();
  // In order, every line is kept, in the order read.
  if (program.InOrder())
    facts.facts.ForEach(f);
  else
    for (uint32_t index : program.FactsInRunOrder()) f(facts.facts[index]);
}

bool IsLoop(Word word) {
  return word == Word::kFor || word == Word::kNext || word == Word::kWhile || word == Word::kWend;
}

void CheckForNext(const ProgramLines& program, std::vector<Finding>& out) {
  const CheckFacts& facts = program.facts();
  LoopVariables variables;
  // Per variable, whether a FOR of it came yet, and its FORs that no NEXT
  // has closed yet: a NEXT of the variable closes them, a bare NEXT all.
  std::vector<bool> opened;
  std::vector<std::vector<const Fact*>> open;
  size_t open_count = 0;
  bool any_for = false;
  ForEachInRunOrder(program, [&](const Fact& fact) {
    if (fact.word != Word::kFor && fact.word != Word::kNext) return;
    std::string_view name = facts.Text(fact);
    if (fact.word == Word::kNext && name.empty()) {
      if (open_count != 0)
        for (std::vector<const Fact*>& fors : open) fors.clear();
      open_count = 0;
      if (!any_for && !(fact.flags & CheckFacts::kRunTogether))
        out.push_back({CheckFacts::PlaceOf(fact), kForNext, "NEXT: no FOR comes before it", {}});
      return;
    }
    uint32_t variable = variables.Of(facts, fact);
    if (variable >= opened.size()) {
      opened.resize(variable + 1);
      open.resize(variable + 1);
    }
    if (fact.word == Word::kFor) {
      any_for = true;
      opened[variable] = true;
      if (!(fact.flags & CheckFacts::kRunTogether)) {
        open[variable].push_back(&fact);
        ++open_count;
      }
      return;
    }
    open_count -= open[variable].size();
    open[variable].clear();
    if (!opened[variable] && !(fact.flags & CheckFacts::kRunTogether)) {
      std::string named(name);
      out.push_back({CheckFacts::PlaceOf(fact),
                     kForNext,
                     "NEXT " + named + ": no FOR " + named + " comes before it",
                     {}});
    }
  });
  for (const std::vector<const Fact*>& fors : open)
    for (const Fact* fact : fors)
      out.push_back({CheckFacts::PlaceOf(*fact),
                     kForNext,
                     "FOR " + std::string(facts.Text(*fact)) + ": no NEXT after it closes it",
                     {}});
}

void CheckWhileWend(const ProgramLines& program, std::vector<Finding>& out) {
  // A WHILE or WEND run together with more letters reads two ways: the
  // nesting cannot be known.
  bool two_ways = false;
  program.facts().facts.ForEach([&two_ways](const Fact& fact) {
    two_ways |= (fact.word == Word::kWhile || fact.word == Word::kWend) &&
                (fact.flags & CheckFacts::kRunTogether);
  });
  if (two_ways) return;
  std::vector<const Fact*> open;
  ForEachInRunOrder(program, [&](const Fact& fact) {
    if (fact.word == Word::kWhile) {
      open.push_back(&fact);
    } else if (fact.word == Word::kWend) {
      if (open.empty())
        out.push_back(
            {CheckFacts::PlaceOf(fact), kWhileWend, "WEND: no WHILE before it opens it", {}});
      else
        open.pop_back();
    }
  });
  for (const Fact* fact : open)
    out.push_back(
        {CheckFacts::PlaceOf(*fact), kWhileWend, "WHILE: no WEND after it closes it", {}});
}

void CheckLoops(const ProgramLines& program, std::vector<Finding>& out) {
  bool any = false;
  program.facts().facts.ForEach([&any](const Fact& fact) { any |= IsLoop(fact.word); });
  if (!any) return;
  CheckForNext(program, out);
  CheckWhileWend(program, out);
}

void CheckFunctions(const ProgramLines& program, std::vector<Finding>& out) {
  CheckNamesNeverGiven(
      program, Word::kFunctionDefinition, Word::kFunctionUse, kUndefinedFunction,
      [](std::string_view name) {
        std::string fn = "FN" + std::string(name);
        return std::pair(fn + ": no DEF " + fn + " stands in the program", fn + " used here too");
      },
      out);
}

}  // namespace

std::vector<Finding> CheckProgram(const ProgramLines& program) {
  std::vector<Finding> findings;
  CheckMissingTargets(program, findings);
  CheckLineNumbers(program, findings);
  CheckLetterNames(program, findings);
  CheckLoops(program, findings);
  CheckFunctions(program, findings);
  return findings;
}

}  // namespace morv
