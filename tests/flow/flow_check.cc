#include "flow/flow_check.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace flow_check {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (Upper(text[i]) != word[i]) return false;
  return true;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// ---------------------------------------------------------------------------
// Conditions.

/// The top-level operators of a condition: comparisons and the logical
/// words, outside parentheses and string literals.
struct Shape {
  std::vector<std::pair<size_t, std::string_view>> comparisons;  // at, operator with blanks
  std::vector<size_t> joins;                                     // AND, OR, XOR: at
  bool other_logic = false;                                      // NOT, EQV, IMP
  bool balanced = true;
};

Shape ShapeOf(std::string_view c) {
  Shape shape;
  int depth = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    char ch = c[i];
    if (ch == '"') {
      size_t close = c.find('"', i + 1);
      if (close == std::string_view::npos) {
        shape.balanced = false;
        return shape;
      }
      i = close;
      continue;
    }
    if (ch == '(') ++depth;
    if (ch == ')' && --depth < 0) shape.balanced = false;
    if (depth != 0) continue;
    std::string_view rest = c.substr(i);
    bool word_start = i == 0 || c[i - 1] == ' ';
    for (std::string_view op : {" <> ", " <= ", " >= ", " = ", " < ", " > "}) {
      if (rest.substr(0, op.size()) == op) {
        shape.comparisons.emplace_back(i, op);
        i += op.size() - 2;
        break;
      }
    }
    if (!word_start) continue;
    for (std::string_view word : {"AND ", "OR ", "XOR "})
      if (i > 0 && StartsWithWord(rest, word)) shape.joins.push_back(i);
    for (std::string_view word : {"NOT ", "NOT(", "EQV ", "IMP "})
      if (StartsWithWord(rest, word)) shape.other_logic = true;
  }
  if (depth != 0) shape.balanced = false;
  return shape;
}

bool IsSingleComparison(std::string_view c) {
  Shape shape = ShapeOf(c);
  return shape.balanced && shape.comparisons.size() == 1 && shape.joins.empty() &&
         !shape.other_logic;
}

/// A comparison, NOT of one, or such parts joined by AND, OR or XOR.
bool IsTrueOrFalse(std::string_view c) {
  Shape shape = ShapeOf(c);
  if (!shape.balanced) return false;
  size_t from = 0;
  std::vector<size_t> cuts = shape.joins;
  cuts.push_back(c.size() + 1);
  for (size_t cut : cuts) {
    std::string_view part = c.substr(from, cut - 1 - from);
    part = TrimRight(TrimLeft(part));
    if (StartsWithWord(part, "NOT ")) part = TrimLeft(part.substr(4));
    if (!IsSingleComparison(part)) return false;
    // Past the word and its blank.
    if (cut <= c.size()) {
      size_t word_end = c.find(' ', cut);
      if (word_end == std::string_view::npos) return false;
      from = word_end + 1;
    }
  }
  return true;
}

std::string_view Inverse(std::string_view op) {
  if (op == " = ") return " <> ";
  if (op == " <> ") return " = ";
  if (op == " < ") return " >= ";
  if (op == " >= ") return " < ";
  if (op == " > ") return " <= ";
  return " > ";
}

}  // namespace

bool IsNegation(std::string_view condition, std::string_view negated) {
  std::string zero = "(" + std::string(condition) + ") = 0";
  if (negated == zero) return true;
  if (IsTrueOrFalse(condition) && negated == "NOT (" + std::string(condition) + ")") return true;
  if (IsSingleComparison(condition)) {
    auto [at, op] = ShapeOf(condition).comparisons.front();
    std::string inverse = std::string(condition.substr(0, at)) + std::string(Inverse(op)) +
                          std::string(condition.substr(at + op.size()));
    if (negated == inverse) return true;
  }
  return false;
}

