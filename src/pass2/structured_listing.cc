#include "pass2/structured_listing.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#include "base/failure.h"
#include "base/files.h"
#include "base/line_number_set.h"
#include "base/run_io.h"
#include "base/run_options.h"
#include "pass2/flow_tags.h"
#include "pass2/second_pass.h"

namespace morv {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// Whether `text` begins with `word` (in capitals), in any letter case.
bool BeginsWith(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (Upper(text[i]) != word[i]) return false;
  return true;
}

std::string_view TrimmedLeft(std::string_view text) {
  // The indentation comes in steps of eight blanks.
  while (text.size() >= 8 && std::memcmp(text.data(), "        ", 8) == 0) text.remove_prefix(8);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

std::string_view TrimmedRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsNameCharacter(char c) {
  c = Upper(c);
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '$' || c == '%' ||
         c == '!' || c == '#';
}

/// An IF's header as the interpreter reads it: a statement that begins with
/// IF and ends with THEN.
bool IsIfHeader(std::string_view text) {
  text = TrimmedRight(text);
  return BeginsWith(text, "IF") && text.size() >= 8 && text.substr(text.size() - 5) == " THEN";
}

/// The condition of an IF header.
std::string_view ConditionOf(std::string_view header) {
  header = TrimmedRight(header);
  return TrimmedRight(TrimmedLeft(header.substr(2, header.size() - 7)));
}

/// The number after a RESUME or RUN that begins `text`, or none.
std::string_view JumpWordNumber(std::string_view text) {
  for (std::string_view word : {"RESUME", "RUN"}) {
    if (!BeginsWith(text, word)) continue;
    std::string_view rest = TrimmedLeft(text.substr(word.size()));
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits > 0) return rest.substr(0, digits);
  }
  return {};
}

/// The variables a NEXT names, or the one a FOR counts, in capitals, into
/// `names`.
std::string_view NamesAfter(std::string_view text, size_t word, bool list, std::string& names) {
  names.clear();
  for (size_t i = word; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ' || c == '\t') continue;
    if (list && c == ',') {
      names += ',';
      continue;
    }
    if (!IsNameCharacter(c)) break;
    names += Upper(c);
  }
  return names;
}

/// Whether the outline's reading of the empty entry `at` of a line, inside
/// an IF, is plain: at the line's end, in front of a comment, or next to an
/// ELSE.
bool EmptyLineKnown(const LineShape& shape, size_t at) {
  const auto& entries = shape.entries;
  size_t next = at + 1;
  while (next < entries.size() &&
         (entries[next].role == LineShape::kEmpty || entries[next].role == LineShape::kEndIf))
    ++next;
  if (next == entries.size()) return true;
  if (entries[next].role == LineShape::kElse) return true;
  size_t before = at;
  while (before > 0 && entries[before - 1].role == LineShape::kEmpty) --before;
  if (before > 0 && entries[before - 1].role == LineShape::kElse) return true;
  if (at + 1 < entries.size() && entries[at + 1].role != LineShape::kEmpty) {
    bool quoted = false;
    for (char c : entries[at + 1].text) {
      if (c == '"') quoted = !quoted;
      if (c == '\'' && !quoted) return true;
    }
  }
  return false;
}

}  // namespace

