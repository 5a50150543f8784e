#include "test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "base/run_io.h"
#include "driver/driver.h"
#include "driver/text_run.h"

namespace morv {

void TempDirTest::SetUp() {
  char pattern[] = "/tmp/morv_test_XXXXXX";
  // mkdtemp replaces the X's in place, so the pattern must be a writable array; on failure the
  // assertion leaves SetUp before the working directory changes.
  ASSERT_NE(nullptr, mkdtemp(pattern));
  dir_ = pattern;
  old_dir_ = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
}

void TempDirTest::TearDown() {
  // Leave the directory before deleting it, so that the process does not stay in a removed one.
  std::filesystem::current_path(old_dir_);
  std::error_code ignored;
  // Tests make files read-only; give the owner the right to remove them.
  for (auto& entry : std::filesystem::recursive_directory_iterator(dir_, ignored))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(dir_, ignored);
}

void TempDirTest::WriteFile(const std::string& name, const std::string& content) {
  std::ofstream out(name, std::ios::binary);
  out << content;
}

std::string TempDirTest::ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempDirTest::Exists(const std::string& name) {
  // symlink_status does not follow links, so a dangling symbolic link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(name));
}

RunResult TempDirTest::Run(const std::vector<std::string>& args) {
  std::ostringstream console;
  std::ostringstream errors;
  RunResult result;
  result.exit_code = RunMorv(args, console, errors);
  result.console = console.str();
  result.errors = errors.str();
  return result;
}

RunResult TempDirTest::Run(RunIO& io, const std::vector<std::string>& args) {
  RunResult result;
  result.exit_code = RunMorv(io, args);
  if (auto* text = dynamic_cast<std::ostringstream*>(&io.Console)) result.console = text->str();
  if (auto* text = dynamic_cast<std::ostringstream*>(&io.Errors)) result.errors = text->str();
  return result;
}

RunResult TempDirTest::RunBinary(const std::vector<std::string>& args, BinaryConsole where,
                                 unsigned seconds) {
  int out[2];
  RunResult result;
  if (pipe(out) != 0) return result;
  // Closed before the fork, so neither process holds a read end and the child's writes find no
  // reader.
  if (where == BinaryConsole::kClosedPipe) close(out[0]);
  pid_t child = fork();
  if (child == 0) {
    int none = open("/dev/null", O_RDONLY);
    dup2(none, 0);
    if (where == BinaryConsole::kFull)
      dup2(open("/dev/full", O_WRONLY), 1);
    else if (where == BinaryConsole::kClosed)
      close(0), close(1);
    else
      dup2(out[1], 1);
    if (where != BinaryConsole::kClosedPipe) close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    std::string binary = MORV_BINARY;
    argv.push_back(binary.data());
    // execv takes non-const pointers, so the arguments are copied; argv points into these strings,
    // which must stay unchanged until the exec.
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The alarm outlives exec: a hanging run is killed, not waited for.
    alarm(seconds);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  // The parent must drop its write end, or the read loop would never see end of file.
  close(out[1]);
  if (where != BinaryConsole::kClosedPipe) {
    // Drain the pipe before waiting: a child that fills it blocks until someone reads, and waiting
    // first would deadlock.
    char buffer[4096];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) result.console.append(buffer, got);
    close(out[0]);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A normal exit gives its own code, 127 if the exec failed; death by a signal, the alarm's
  // included, gives -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

RunResult TempDirTest::RunText(const std::string& source, const std::vector<std::string>& args,
                               std::string* listing) {
  const std::string name = args.empty() ? "" : args[0];
  const std::vector<std::string> switches(args.begin() + (args.empty() ? 0 : 1), args.end());
  TextRun run = RunOnText(source, name, switches);
  if (listing != nullptr) *listing = std::move(run.listing);
  RunResult result;
  result.exit_code = run.exit_code;
  result.console = std::move(run.console);
  result.errors = std::move(run.errors);
  return result;
}

std::string TempDirTest::RunToListing(const std::string& source, const std::string& switches) {
  std::vector<std::string> args = {"PROG"};
  if (!switches.empty()) args.push_back(switches);
  std::string listing;
  RunResult result = RunText(source, args, &listing);
  EXPECT_EQ(0, result.exit_code) << result.console;
  return listing;
}

std::string TempDirTest::ConvertBody(const std::string& source, const std::string& switches) {
  std::string listing = RunToListing(source, switches);
  const std::string start = "\r\nStart:\r\n";
  size_t at = listing.find(start);
  // Without a "Start:" line the whole listing comes back, so a failed comparison shows what was
  // written.
  return at == std::string::npos ? listing : listing.substr(at + start.size());
}

void TempDirTest::CheckBodies(const std::vector<ListingCase>& cases, const char* file, int line) {
  for (size_t row = 0; row < cases.size(); ++row) {
    const ListingCase& c = cases[row];
    ::testing::ScopedTrace trace(file, line, "row " + std::to_string(row + 1));
    EXPECT_EQ(c.body, ConvertBody(Lines(c.source), c.switches))
        << ::testing::PrintToString(c.source) << " " << c.switches;
  }
}

std::string TempDirTest::Header(const std::string& source, const std::string& switches) {
  std::string listing = RunToListing(source, switches);
  // The body begins with an empty line, then "Start:".
  size_t at = listing.find("\r\nStart:\r\n");
  // The match begins at the empty line's own CR LF, so that line is cut too: "A\r\n\r\nStart:\r\n"
  // gives "A\r\n".
  return at == std::string::npos ? listing : listing.substr(0, at);
}

void SourceLineTest::SetSource(const std::string& text) {
  source_.clear();
  for (char c : text) source_.push_back(c);
}

std::string SourceLineTest::Source() const { return std::string(source_.view()); }

std::string HeaderPreamble(const std::string& switches) {
  // Takes a capital letter and finds either case anywhere in the switches: for 'C', 'C' - 'A' +
  // 'a' is 'c'.
  auto has = [&switches](char letter) {
    return switches.find(letter) != std::string::npos ||
           switches.find(static_cast<char>(letter - 'A' + 'a')) != std::string::npos;
  };
  std::string text = kTitleLine;
  // The title already ends with CR LF, so this adds an empty line.
  text += "\r\n";
  // C wins when both letters are present.
  const char* dialect = has('C') ? "C" : has('P') ? "Pascal" : nullptr;
  if (dialect != nullptr) {
    text += std::string(dialect) + " modifications\r\n";
    text += "(\"$\" --converted to \"_Str\")\r\n";
    text += "\r\n";
  }
  text += "\r\nSource file:\r\n";
  text += has('T') ? "\t" : "        ";
  text += "PROG.BAS\r\n\r\n";
  return text;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  // Every line gets its ending, the last too: {"A", "B"} gives "A\r\nB\r\n", and no lines give an
  // empty string.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace morv