namespace {

// ---------------------------------------------------------------------------
// Reading a listing into instructions.

/// A place in the instruction list, or one of the places outside it.
using Place = int64_t;
constexpr Place kUnset = -1;

struct Instruction {
  enum Kind { kStatement, kTest, kJump } kind = kStatement;
  std::string text;  // a statement's text, a test's condition
  /// A statement's next, a test's true branch, a jump's target.
  Place next = kUnset;
  Place on_false = kUnset;  // a test's false branch
  /// Labels named by a statement (GOSUB, ON ... GOTO): each resolved later.
  std::vector<std::string> labels;
  /// A jump or a test branch to a label, resolved later.
  std::string next_label;
  std::string false_label;
  bool plain_goto = false;
};

struct BodyLine {
  std::string label;  // without its field's filling
  std::string text;   // without indentation, blanks at the end kept
  bool empty = false;
};

/// The body lines after "Start:".
std::vector<BodyLine> BodyLines(std::string_view listing, std::string* error) {
  std::vector<BodyLine> lines;
  bool in_body = false;
  size_t at = 0;
  while (at < listing.size()) {
    size_t end = listing.find('\n', at);
    if (end == std::string_view::npos) end = listing.size();
    std::string_view line = listing.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!in_body) {
      in_body = line == "Start:";
      continue;
    }
    BodyLine body;
    if (!line.empty() && line.front() == 'L') {
      // "L" and the digits, cut to the field's eight characters; then a tab
      // (/T) or the field's filling blanks.
      size_t end = 1;
      while (end < line.size() && end < 8 && line[end] >= '0' && line[end] <= '9') ++end;
      body.label = line.substr(0, end);
      if (end < line.size() && line[end] == '\t')
        line.remove_prefix(end + 1);
      else
        line.remove_prefix(std::min<size_t>(line.size(), 8));
    }
    body.text = TrimLeft(line);
    body.empty = body.label.empty() && TrimRight(body.text).empty();
    lines.push_back(std::move(body));
  }
  if (!in_body) *error = "no \"Start:\" line";
  return lines;
}

/// The labels after GOTO and GOSUB in a statement's text, outside strings.
std::vector<std::string> NamedLabels(std::string_view text) {
  std::vector<std::string> labels;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) break;
      i = close;
      continue;
    }
    if (i > 0 && text[i - 1] != ' ' && text[i - 1] != ':') continue;
    std::string_view rest = text.substr(i);
    size_t skip = StartsWithWord(rest, "GOTO") ? 4 : StartsWithWord(rest, "GOSUB") ? 5 : 0;
    if (skip == 0) continue;
    size_t p = i + skip;
    for (;;) {
      while (p < text.size() && (text[p] == ' ' || text[p] == ',')) ++p;
      if (p >= text.size() || text[p] != 'L') break;
      size_t digits = p + 1;
      while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
      if (digits == p + 1) break;
      labels.emplace_back(text.substr(p, digits - p));
      p = digits;
    }
    i = p > i ? p - 1 : i;
  }
  return labels;
}

/// Whether a statement is a comment or ends with one.
bool HasComment(std::string_view text) {
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == '\'' && !quoted) return true;
  }
  return false;
}

class Reader {
 public:
  Reader(Reading reading, std::vector<BodyLine> lines)
      : reading_(reading), lines_(std::move(lines)) {}

  bool Read(std::string* error);
  std::vector<Instruction>& Program() { return program_; }
  const std::map<std::string, Place>& Labels() const { return labels_; }
  const std::map<std::string, int>& LabelCounts() const { return label_counts_; }

 private:
  struct Scope {
    enum Kind { kIf, kDo };
    explicit Scope(Kind k) : kind(k) {}
    Kind kind;
    Place test = kUnset;  // an IF's test, whose false branch goes to its ELSE or end
    bool has_else = false;
    std::vector<Place> to_end;  // jumps and branches to the block's end
    Place head = kUnset;        // a DO's first place
  };

