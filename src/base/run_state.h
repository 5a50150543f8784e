// The state of one run of MORV, in one place: every pass reads and changes it,
// and a test can make a fresh one.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "base/console.h"
#include "base/files.h"
#include "base/label_record.h"
#include "base/line_number_set.h"
#include "base/name_lists.h"
#include "base/scan_line.h"
#include "base/text_buffer.h"

namespace morv {

/// Values of TargetDialect.
enum : uint8_t {
  kNoDialect = 0,
  kBasicDialect = 1,
  kPascalDialect = 2,
  kCDialect = 3,
};

/// Parenthesis levels that TokenCounts keeps.
constexpr int kParenLevels = 128;
/// Marks that BlockStack holds.
constexpr size_t kMaxBlockMarks = 255;

/// What the command line asks for: the driver sets it once, and every pass
/// only reads it.
struct RunOptions {
  std::bitset<256> SwitchSet;
  uint8_t TargetDialect = kNoDialect;
  bool UseTabs = false;
  /// The /L switch: the header lists where each label is reached from.
  bool ListLabels = false;
  /// The /S switch: GOTO loops and skips become DO/LOOP and IF blocks.
  bool Structure = false;
  /// The /U switch: the source's bytes 128-255 are written as the UTF-8
  /// forms of their PC characters.
  bool WriteUtf8 = false;
  /// One step of indentation: a tab with /T, else eight blanks.
  std::string IndentUnit = std::string(8, ' ');
  /// IndentUnit repeated for the deepest indentation.
  std::string IndentText = std::string(8 * (kMaxBlockMarks + 1), ' ');
};

/// The marks of the open blocks of the second pass, innermost last: a stack
/// of at most kMaxBlockMarks characters, which the caller keeps to.
class BlockMarks {
 public:
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  char back() const { return marks_[size_]; }
  char& back() { return marks_[size_]; }
  /// The innermost mark, or NUL when there is none: without a test.
  char top() const { return marks_[size_]; }
  void push_back(char mark) { marks_[++size_] = mark; }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }

 private:
  // The marks from marks_[1] on: marks_[0] stays NUL, for top.
  std::array<char, kMaxBlockMarks + 1> marks_{};
  size_t size_ = 0;
};

struct RunState {
  explicit RunState(std::ostream& console)
      : Console(console),
        DirectConsole(dynamic_cast<ConsoleBuffer*>(console.rdbuf())),
        Options(options_) {}
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  std::ostream& Console;
  /// Console's buffer, as the state was made, when it is a ConsoleBuffer: the
  /// progress line is put straight into it. Null for any other buffer.
  ConsoleBuffer* const DirectConsole;

  /// The options, read-only; SetOptions is the driver's.
  const RunOptions& Options;
  void SetOptions(RunOptions options) { options_ = std::move(options); }

  // Files. A run on TextSource reads and writes no file: the result's
  // bytes go to TextResult (tests).
  const std::string* TextSource = nullptr;
  std::string* TextResult = nullptr;
  std::string SourceName;
  std::string ResultName;
  uint16_t LastError = 0;
  PendingError PendingIO;
  morv::ProbeFile ProbeFile{PendingIO};
  morv::SourceFile SourceFile{PendingIO};
  morv::ResultFile ResultFile{PendingIO};

  // Name lists, and the allowance for their nodes (tests make it small).
  LineNumberSet ReferencedLines;
  NameList ArrayNames;
  NameList VariableNames;
  NameList StringNames;
  size_t NodeMemoryLimit = std::numeric_limits<size_t>::max();
  size_t NodeMemoryUsed = 0;
  /// The references behind ReferencedLines, kept only with ListLabels.
  morv::LabelReferences LabelReferences;

  // The current line and statement.
  ScanLine SourceLine;
  TextBuffer LineNumberText;
  int64_t LineCounter = 0;
  TextBuffer WorkLine;
  size_t KeywordStart = 0;
  std::array<int64_t, kParenLevels> TokenCounts{};
  int ParenLevel = 0;
  int64_t OperatorMark = 0;
  int64_t AssignmentCount = 2;
  bool InDimList = false;

  // Statement assembly and blocks.
  TextBuffer LineSuffix;
  size_t WriteLnPosition = 0;
  int64_t CommentRun = 0;
  bool CodeAfterComment = false;
  BlockMarks BlockStack;

  /// The progress line: "\r ", the count of the line to be shown next
  /// (counted up in place) and ", L" make its first ProgressPrefix characters.
  TextBuffer ProgressText;
  size_t ProgressPrefix = 0;

 private:
  RunOptions options_;
};

inline bool IsPascal(const RunState& run) { return run.Options.TargetDialect == kPascalDialect; }
inline bool IsC(const RunState& run) { return run.Options.TargetDialect == kCDialect; }

/// Starts a source line: the statement assembly that every line begins
/// from, WorkLine empty, no suffix and no Write position.
inline void StartLine(RunState& run) {
  run.WorkLine.clear();
  run.LineSuffix.clear();
  run.WriteLnPosition = 0;
}

/// Starts a statement: the counters that tell assignments from comparisons
/// and signs from subtractions, and the suffix and Write position of its
/// assembly, back to their values at a statement's start.
inline void StartStatement(RunState& run) {
  run.TokenCounts[0] = 0;
  run.AssignmentCount = 2;
  run.OperatorMark = 0;
  run.ParenLevel = 0;
  run.LineSuffix.clear();
  run.WriteLnPosition = 0;
}

}  // namespace morv