void ShapeLine(const MarkedLine& line, bool use_tabs, LineShape& shape, FlowTexts* texts) {
  shape.entries.assign(line.size, {});
  shape.frozen = false;
  shape.items.clear();
  shape.item_entries.clear();
  shape.item_numbers.clear();
  shape.item_labelled.clear();
  bool label_taken = !line.labelled;
  for (size_t i = 0; i < line.size; ++i) {
    const MarkedLine::Out& out = line.outs[i];
    std::string_view text = out.text;
    bool label = false;
    if (!label_taken && !text.empty() && !out.end_if && !out.else_line) {
      size_t field = use_tabs ? line.number.size() + 2 : 8;
      text.remove_prefix(std::min(field, text.size()));
      label_taken = true;
      label = true;
    }
    LineShape::Entry& entry = shape.entries[i];
    entry.text = TrimmedLeft(text);
    if (out.end_if)
      entry.role = LineShape::kEndIf;
    else if (out.else_line)
      entry.role = LineShape::kElse;
    else if (TrimmedRight(entry.text).empty())
      entry.role = label ? LineShape::kLabelOnly : LineShape::kEmpty;
    else if (IsIfHeader(entry.text))
      entry.role = LineShape::kIf;
    else if (out.if_block)
      shape.frozen = true;  // an IF inside another statement's text
    else
      entry.role = LineShape::kStatement;
    if (out.if_block && entry.role != LineShape::kIf) shape.frozen = true;
    if (entry.role == LineShape::kEmpty && !entry.text.empty()) entry.role = LineShape::kStatement;
  }

  // The IFs of the line as the interpreter reads them.
  using Scope = LineShape::Scope;
  using GotoAt = LineShape::GotoAt;
  std::vector<Scope>& scopes = shape.scopes;
  scopes.clear();
  std::vector<GotoAt>& plain_gotos = shape.plain_gotos;
  plain_gotos.clear();
  size_t first_statement = SIZE_MAX, last_statement = SIZE_MAX;
  // For each IF of the line: whether it is top-level, its THEN part's count.
  std::vector<Scope>& closed = shape.closed;
  closed.assign(shape.entries.size(), Scope{});
  auto close = [&] {
    Scope scope = scopes.back();
    scopes.pop_back();
    closed[scope.entry] = scope;
  };
  std::vector<size_t>& depth_of = shape.depth_of;
  depth_of.assign(shape.entries.size(), 0);
  for (size_t i = 0; i < shape.entries.size(); ++i) {
    const LineShape::Entry& entry = shape.entries[i];
    depth_of[i] = scopes.size();
    switch (entry.role) {
      case LineShape::kIf:
      case LineShape::kStatement:
        if (first_statement == SIZE_MAX) first_statement = i;
        last_statement = i;
        if (!scopes.empty() && !scopes.back().has_else) {
          ++scopes.back().statements;
          scopes.back().last = i;
        }
        if (entry.role == LineShape::kIf) {
          Scope scope;
          scope.entry = i;
          scope.tagged = line.outs[i].if_block;
          scopes.push_back(scope);
        } else {
          const MarkedLine::Out& out = line.outs[i];
          std::string_view text = TrimmedRight(entry.text);
          if (!out.gotos.empty() && out.gotos.find(',') == std::string::npos &&
              BeginsWith(text, "GOTO L") && text.substr(6) == out.gotos)
            plain_gotos.push_back({i, scopes.size(), scopes.empty() ? 0 : scopes.back().entry});
        }
        break;
      case LineShape::kElse: {
        size_t owner = scopes.size();
        while (owner > 0 && scopes[owner - 1].has_else) --owner;
        if (owner == 0) {
          shape.frozen = true;
          break;
        }
        while (scopes.size() > owner) close();
        scopes.back().has_else = true;
        break;
      }
      case LineShape::kEmpty:
        // An empty line inside an IF's THEN or ELSE part (the outline writes
        // one after END or RETURN, and for a blank statement) reads as the
        // line's end in the outline; only those in front of a comment or
        // next to an ELSE do not.
        if (!scopes.empty() && !EmptyLineKnown(shape, i)) shape.frozen = true;
        break;
      default:
        break;
    }
  }
  while (!scopes.empty()) close();

  auto add = [&shape](FlowItem item, size_t entry, std::string_view number, bool labelled = true) {
    item.place = static_cast<FlowPlace>(entry) + 1;
    shape.items.push_back(std::move(item));
    shape.item_entries.push_back(entry);
    shape.item_numbers.push_back(number);
    shape.item_labelled.push_back(labelled);
  };
  if (shape.frozen) add({FlowItem::kFrozenLine}, 0, {});

  // Each number of a list, commas between.
  auto each = [](std::string_view list, auto take) {
    while (!list.empty()) {
      size_t comma = list.find(',');
      take(list.substr(0, comma));
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
  };
  for (size_t i = 0; i < shape.entries.size(); ++i) {
    const LineShape::Entry& entry = shape.entries[i];
    const MarkedLine::Out& out = line.outs[i];
    if (entry.role != LineShape::kStatement && entry.role != LineShape::kIf) continue;
    std::string_view text = entry.text;
    if (entry.role == LineShape::kIf && !shape.frozen) {
      const Scope& scope = closed[i];
      // IF c THEN GOTO n, alone in its THEN part and first among the IFs.
      if (depth_of[i] == 0 && scope.tagged && !scope.has_else && scope.statements == 1) {
        auto g = std::find_if(plain_gotos.begin(), plain_gotos.end(),
                              [&](const GotoAt& at) { return at.entry == scope.last; });
        if (g != plain_gotos.end() && g->scope_depth == 1) {
          FlowItem item{FlowItem::kIfGoto};
          if (texts != nullptr) item.set_text(texts->Keep(ConditionOf(text)));
          item.last_in_line = true;
          item.first_in_line = first_statement == i;
          add(std::move(item), i, line.outs[g->entry].gotos);
          continue;
        }
      }
      continue;
    }
    bool handled = false;
    if (!shape.frozen) {
      auto g = std::find_if(plain_gotos.begin(), plain_gotos.end(),
                            [&](const GotoAt& at) { return at.entry == i; });
      if (g != plain_gotos.end()) {
        handled = true;
        bool part_of_if_goto = false;
        if (g->scope_depth == 1) {
          const Scope& scope = closed[g->scope_entry];
          part_of_if_goto = depth_of[g->scope_entry] == 0 && scope.tagged && !scope.has_else &&
                            scope.statements == 1 && scope.last == i;
        }
        if (!part_of_if_goto) {
          FlowItem item{g->scope_depth == 0 ? FlowItem::kGoto : FlowItem::kInnerGoto};
          item.last_in_line = last_statement == i;
          item.first_in_line = first_statement == i;
          add(std::move(item), i, out.gotos);
        }
      }
    }
    if (!handled) {
      bool trap = BeginsWith(text, "ON ERROR");
      each(out.gotos, [&](std::string_view n) {
        FlowItem item{FlowItem::kOtherJump};
        item.enters = !trap;
        add(std::move(item), i, n);
      });
    }
    each(out.gosubs, [&](std::string_view n) {
      FlowItem item{FlowItem::kOtherJump};
      item.enters = false;
      add(std::move(item), i, n);
    });
    std::string_view to = out.return_to;
    if (to.empty()) to = JumpWordNumber(text);
    if (!to.empty()) {
      FlowItem item{FlowItem::kOtherJump};
      // Not a label of the outline: its number is matched by value. Like a
      // GOSUB's, its target may lie inside a block; no jump that goes may
      // lead there.
      item.enters = false;
      add(std::move(item), i, to, false);
    }
    if (BeginsWith(text, "FOR")) {
      FlowItem item{FlowItem::kFor};
      if (texts != nullptr) item.set_text(texts->Keep(NamesAfter(text, 3, false, shape.names)));
      item.first_in_line = depth_of[i] == 0;
      add(std::move(item), i, {});
    } else if (BeginsWith(text, "NEXT")) {
      FlowItem item{FlowItem::kNext};
      if (texts != nullptr) item.set_text(texts->Keep(NamesAfter(text, 4, true, shape.names)));
      item.first_in_line = depth_of[i] == 0;
      item.last_in_line = last_statement == i;
      add(std::move(item), i, {});
    } else if (BeginsWith(text, "WHILE")) {
      add({FlowItem::kWhile}, i, {});
    } else if (BeginsWith(text, "WEND")) {
      add({FlowItem::kWend}, i, {});
    }
  }
}

namespace {

/// The first line of `line` that holds a statement, or its size: no line
/// after it carries the label field.
size_t LabelCarrier(const MarkedLine& line) {
  for (size_t j = 0; j < line.size; ++j)
    if (!line.outs[j].text.empty() && !line.outs[j].end_if && !line.outs[j].else_line) return j;
  return line.size;
}

/// The text of a line of `line` after its label field, if it has one;
/// `carrier` is the line's LabelCarrier.
std::string_view AfterLabel(const MarkedLine& line, size_t i, size_t carrier, bool use_tabs,
                            bool* label) {
  std::string_view text = line.outs[i].text;
  *label = false;
  if (!line.labelled || i > carrier || text.empty()) return text;
  *label = true;
  return text.substr(std::min(use_tabs ? line.number.size() + 2 : 8, text.size()));
}

/// A line that the structuring has nothing to do with: no marks, and no
/// statement that begins like IF, FOR, NEXT, WHILE, WEND, RESUME or RUN.
bool IsPlainLine(const MarkedLine& line, bool use_tabs) {
  size_t carrier = LabelCarrier(line);
  for (size_t i = 0; i < line.size; ++i) {
    const MarkedLine::Out& out = line.outs[i];
    if (out.if_block || out.else_line || out.end_if || !out.gotos.empty() || !out.gosubs.empty() ||
        !out.return_to.empty())
      return false;
    bool label;
    std::string_view text = TrimmedLeft(AfterLabel(line, i, carrier, use_tabs, &label));
    if (text.empty()) continue;
    switch (Upper(text.front())) {
      case 'I':
      case 'F':
      case 'N':
      case 'W':
      case 'R':
        return false;
      default:
        break;
    }
  }
  return true;
}

/// The scratch file that holds the marked outline: unnamed, beside the
/// result when its folder allows, else in the folder for temporary files;
/// in memory for a run that touches no file.
class Scratch {
 public:
  explicit Scratch(RunIO& io) : run_(io) {}
  ~Scratch() {
    if (fd_ >= 0) close(fd_);
  }

  /// Makes `out` write to the scratch file.
  void Open(ResultFile& out) {
    if (run_.TextResult != nullptr) {
      out.CreateText(&text_);
      in_memory_ = true;
      return;
    }
    std::string folder = ".";
    size_t slash = run_.ResultName.rfind('/');
    if (slash != std::string::npos) folder = slash == 0 ? "/" : run_.ResultName.substr(0, slash);
    const char* tmp = std::getenv("TMPDIR");
    for (const std::string& dir : {folder, std::string(tmp != nullptr ? tmp : "/tmp")}) {
      fd_ = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
      if (fd_ >= 0) break;
    }
    // A file system without unnamed files: a named one, removed at once.
    for (const std::string& dir : {folder, std::string(tmp != nullptr ? tmp : "/tmp")}) {
      if (fd_ >= 0) break;
      std::string name = dir + "/.morvXXXXXX";
      fd_ = mkstemp(name.data());
      if (fd_ >= 0) unlink(name.c_str());
    }
    if (fd_ < 0) {
      run_.PendingIO.Set(ErrorNumberFor(errno, true));
      return;
    }
    int write_fd = dup(fd_);
    if (write_fd < 0) {
      run_.PendingIO.Set(ErrorNumberFor(errno, true));
      return;
    }
    out.CreateOnDescriptor(write_fd);
  }

  /// Reads the scratch file from its start, a line at a time. A line is
  /// found by its place in the file; its text stays in the buffer while it
  /// lies at or after the place given to Keep.
  class Reader {
   public:
    /// A line without its CR LF: its place in the file and its size.
    struct Line {
      uint64_t at = 0;
      size_t size = 0;
    };

    explicit Reader(Scratch& scratch) : scratch_(scratch) {
      if (scratch_.in_memory_) {
        data_ = scratch_.text_.data();
        used_ = scratch_.text_.size();
        done_ = true;
      } else {
        buffer_.resize(kBlock);
        data_ = buffer_.data();
      }
    }
    /// The next line; false at the end.
    bool Next(Line* line) { return TakeLine(line) || NextAfterFill(line); }
    /// The text of a line, valid until the next read.
    std::string_view Text(Line line) const {
      return std::string_view(data_ + (line.at - base_), line.size);
    }
    /// The lines from `at` on are still wanted after the next reads.
    void Keep(uint64_t at) { keep_ = at; }
    /// The place of the next line.
    uint64_t Position() const { return pos_; }
    /// Makes the line at `at`, which is kept, the next one.
    void Rewind(uint64_t at) { pos_ = at; }
    /// How often a read of the file has moved the texts in the buffer.
    uint64_t Moves() const { return moves_; }

   private:
    static constexpr size_t kBlock = 1 << 16;

    /// The CR of the first CR LF in [start, stop), or null.
    static const char* FindLineEnd(const char* start, const char* stop) {
      while (stop - start >= 2) {
        const void* cr = std::memchr(start, '\r', static_cast<size_t>(stop - start - 1));
        if (cr == nullptr) return nullptr;
        const char* p = static_cast<const char*>(cr);
        if (p[1] == '\n') return p;
        start = p + 1;
      }
      return nullptr;
    }
    /// The next line if the buffer holds it whole.
    bool TakeLine(Line* line) {
      const char* start = data_ + (pos_ - base_);
      const char* end = FindLineEnd(start, data_ + used_);
      if (end == nullptr) return false;
      line->at = pos_;
      line->size = static_cast<size_t>(end - start);
      pos_ += line->size + 2;
      return true;
    }
    /// Next for a line that the buffer does not hold whole.
    bool NextAfterFill(Line* line) {
      while (Fill())
        if (TakeLine(line)) return true;
      // The last line, without a CR LF.
      if (pos_ >= base_ + used_) return false;
      line->at = pos_;
      line->size = static_cast<size_t>(base_ + used_ - pos_);
      pos_ = base_ + used_;
      return true;
    }
    /// Reads a block more, after what is kept; false at the end.
    bool Fill() {
      if (done_) return false;
      ++moves_;
      size_t from = static_cast<size_t>(std::min(keep_, pos_) - base_);
      std::memmove(buffer_.data(), buffer_.data() + from, used_ - from);
      used_ -= from;
      base_ += from;
      if (buffer_.size() - used_ < kBlock) {
        buffer_.resize(std::max(buffer_.size() * 2, used_ + kBlock));
        data_ = buffer_.data();
      }
      ssize_t got;
      do {
        got = pread(scratch_.fd_, buffer_.data() + used_, buffer_.size() - used_,
                    static_cast<off_t>(base_ + used_));
      } while (got < 0 && errno == EINTR);
      if (got <= 0) {
        if (got < 0) scratch_.run_.PendingIO.Set(ErrorNumberFor(errno, false));
        done_ = true;
        return false;
      }
      used_ += static_cast<size_t>(got);
      return true;
    }

    Scratch& scratch_;
    std::vector<char> buffer_;
    const char* data_ = nullptr;  // the buffer, or the text in memory
    size_t used_ = 0;
    uint64_t base_ = 0;  // the place of the buffer's first byte
    uint64_t pos_ = 0;   // the place of the next line
    uint64_t keep_ = 0;
    uint64_t moves_ = 0;
    bool done_ = false;
  };

 private:
  RunIO& run_;
  int fd_ = -1;
  std::string text_;
  bool in_memory_ = false;
};

/// The marked outline, a source line at a time.
class MarkedLines {
 public:
  explicit MarkedLines(Scratch& scratch) : reader_(scratch) { have_ = reader_.Next(&next_); }

  /// The lines before the first source line ("Start:").
  bool NextLead(std::string_view* line) {
    if (!have_ || IsLineMark(reader_.Text(next_))) return false;
    *line = reader_.Text(next_);
    reader_.Keep(next_.at);
    have_ = reader_.Next(&next_);
    return true;
  }

  /// The next source line; its texts are the reader's, valid until the next
  /// call.
  bool Next(MarkedLine& line) {
    if (!have_) return false;
    // The lines stay in the buffer from the mark on. The texts are views
    // into it: when a read of the file moves it, the lines are read again,
    // from the buffer.
    reader_.Keep(next_.at);
    const Scratch::Reader::Line mark = next_;
    const uint64_t first = reader_.Position();
    for (;;) {
      uint64_t moves = reader_.Moves();
      ReadLines(line);
      if (reader_.Moves() == moves) break;
      reader_.Rewind(first);
    }
    std::string_view mark_text = reader_.Text(mark);
    line.labelled = mark_text.size() > 2 && mark_text[2] == '1';
    line.number = mark_text.substr(std::min<size_t>(3, mark_text.size()));
    return true;
  }

 private:
  /// The lines of a source line, up to the next mark of one.
  void ReadLines(MarkedLine& line) {
    joined_.clear();
    // outs[size] gathers the marks of the next statement.
    size_t size = 0;
    Fresh(line, 0);
    Scratch::Reader::Line got;
    while ((have_ = reader_.Next(&got))) {
      std::string_view text = reader_.Text(got);
      if (IsLineMark(text)) break;
      MarkedLine::Out& pending = line.outs[size];
      if (!text.empty() && text[0] == kFlowTag) {
        std::string_view payload = text.substr(std::min<size_t>(2, text.size()));
        if (payload.empty()) payload = {};
        switch (text.size() > 1 ? text[1] : '\0') {
          case kTagIf:
            pending.if_block = true;
            break;
          case kTagElse:
            pending.else_line = true;
            break;
          case kTagEndIf:
            pending.end_if = true;
            break;
          case kTagGoto:
            Append(pending.gotos, payload);
            break;
          case kTagGosub:
            Append(pending.gosubs, payload);
            break;
          case kTagReturnTo:
            pending.return_to = payload;
            break;
          default:
            break;
        }
        continue;
      }
      if (text.empty()) {
        // An empty line between a jump and its statement, where a run of
        // comments ends: the marks go with the statement.
        MarkedLine::Out saved = pending;
        pending = MarkedLine::Out();
        Fresh(line, ++size);
        line.outs[size] = saved;
        continue;
      }
      pending.text = text;
      Fresh(line, ++size);
    }
    next_ = got;
    // The last one was started for lines that did not come.
    line.size = size;
  }

  static bool IsLineMark(std::string_view text) {
    return text.size() >= 2 && text[0] == kFlowTag && text[1] == kTagSourceLine;
  }
  /// Makes outs[k] an Out without text or marks.
  static void Fresh(MarkedLine& line, size_t k) {
    if (line.outs.size() <= k) line.outs.resize(k + 1);
    line.outs[k] = MarkedLine::Out();
  }
  /// Adds `numbers` to a list, a comma between.
  void Append(std::string_view& list, std::string_view numbers) {
    if (list.empty()) {
      list = numbers;
      return;
    }
    // The lists that several marks make, which stay in place for the line.
    std::string& both = joined_.emplace_back();
    both.reserve(list.size() + 1 + numbers.size());
    both.append(list).append(1, ',').append(numbers);
    list = both;
  }

  Scratch::Reader reader_;
  Scratch::Reader::Line next_;
  bool have_ = false;
  std::deque<std::string> joined_;
};

/// The value of a plain line number, or false.
bool NumberValue(std::string_view number, uint64_t* value) {
  return PlainNumberValue(number, 18, value);
}

void FindLinesOf(Scratch& scratch, std::vector<std::pair<uint64_t, size_t>>& wanted,
                 FlowGraph& graph);

/// The flow of the marked outline, and what the writer needs besides.
struct Flow {
  FlowGraph graph;
  /// A line keeps the outline's blocks: the whole listing does.
  bool frozen = false;
  std::vector<bool> labels;  // per item: a jump to a label of the outline
  /// The labelled lines' ordinals, in order, and for each item whose
  /// target is one of them, its index there.
  std::vector<int64_t> labelled_lines;
  std::vector<uint32_t> label_at;
};

/// The labelled lines by number (ascending): a search within one of as many
/// equal ranges of numbers as there are lines, so that a lookup touches a
/// line or two, not the whole list's depth.
class LabelledLines {
 public:
  explicit LabelledLines(const std::vector<std::pair<uint64_t, int64_t>>& lines) : lines_(lines) {
    if (lines.empty()) return;
    low_ = lines.front().first;
    high_ = lines.back().first;
    width_ = (high_ - low_) / lines.size() + 1;
    starts_.resize(lines.size() + 1);
    size_t k = 0;
    for (size_t b = 0; b < lines.size(); ++b) {
      uint64_t bound = low_ + b * width_;
      while (k < lines.size() && lines[k].first < bound) ++k;
      starts_[b] = static_cast<uint32_t>(k);
    }
    starts_[lines.size()] = static_cast<uint32_t>(lines.size());
  }

  /// The index of the line numbered `value`, or SIZE_MAX.
  size_t Find(uint64_t value) const {
    if (lines_.empty() || value < low_ || value > high_) return SIZE_MAX;
    size_t b = static_cast<size_t>((value - low_) / width_);
    auto first = lines_.begin() + starts_[b], last = lines_.begin() + starts_[b + 1];
    auto found = std::lower_bound(first, last, value,
                                  [](const auto& line, uint64_t v) { return line.first < v; });
    if (found == last || found->first != value) return SIZE_MAX;
    return static_cast<size_t>(found - lines_.begin());
  }

 private:
  const std::vector<std::pair<uint64_t, int64_t>>& lines_;
  uint64_t low_ = 0, high_ = 0, width_ = 1;
  std::vector<uint32_t> starts_;
};

/// Until the lines are known, a jump's target holds the value of its number
/// this way (any value of 18 digits fits; -1 stays "no line").
int64_t WantedTarget(uint64_t value) { return -2 - static_cast<int64_t>(value); }

Flow ReadFlow(Scratch& scratch, bool use_tabs) {
  Flow flow;
  MarkedLines lines(scratch);
  std::string_view lead;
  while (lines.NextLead(&lead)) {
  }
  MarkedLine line;
  LineShape shape;
  std::vector<std::pair<uint64_t, int64_t>> labelled_lines;  // in order, unless disorder
  bool have_previous = false;
  uint64_t previous = 0;
  int64_t ordinal = 0;
  while (lines.Next(line)) {
    uint64_t value = 0;
    // A line without a number is no jump's target; any other number must
    // be plain and greater than the one before.
    if (!line.number.empty()) {
      if (!NumberValue(line.number, &value) || (have_previous && value <= previous))
        flow.graph.disorder = true;
      have_previous = true;
      previous = value;
      if (line.labelled) labelled_lines.emplace_back(value, ordinal);
    }
    if (IsPlainLine(line, use_tabs)) {
      ++ordinal;
      continue;
    }
    ShapeLine(line, use_tabs, shape, &flow.graph.texts);
    if (shape.frozen) flow.frozen = flow.graph.disorder = true;
    if (line.size + 1 >= static_cast<size_t>(kLineSpan)) flow.graph.disorder = true;
    for (size_t i = 0; i < shape.items.size(); ++i) {
      FlowItem item = shape.items[i];
      item.place += LineStart(ordinal);
      std::string_view number = shape.item_numbers[i];
      bool label = false;
      if (!number.empty()) {
        uint64_t target;
        if (!NumberValue(number, &target))
          flow.graph.disorder = true;
        else
          item.target = WantedTarget(target);
        // RETURN n and RESUME n make no label of the outline.
        label = shape.item_labelled[i];
      }
      flow.graph.items.push_back(item);
      flow.labels.push_back(label);
    }
    ++ordinal;
  }
  flow.graph.lines = ordinal;
  std::vector<FlowItem>& items = flow.graph.items;
  if (flow.graph.disorder) {
    for (FlowItem& item : items) item.target = -1;
    return flow;
  }
  flow.label_at.assign(items.size(), 0);
  std::vector<std::pair<uint64_t, size_t>> unlabelled;  // value, item
  {
    LabelledLines by_number(labelled_lines);
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].target > -2) continue;
      uint64_t value = static_cast<uint64_t>(-2 - items[i].target);
      items[i].target = -1;
      size_t found = by_number.Find(value);
      if (found != SIZE_MAX) {
        items[i].target = labelled_lines[found].second;
        flow.label_at[i] = static_cast<uint32_t>(found);
      } else if (!flow.labels[i]) {
        unlabelled.emplace_back(value, i);
      }
    }
  }
  flow.labelled_lines.reserve(labelled_lines.size());
  for (const auto& [value, line] : labelled_lines) flow.labelled_lines.push_back(line);
  if (!unlabelled.empty()) FindLinesOf(scratch, unlabelled, flow.graph);
  return flow;
}