  Place Here() const { return static_cast<Place>(program_.size()); }
  void Emit(Instruction instruction) { program_.push_back(std::move(instruction)); }
  /// Points every place in `places` at the place that comes next.
  void PatchToHere(const std::vector<Place>& places) {
    for (Place p : places) {
      Instruction& i = program_[static_cast<size_t>(p)];
      if (i.kind == Instruction::kTest && i.on_false == kUnset)
        i.on_false = Here();
      else if (i.kind == Instruction::kTest && i.next == kUnset)
        i.next = Here();
      else
        i.next = Here();
    }
  }
  void CloseIf(Scope& scope) {
    if (!scope.has_else) scope.to_end.push_back(scope.test);
    PatchToHere(scope.to_end);
  }
  /// The end of a source line: every IF of the line ends (source-line reading).
  void EndSourceLine() {
    while (!line_scopes_.empty()) {
      CloseIf(line_scopes_.back());
      line_scopes_.pop_back();
    }
    PatchToHere(orphan_jumps_);
    orphan_jumps_.clear();
  }
  /// Whether the empty line at `at` ends a source line: every line's output
  /// ends with one, but one also stands in front of a run of comments, which
  /// may go on the line of the statements before it.
  bool EmptyLineEndsLine(size_t at) const {
    if (at + 1 >= lines_.size()) return true;
    const BodyLine& next = lines_[at + 1];
    // A blank statement after an ELSE, or before one.
    if (at > 0 && lines_[at - 1].label.empty() && TrimRight(lines_[at - 1].text) == "ELSE")
      return false;
    for (size_t i = at + 1; i < lines_.size(); ++i) {
      if (lines_[i].empty) continue;
      if (lines_[i].label.empty() && TrimRight(lines_[i].text) == "ELSE") return false;
      break;
    }
    if (next.empty || !next.label.empty()) return true;
    // A comment, or a statement that a comment follows.
    return !HasComment(next.text);
  }
  bool Statement(const BodyLine& line, std::string* error);
  /// Block reading: a FOR opens a body that an EXIT FOR leaves; the NEXT
  /// that names its variable, or none, ends it.
  void PairForAndNext(std::string_view text) {
    auto name_after = [text](size_t from, bool list) {
      std::string names;
      for (size_t i = from; i < text.size(); ++i) {
        char c = Upper(text[i]);
        if (c == ' ') continue;
        bool name = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '$' ||
                    c == '%' || c == '!' || c == '#';
        if (!name && !(list && c == ',')) break;
        names += c;
      }
      return names;
    };
    if (StartsWithWord(text, "FOR")) {
      fors_.push_back({name_after(3, false), {}});
      return;
    }
    if (!StartsWithWord(text, "NEXT")) return;
    std::string names = name_after(4, true);
    if (names.empty()) names = ",";
    size_t from = 0;
    while (from <= names.size() && !fors_.empty()) {
      size_t comma = names.find(',', from);
      std::string name =
          names.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
      if (!name.empty() && fors_.back().name != name) break;
      PatchToHere(fors_.back().exits);
      fors_.pop_back();
      if (comma == std::string::npos || names == ",") break;
      from = comma + 1;
    }
  }
  struct OpenFor {
    std::string name;
    std::vector<Place> exits;
  };
  std::vector<OpenFor> fors_;
  bool IfHeader(std::string_view text, std::string* condition) const;

  Reading reading_;
  std::vector<BodyLine> lines_;
  std::vector<Instruction> program_;
  std::map<std::string, Place> labels_;
  std::map<std::string, int> label_counts_;
  std::vector<Scope> line_scopes_;  // source-line reading: the IFs of the line
  std::vector<Place> orphan_jumps_;
  std::vector<Scope> blocks_;  // block reading
};

bool Reader::IfHeader(std::string_view text, std::string* condition) const {
  text = TrimRight(text);
  if (!StartsWithWord(text, "IF") || text.size() < 8 || text.substr(text.size() - 5) != " THEN")
    return false;
  *condition = TrimRight(TrimLeft(text.substr(2, text.size() - 7)));
  return true;
}

bool Reader::Read(std::string* error) {
  for (size_t at = 0; at < lines_.size(); ++at) {
    const BodyLine& line = lines_[at];
    if (reading_ == Reading::kSourceLines) {
      if (!line.label.empty()) EndSourceLine();
      if (line.empty) {
        if (EmptyLineEndsLine(at)) EndSourceLine();
        continue;
      }
    } else if (line.empty || !line.label.empty()) {
      // An ELSE of no IF passes over the rest of its line here too.
      if (!line.label.empty() || EmptyLineEndsLine(at)) {
        PatchToHere(orphan_jumps_);
        orphan_jumps_.clear();
      }
      if (line.empty) continue;
    }
    if (!line.label.empty()) {
      ++label_counts_[line.label];
      labels_.emplace(line.label, Here());
    }
    if (TrimRight(line.text).empty()) continue;
    if (!Statement(line, error)) return false;
  }
  if (reading_ == Reading::kSourceLines) {
    EndSourceLine();
  } else if (!blocks_.empty()) {
    *error = "a block is still open at the end";
    return false;
  }
  return true;
}

