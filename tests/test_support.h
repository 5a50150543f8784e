// Shared helpers: a fresh working directory per test, in-process runs of the
// whole program, and runs of the real binary.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_buffer.h"
#include "scan/scan_line.h"
#include "scan/scanner.h"

namespace morv {

struct RunIO;

/// What a run printed and returned.
struct RunResult {
  int exit_code = 0;
  std::string console;
  /// What the run wrote to standard error: the findings of /W.
  std::string errors;
};

/// The first line of every result file.
inline constexpr char kTitleLine[] =
    "MORV 1.1 --BASIC line number reference and organization--  (c) 2026 the MORV developers\r\n";

/// The header's lines up to and with the empty line after the source's name,
/// PROG.BAS, as a run with `switches` writes them: the title line, the
/// dialect's notes, and the name indented by the step /T chooses.
std::string HeaderPreamble(const std::string& switches = "");

/// Where the built binary's console goes.
enum class BinaryConsole {
  kPipe,        // read by the test
  kClosedPipe,  // a pipe whose reader has gone
  kFull,        // /dev/full: every write fails
  kClosed,      // no standard input or output at all
};

/// A program, its switches and the body of its listing after "Start:".
struct ListingCase {
  std::vector<std::string> source;
  std::string switches;
  std::string body;
};

/// Each test runs in a new, empty directory that is removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Writes `content` to `name` in the test's directory.
  void WriteFile(const std::string& name, const std::string& content);
  /// The content of `name`, or "<missing>".
  std::string ReadFile(const std::string& name);
  bool Exists(const std::string& name);

  /// Runs MORV in-process with these arguments.
  RunResult Run(const std::vector<std::string>& args);
  /// The same on a console and files the test prepared.
  RunResult Run(RunIO& io, const std::vector<std::string>& args);
  /// Runs MORV in-process on `source` held in memory, as the page does:
  /// `args` are the name and the switches after it; no file is read or
  /// written, and `listing` receives what the result file would hold.
  RunResult RunText(const std::string& source, const std::vector<std::string>& args,
                    std::string* listing);
  /// Runs the built binary, with no standard input; a run that takes longer
  /// than `seconds` is killed and reports exit code -1.
  RunResult RunBinary(const std::vector<std::string>& args,
                      BinaryConsole where = BinaryConsole::kPipe, unsigned seconds = 60);

  /// Runs MORV with `switches` on `source` as PROG.BAS, held in memory, and
  /// returns the body of the listing after its "Start:" line.
  std::string ConvertBody(const std::string& source, const std::string& switches = "");
  /// Checks the body of the listing of every case; a failure names the
  /// table's file and line and the row's number, counted from 1.
  void CheckBodies(const std::vector<ListingCase>& cases, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE());
  /// The same, returning the header before the "Start:" line.
  std::string Header(const std::string& source, const std::string& switches = "");

  std::string dir_;

 private:
  std::string RunToListing(const std::string& source, const std::string& switches);
  std::string old_dir_;
};

/// A source line that a test sets and the text assembled from it, for the
/// cursor that the passes take lines apart with.
class SourceLineTest : public ::testing::Test {
 protected:
  void SetSource(const std::string& text);
  std::string Source() const;
  LineCursor Load() { return LineCursor::Load(source_, work_); }
  void Store(const LineCursor& cursor) { cursor.Store(source_, work_); }

  ScanLine source_;
  TextBuffer work_;
};

/// Source lines joined with CR LF, each ending with one.
std::string Lines(const std::vector<std::string>& lines);

}  // namespace morv