/// Where RETURN n, RESUME n and RUN n lead when line n has no label: read
/// from the source lines' marks once more.
void FindLinesOf(Scratch& scratch, std::vector<std::pair<uint64_t, size_t>>& wanted,
                 FlowGraph& graph) {
  std::sort(wanted.begin(), wanted.end());
  Scratch::Reader reader(scratch);
  Scratch::Reader::Line got;
  int64_t ordinal = -1;
  while (reader.Next(&got)) {
    reader.Keep(got.at);
    std::string_view text = reader.Text(got);
    if (text.size() < 3 || text[0] != kFlowTag || text[1] != kTagSourceLine) continue;
    ++ordinal;
    uint64_t value;
    if (!NumberValue(text.substr(3), &value)) continue;
    auto at = std::lower_bound(wanted.begin(), wanted.end(), std::make_pair(value, size_t{0}));
    for (; at != wanted.end() && at->first == value; ++at) graph.items[at->second].target = ordinal;
  }
}

/// Writes the body of the result from the marked outline and the plan.
class StructuredWriter {
 public:
  /// `labels`: the lines whose labels stay, in order; `all_labels`: every
  /// label stays, as in a listing where nothing is structured.
  StructuredWriter(RunIO& io, const RunOptions& options, const FlowPlan& plan,
                   const std::vector<int64_t>& labels, bool all_labels)
      : run_(io), options_(options), plan_(plan), labels_(labels), all_labels_(all_labels) {}