bool Reader::Statement(const BodyLine& line, std::string* error) {
  std::string_view text = TrimRight(line.text);
  std::string condition;
  const bool blocks = reading_ == Reading::kBlocks;

  if (IfHeader(text, &condition)) {
    Scope scope{Scope::kIf};
    scope.test = Here();
    Emit({Instruction::kTest, condition, Here() + 1, kUnset, {}, {}, {}, false});
    (blocks ? blocks_ : line_scopes_).push_back(scope);
    return true;
  }
  if (text == "ELSE") {
    if (blocks && !blocks_.empty() && blocks_.back().kind == Scope::kIf &&
        !blocks_.back().has_else) {
      Scope& scope = blocks_.back();
      scope.to_end.push_back(Here());
      Emit({Instruction::kJump, "", kUnset, kUnset, {}, {}, {}, false});
      program_[static_cast<size_t>(scope.test)].on_false = Here();
      scope.has_else = true;
      return true;
    }
    if (blocks) {
      // A line that keeps the outline's blocks: its ELSE belongs to no IF.
      orphan_jumps_.push_back(Here());
      Emit({Instruction::kJump, "", kUnset, kUnset, {}, {}, {}, false});
      return true;
    }
    // The innermost IF of the line without an ELSE; the IFs inside it end.
    size_t owner = line_scopes_.size();
    while (owner > 0 && line_scopes_[owner - 1].has_else) --owner;
    if (owner == 0) {
      // An ELSE of no IF: the rest of the line is passed over.
      orphan_jumps_.push_back(Here());
      Emit({Instruction::kJump, "", kUnset, kUnset, {}, {}, {}, false});
      return true;
    }
    while (line_scopes_.size() > owner) {
      CloseIf(line_scopes_.back());
      line_scopes_.pop_back();
    }
    Scope& scope = line_scopes_.back();
    scope.to_end.push_back(Here());
    Emit({Instruction::kJump, "", kUnset, kUnset, {}, {}, {}, false});
    program_[static_cast<size_t>(scope.test)].on_false = Here();
    scope.has_else = true;
    return true;
  }
  if (text == "END IF") {
    if (!blocks) {
      // Written where a source line ends.
      EndSourceLine();
      return true;
    }
    // A line that keeps the outline's blocks may end one that is none.
    if (blocks_.empty() || blocks_.back().kind != Scope::kIf) return true;
    CloseIf(blocks_.back());
    blocks_.pop_back();
    return true;
  }
  if (blocks) {
    bool do_while = StartsWithWord(text, "DO WHILE ");
    bool do_until = StartsWithWord(text, "DO UNTIL ");
    if (text == "DO" || do_while || do_until) {
      Scope scope{Scope::kDo};
      scope.head = Here();
      if (do_while || do_until) {
        scope.to_end.push_back(Here());
        Instruction test{
            Instruction::kTest, std::string(text.substr(9)), kUnset, kUnset, {}, {}, {}, false};
        if (do_while)
          test.next = Here() + 1;
        else
          test.on_false = Here() + 1;
        Emit(test);
      }
      blocks_.push_back(scope);
      return true;
    }
    bool loop_while = StartsWithWord(text, "LOOP WHILE ");
    bool loop_until = StartsWithWord(text, "LOOP UNTIL ");
    if (text == "LOOP" || loop_while || loop_until) {
      if (blocks_.empty() || blocks_.back().kind != Scope::kDo) {
        *error = "a LOOP outside a DO block";
        return false;
      }
      Scope scope = blocks_.back();
      blocks_.pop_back();
      if (text == "LOOP") {
        Emit({Instruction::kJump, "", scope.head, kUnset, {}, {}, {}, false});
      } else {
        Instruction test{
            Instruction::kTest, std::string(text.substr(11)), kUnset, kUnset, {}, {}, {}, false};
        if (loop_while) {
          test.next = scope.head;
          test.on_false = Here() + 1;
        } else {
          test.next = Here() + 1;
          test.on_false = scope.head;
        }
        Emit(test);
      }
      PatchToHere(scope.to_end);
      return true;
    }
    if (text == "EXIT FOR") {
      if (fors_.empty()) {
        *error = "an EXIT FOR outside a FOR body";
        return false;
      }
      fors_.back().exits.push_back(Here());
      Emit({Instruction::kJump, "", kUnset, kUnset, {}, {}, {}, false});
      return true;
    }
    if (text == "EXIT DO") {
      size_t inner = blocks_.size();
      while (inner > 0 && blocks_[inner - 1].kind != Scope::kDo) --inner;
      if (inner == 0) {
        *error = "an EXIT DO outside a DO block";
        return false;
      }
      blocks_[inner - 1].to_end.push_back(Here());
      Emit({Instruction::kJump, "", kUnset, kUnset, {}, {}, {}, false});
      return true;
    }
  }
  // A GOTO alone is an edge; any other statement falls through to the next,
  // and leads to the labels that it names.
  if (StartsWithWord(text, "GOTO L") && IsDigits(text.substr(6))) {
    Instruction jump{Instruction::kJump,          "", kUnset, kUnset, {},
                     std::string(text.substr(5)), {}, true};
    Emit(jump);
    return true;
  }
  Instruction statement{
      Instruction::kStatement, std::string(line.text), Here() + 1, kUnset, {}, {}, {}, false};
  statement.labels = NamedLabels(text);
  Emit(statement);
  if (blocks) PairForAndNext(text);
  // A comment takes the rest of its source line.
  if (!blocks && HasComment(text)) EndSourceLine();
  return true;
}

