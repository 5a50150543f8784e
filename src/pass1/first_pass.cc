#include "pass1/first_pass.h"

#include "driver/run_state.h"
#include "driver/text_utils.h"
#include "scan/keyword_table.h"
#include "scan/line_reader.h"
#include "scan/name_lists.h"
#include "scan/scanner.h"

namespace morv {

namespace {

enum class Action {
  kJump,
  kThenElse,
  kComment,
  kStringLiteral,
  kEquals,
  kForLset,
  kDim,
  kSeparator
};

struct Test {
  std::string_view keyword;
  Action action;
};

// The order of the tests is the order in which they are tried.
const KeywordTable<Test, 12> kTests({{
                                        {"GOTO", Action::kJump},
                                        {"GOSUB", Action::kJump},
                                        {"THEN", Action::kThenElse},
                                        {"ELSE", Action::kThenElse},
                                        {"REM", Action::kComment},
                                        {"'", Action::kComment},
                                        {"\"", Action::kStringLiteral},
                                        {"=", Action::kEquals},
                                        {"FOR", Action::kForLset},
                                        {"LSET", Action::kForLset},
                                        {"DIM", Action::kDim},
                                        {":", Action::kSeparator},
                                    }},
                                    [](const Test& t) { return t.keyword; });

int64_t& Count(RunState& run) { return run.TokenCounts[static_cast<size_t>(run.ParenLevel)]; }

void RecordAssignedName(RunState& run) {
  std::string name = run.WorkLine.substr(0, run.KeywordStart);
  size_t end = name.find_last_not_of(' ');
  name.resize(end == std::string::npos ? 0 : end + 1);
  size_t space = name.rfind(' ');
  if (space != std::string::npos) name.erase(0, space + 1);
  TrimBlanks(name);
  if (name.empty()) return;
  NameList& list = name.back() == '$' ? run.StringNames : run.VariableNames;
  if (FindName(name, list) == nullptr) AddName(run, name, list);
}

void RecordDimList(RunState& run) {
  std::string list = run.WorkLine;
  TrimBlanks(list);
  if (!list.empty()) AddName(run, list, run.ArrayNames);
  run.InDimList = false;
}

void SkipStringLiterals(RunState& run) {
  ScanLine& source = run.SourceLine;
  while (!source.empty() && source.front() == '"') {
    MoveChar(run);
    size_t inside = RunLength(source.view(), 0, [](char c) { return c != '"'; });
    if (inside > 0) MoveChars(run, inside);
    if (!source.empty()) MoveChar(run);
  }
}

void TakeToken(RunState& run) {
  ScanLine& source = run.SourceLine;
  if (source.empty()) return;
  ++Count(run);
  if (IsNameChar(source.front())) {
    MoveChars(run, RunLength(source.view(), 0, IsNameTailChar));
  } else {
    MoveChar(run);
  }
}

/// One token of the line: the first test that fits, in the order of kTests.
void ScanStep(RunState& run) {
  size_t before = run.WorkLine.size();
  MoveBlanks(run);
  run.KeywordStart = run.WorkLine.size();
  const auto& tests = kTests;
  ScanLine& source = run.SourceLine;
  if (!source.empty()) {
    for (uint8_t index : tests.CandidatesFor(source.front())) {
      const Test& test = tests[index];
      if (test.action != Action::kStringLiteral && !MatchKeyword(run, test.keyword)) continue;
      // The first test of the order is the one that moved the blanks.
      if (index == 0) run.KeywordStart = before;
      switch (test.action) {
        case Action::kJump:
          CollectLineNumbers(run);
          return;
        case Action::kThenElse:
          if (!source.empty() && IsDigit(source.front())) CollectLineNumbers(run);
          return;
        case Action::kComment:
          source.clear();
          return;
        case Action::kStringLiteral:
          SkipStringLiterals(run);
          return;
        case Action::kEquals:
          if (Count(run) == run.AssignmentCount) RecordAssignedName(run);
          return;
        case Action::kForLset:
          if (Count(run) == 1) run.AssignmentCount = 3;
          return;
        case Action::kDim:
          run.InDimList = true;
          run.WorkLine.clear();
          return;
        case Action::kSeparator:
          if (run.InDimList) {
            run.WorkLine.resize(run.KeywordStart);
            RecordDimList(run);
          }
          run.WorkLine.clear();
          Count(run) = 0;
          run.AssignmentCount = 2;
          return;
      }
    }
  }
  TakeToken(run);
}

}  // namespace

void RunFirstPass(RunState& run) {
  run.ParenLevel = 0;
  uint64_t lines = 0;
  do {
    ReadSourceLine(run);
    ScanFirstPassLine(run);
    ++lines;
  } while (!run.SourceFile.AtEnd());
  run.Console << "\r   First pass completed, " << Decimal(static_cast<long long>(lines))
              << " lines.\n";
}

void ScanFirstPassLine(RunState& run) {
  run.PassNumber = 1;
  Count(run) = 0;
  run.AssignmentCount = 2;
  run.InDimList = false;
  while (!run.SourceLine.empty()) ScanStep(run);
  if (run.InDimList) RecordDimList(run);
}

void CollectLineNumbers(RunState& run) {
  ScanLine& source = run.SourceLine;
  std::string number;
  do {
    number.clear();
    while (!source.empty() && (source.front() == ' ' || source.front() == ',')) MoveChar(run);
    while (!source.empty() && IsDigit(source.front())) {
      number += source.front();
      source.RemoveFront(1);
    }
    if (run.PassNumber == 1) {
      if (FindName(number, run.ReferencedLines) == nullptr)
        AddName(run, number, run.ReferencedLines);
    } else if (!number.empty()) {
      AppendText(run, "L");
      AppendText(run, number);
    }
    while (!source.empty() && source.front() == ' ') MoveChar(run);
  } while (!source.empty() && source.front() == ',');
}

}  // namespace morv