  void Write(Scratch& scratch, bool as_outline) {
    MarkedLines lines(scratch);
    std::string_view lead;
    while (lines.NextLead(&lead)) run_.ResultFile.WriteLine(lead);
    MarkedLine line;
    if (as_outline) {
      while (lines.Next(line)) {
        for (size_t i = 0; i < line.size; ++i) run_.ResultFile.WriteLine(line.outs[i].text);
        if (run_.PendingIO.IsSet()) CheckIO(run_);
      }
      return;
    }
    int64_t ordinal = 0;
    while (lines.Next(line)) {
      WriteLine(line, ordinal++);
      if (run_.PendingIO.IsSet()) CheckIO(run_);
    }
  }

 private:
  size_t Depth() const { return marks_.size(); }

  void Put(std::string_view text) {
    std::string_view indent = options_.IndentUnit;
    size_t depth = std::min(Depth(), kMaxBlockMarks);
    if (label_pending_) {
      label_pending_ = false;
      std::string& field = text_;
      field.assign(1, 'L').append(number_);
      if (options_.UseTabs)
        field += '\t';
      else
        field.resize(8, ' ');
      field += std::string_view(options_.IndentText).substr(0, depth * indent.size());
      run_.ResultFile.WriteLine(field, text);
      return;
    }
    run_.ResultFile.WriteLine(
        std::string_view(options_.IndentText).substr(0, (depth + 1) * indent.size()), text);
  }