// ---------------------------------------------------------------------------
// The graph: statements and tests, with every jump followed to its end.

/// Where a branch leads: a node, the end of the program, a jump that never
/// reaches a statement, or a label with no line or with several.
struct Target {
  enum Kind { kNode, kEnd, kEndless, kMissing, kAmbiguous } kind = kEnd;
  int64_t node = 0;
  std::string label;
  bool operator==(const Target&) const = default;
};

struct Node {
  bool test = false;
  std::string text;
  Target next;
  Target on_false;
  std::vector<Target> labels;
};

struct Graph {
  std::vector<Node> nodes;
  size_t gotos = 0;
};

class GraphBuilder {
 public:
  explicit GraphBuilder(Reader& reader) : reader_(reader), program_(reader.Program()) {
    node_of_.assign(program_.size(), -1);
    for (size_t i = 0; i < program_.size(); ++i) {
      if (program_[i].kind != Instruction::kJump) {
        node_of_[i] = static_cast<int64_t>(count_++);
      }
    }
  }

  Graph Build() {
    Graph graph;
    for (size_t i = 0; i < program_.size(); ++i) {
      const Instruction& in = program_[i];
      if (in.plain_goto) ++graph.gotos;
      if (in.kind == Instruction::kJump) continue;
      Node node;
      node.test = in.kind == Instruction::kTest;
      node.text = in.text;
      node.next = Follow(in.next);
      if (node.test) node.on_false = Follow(in.on_false);
      for (const std::string& label : in.labels) node.labels.push_back(FollowLabel(label));
      graph.nodes.push_back(std::move(node));
    }
    return graph;
  }

 private:
  Target FollowLabel(const std::string& label) {
    auto count = reader_.LabelCounts().find(label);
    if (count == reader_.LabelCounts().end()) return {Target::kMissing, 0, label};
    if (count->second > 1) return {Target::kAmbiguous, 0, label};
    return Follow(reader_.Labels().at(label));
  }

  Target Follow(Place place) {
    std::vector<bool> seen(program_.size(), false);
    while (place >= 0 && static_cast<size_t>(place) < program_.size()) {
      const Instruction& in = program_[static_cast<size_t>(place)];
      if (in.kind != Instruction::kJump)
        return {Target::kNode, node_of_[static_cast<size_t>(place)], {}};
      if (seen[static_cast<size_t>(place)]) return {Target::kEndless, 0, {}};
      seen[static_cast<size_t>(place)] = true;
      if (!in.next_label.empty()) {
        auto count = reader_.LabelCounts().find(in.next_label);
        if (count == reader_.LabelCounts().end()) return {Target::kMissing, 0, in.next_label};
        if (count->second > 1) return {Target::kAmbiguous, 0, in.next_label};
        place = reader_.Labels().at(in.next_label);
      } else {
        place = in.next;
      }
    }
    return {Target::kEnd, 0, {}};
  }