  /// ELSE and END IF, a half step in front of the block's statements.
  void PutBlockWord(std::string_view word) {
    size_t depth = std::min(Depth() + 1, kMaxBlockMarks + 1);
    std::string& text = text_;
    text.assign(
        std::string_view(options_.IndentText).substr(0, depth * options_.IndentUnit.size()));
    text += "    ";
    run_.ResultFile.WriteLine(text, word);
  }

  /// Ends the innermost block marked `mark`: the bodies that it holds end
  /// with it. An IF's END IF is written.
  void EndBlock(char mark) {
    auto at = std::find(marks_.rbegin(), marks_.rend(), mark);
    if (at == marks_.rend()) return;
    marks_.resize(static_cast<size_t>(marks_.rend() - at) - 1);
    if (mark != 'D') PutBlockWord("END IF");
  }

  void WriteLine(const MarkedLine& line, int64_t ordinal) {
    LineShape& shape = shape_;
    number_ = line.number;
    while (label_ < labels_.size() && labels_[label_] < ordinal) ++label_;
    label_pending_ =
        line.labelled && (all_labels_ || (label_ < labels_.size() && labels_[label_] == ordinal));
    // The bodies of FOR and WHILE that no block of /S holds end at a label,
    // as in the outline: a FOR that a jump leaves is not indented for ever.
    if (line.labelled)
      while (!marks_.empty() && (marks_.back() == 'F' || marks_.back() == 'W')) marks_.pop_back();
    // The empty lines in front of a run of comments come before the blocks
    // that begin at the line.
    size_t lead = 0;
    while (lead < line.size && line.outs[lead].text.empty())
      run_.ResultFile.WriteLine(line.outs[lead++].text);
    while (start_ < plan_.starts.size() && plan_.starts[start_].line < ordinal) ++start_;
    if (start_ < plan_.starts.size() && plan_.starts[start_].line == ordinal) {
      const FlowPlan::LineStart& start = plan_.starts[start_];
      for (int i = 0; i < start.closes; ++i) EndBlock('S');
      auto at = std::find(marks_.rbegin(), marks_.rend(), 'S');
      if (start.else_part && at != marks_.rend()) {
        marks_.resize(static_cast<size_t>(marks_.rend() - at) - 1);
        PutBlockWord("ELSE");
        marks_.push_back('S');
      }
      for (int i = 0; i < start.loops; ++i) {
        if (i + 1 == start.loops && start.top_test)
          Put("DO UNTIL " + start.until);
        else
          Put("DO");
        marks_.push_back('D');
      }
    }
    if (IsPlainLine(line, options_.UseTabs)) {
      WritePlain(line, lead);
      return;
    }
    ShapeLine(line, options_.UseTabs, shape, nullptr);
    // What the plan makes of each entry's jump.
    std::vector<JumpPlan>& action = action_;
    action.assign(shape.entries.size(), JumpPlan::kKeep);
    std::vector<int>& closes = closes_;  // END IFs in front of the entry
    closes.assign(shape.entries.size(), 0);
    for (size_t i = 0; i < shape.items.size(); ++i, ++item_) {
      FlowItem::Kind kind = shape.items[i].kind;
      if (kind == FlowItem::kGoto || kind == FlowItem::kIfGoto || kind == FlowItem::kInnerGoto)
        action[shape.item_entries[i]] = plan_.jumps[item_];
      if (item_ < plan_.closes_before.size())
        closes[shape.item_entries[i]] += plan_.closes_before[item_];
    }
    // A frozen line makes the whole listing the outline's (Write).
    size_t last = SIZE_MAX;
    // A line whose statements all go (an ELSE's GOTO, a DO UNTIL's test)
    // leaves no empty line either.
    bool vanishes = true;
    for (size_t i = 0; i < shape.entries.size(); ++i) {
      LineShape::Role role = shape.entries[i].role;
      if (role != LineShape::kEmpty && role != LineShape::kEndIf) last = i;
      bool gone = (role == LineShape::kIf && action[i] == JumpPlan::kTopTest) ||
                  (role == LineShape::kStatement && action[i] == JumpPlan::kElse) ||
                  (role == LineShape::kStatement && i > 0 &&
                   action[PreviousStatement(shape, i)] == JumpPlan::kTopTest);
      if (role != LineShape::kEmpty && role != LineShape::kEndIf && !gone) vanishes = false;
    }
    std::vector<Scope>& scopes = scopes_;
    scopes.clear();
    size_t skip_next = SIZE_MAX;  // set below  // a THEN part's GOTO that a construct took
    size_t exit_next = SIZE_MAX;  // a THEN part's GOTO that leaves the loop
    std::string_view exit_word;
    for (size_t i = lead; i < shape.entries.size(); ++i) {
      const LineShape::Entry& entry = shape.entries[i];
      std::string_view text = entry.text;
      switch (entry.role) {
        case LineShape::kEmpty:
          if (!vanishes) run_.ResultFile.WriteLine("");
          break;
        case LineShape::kLabelOnly:
          if (label_pending_) Put("");
          break;
        case LineShape::kEndIf:
          break;
        case LineShape::kElse: {
          size_t owner = scopes.size();
          while (owner > 0 && scopes[owner - 1].has_else) --owner;
          while (scopes.size() > owner) {
            EndBlock('I');
            scopes.pop_back();
          }
          auto at = std::find(marks_.rbegin(), marks_.rend(), 'I');
          if (!scopes.empty() && at != marks_.rend()) {
            marks_.resize(static_cast<size_t>(marks_.rend() - at) - 1);
            PutBlockWord("ELSE");
            marks_.push_back('I');
            scopes.back().has_else = true;
          }
          break;
        }
        case LineShape::kIf:
          switch (action[i]) {
            case JumpPlan::kLoopWhile:
              EndBlock('D');
              Put(std::string("LOOP WHILE ").append(ConditionOf(text)));
              skip_next = NextStatement(shape, i);
              break;
            case JumpPlan::kSkip:
            case JumpPlan::kSkipOver: {
              std::string condition(ConditionOf(text));
              if (action[i] == JumpPlan::kSkip) condition = NegateCondition(condition);
              Put("IF " + condition + " THEN");
              marks_.push_back('S');
              skip_next = NextStatement(shape, i);
              break;
            }
            case JumpPlan::kTopTest:
              skip_next = NextStatement(shape, i);
              break;
            default:
              if (action[i] == JumpPlan::kExitDo || action[i] == JumpPlan::kExitFor) {
                exit_next = NextStatement(shape, i);
                exit_word = action[i] == JumpPlan::kExitDo ? "EXIT DO" : "EXIT FOR";
              }
              Put(text);
              marks_.push_back('I');
              scopes.push_back({});
              break;
          }
          break;
        case LineShape::kStatement:
          for (int n = 0; n < closes[i]; ++n) EndBlock('S');
          if (i == skip_next) break;
          if (i == exit_next) {
            Put(exit_word);
            break;
          }
          switch (action[i]) {
            case JumpPlan::kLoop:
              EndBlock('D');
              Put("LOOP");
              break;
            case JumpPlan::kElse:
              break;
            case JumpPlan::kExitDo:
              Put("EXIT DO");
              break;
            case JumpPlan::kExitFor:
              Put("EXIT FOR");
              break;
            default:
              PutStatement(text);
              break;
          }
          break;
      }
      if (i == last) {
        while (!scopes.empty()) {
          EndBlock('I');
          scopes.pop_back();
        }
      }
    }
  }

  /// A line without jumps or blocks: each statement at the depth.
  void WritePlain(const MarkedLine& line, size_t lead) {
    size_t carrier = LabelCarrier(line);
    for (size_t i = lead; i < line.size; ++i) {
      bool label;
      std::string_view text = TrimmedLeft(AfterLabel(line, i, carrier, options_.UseTabs, &label));
      if (!TrimmedRight(text).empty())
        Put(text);
      else if (label && label_pending_)
        Put("");
      else if (!label)
        run_.ResultFile.WriteLine(text);
    }
  }

  /// A statement, and the FOR or WHILE body that it begins or ends.
  void PutStatement(std::string_view text) {
    bool next = BeginsWith(text, "NEXT"), wend = BeginsWith(text, "WEND");
    if ((next || wend) && !marks_.empty() && marks_.back() == (next ? 'F' : 'W')) {
      marks_.pop_back();
      Put(text);
      return;
    }
    Put(text);
    if (BeginsWith(text, "FOR")) marks_.push_back('F');
    if (BeginsWith(text, "WHILE")) marks_.push_back('W');
  }

  /// The IF or statement before entry `i`, or `i` itself.
  static size_t PreviousStatement(const LineShape& shape, size_t i) {
    for (size_t j = i; j-- > 0;) {
      LineShape::Role role = shape.entries[j].role;
      if (role == LineShape::kStatement || role == LineShape::kIf) return j;
    }
    return i;
  }