  Reader& reader_;
  std::vector<Instruction>& program_;
  std::vector<int64_t> node_of_;
  size_t count_ = 0;
};

std::string Describe(const Target& t) {
  switch (t.kind) {
    case Target::kNode:
      return "statement " + std::to_string(t.node + 1);
    case Target::kEnd:
      return "the end";
    case Target::kEndless:
      return "an endless jump";
    case Target::kMissing:
      return "missing " + t.label;
    case Target::kAmbiguous:
      return "ambiguous " + t.label;
  }
  return "";
}

std::optional<Graph> ReadGraph(std::string_view listing, Reading reading, std::string* error) {
  std::vector<BodyLine> lines = BodyLines(listing, error);
  if (!error->empty()) return std::nullopt;
  Reader reader(reading, std::move(lines));
  if (!reader.Read(error)) return std::nullopt;
  for (const Instruction& in : reader.Program()) {
    if (in.next == kUnset && in.next_label.empty() && in.kind != Instruction::kStatement) {
      *error = "a branch that leads nowhere";
      return std::nullopt;
    }
  }
  return GraphBuilder(reader).Build();
}

}  // namespace

Verdict CompareListings(std::string_view outline, std::string_view structured) {
  Verdict verdict;
  std::string error;
  std::optional<Graph> b = ReadGraph(outline, Reading::kSourceLines, &error);
  if (!b) {
    verdict.reason = "/B listing: " + error;
    return verdict;
  }
  // The same body is the same flow, however its blocks are read.
  auto body = [](std::string_view listing) {
    size_t start = listing.find("\r\nStart:\r\n");
    return start == std::string_view::npos ? listing : listing.substr(start);
  };
  if (body(outline) == body(structured)) {
    verdict.outline_gotos = verdict.structured_gotos = b->gotos;
    verdict.same = true;
    return verdict;
  }
  std::optional<Graph> s = ReadGraph(structured, Reading::kBlocks, &error);
  if (!s) {
    verdict.reason = "/S listing: " + error;
    return verdict;
  }
  verdict.outline_gotos = b->gotos;
  verdict.structured_gotos = s->gotos;
  size_t n = std::min(b->nodes.size(), s->nodes.size());
  for (size_t i = 0; i < n; ++i) {
    const Node& x = b->nodes[i];
    const Node& y = s->nodes[i];
    std::string where = "statement " + std::to_string(i + 1) + " (" + x.text + "): ";
    if (x.test != y.test) {
      verdict.reason = where + "a test in one listing only: " + y.text;
      return verdict;
    }
    if (x.labels != y.labels) {
      verdict.reason = where + "its labels lead elsewhere";
      return verdict;
    }
    if (!x.test) {
      if (x.text != y.text) {
        verdict.reason = where + "written as " + y.text;
        return verdict;
      }
      if (!(x.next == y.next)) {
        verdict.reason = where + "next is " + Describe(x.next) + ", in /S " + Describe(y.next);
        return verdict;
      }
      continue;
    }
    bool same = x.text == y.text && x.next == y.next && x.on_false == y.on_false;
    bool negated = IsNegation(x.text, y.text) && x.next == y.on_false && x.on_false == y.next;
    if (!same && !negated) {
      verdict.reason = where + "test becomes " + y.text + " with true to " + Describe(y.next) +
                       " and false to " + Describe(y.on_false) + "; in /B true to " +
                       Describe(x.next) + " and false to " + Describe(x.on_false);
      return verdict;
    }
  }
  if (b->nodes.size() != s->nodes.size()) {
    verdict.reason = "the /B listing has " + std::to_string(b->nodes.size()) +
                     " statements and tests, the /S listing " + std::to_string(s->nodes.size());
    return verdict;
  }
  verdict.same = true;
  return verdict;
}

}  // namespace flow_check