  static size_t NextStatement(const LineShape& shape, size_t i) {
    for (size_t j = i + 1; j < shape.entries.size(); ++j)
      if (shape.entries[j].role == LineShape::kStatement) return j;
    return SIZE_MAX;
  }

  RunIO& run_;
  const RunOptions& options_;
  const FlowPlan& plan_;
  const std::vector<int64_t>& labels_;
  bool all_labels_;
  std::vector<char> marks_;
  LineShape shape_;
  /// The room of each line's work, kept from line to line.
  struct Scope {
    bool has_else = false;
  };
  std::vector<JumpPlan> action_;
  std::vector<int> closes_;
  std::vector<Scope> scopes_;
  std::string text_;
  std::string_view number_;  // in the line being written
  bool label_pending_ = false;
  size_t start_ = 0;
  size_t item_ = 0;
  size_t label_ = 0;
};

}  // namespace

void RunStructuredSecondPass(RunIO& io, const RunOptions& options, const ProgramFacts& facts) {
  Scratch scratch(io);
  ResultFile outline(io.PendingIO);
  scratch.Open(outline);
  CheckIO(io);
  io.ResultFile.Swap(outline);
  RunSecondPass(io, options, facts);
  io.ResultFile.Swap(outline);
  outline.Close();
  CheckIO(io);

  Flow flow = ReadFlow(scratch, options.UseTabs);
  CheckIO(io);
  FlowPlan plan = PlanStructure(flow.graph);
  // A label stays where a jump that remains still leads.
  std::vector<int64_t> labels;
  {
    std::vector<bool> stays(flow.labelled_lines.size());
    for (size_t i = 0; i < flow.graph.items.size(); ++i)
      if (plan.jumps[i] == JumpPlan::kKeep && flow.labels[i] && flow.graph.items[i].target >= 0)
        stays[flow.label_at[i]] = true;
    for (size_t k = 0; k < stays.size(); ++k)
      if (stays[k]) labels.push_back(flow.labelled_lines[k]);
  }
  // A line whose blocks the outline cannot make whole (an IF inside another
  // statement, an ELSE of no IF) would be read one way in the outline and
  // another among blocks: then the listing is the outline's.
  StructuredWriter(io, options, plan, labels, flow.graph.disorder).Write(scratch, flow.frozen);
  CheckIO(io);
}

}  // namespace morv
