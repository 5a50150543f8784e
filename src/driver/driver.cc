#include "driver/driver.h"

#include <sys/stat.h>

#include <new>
#include <optional>

#include "base/console.h"
#include "base/failure.h"
#include "base/name_lists.h"
#include "base/run_io.h"
#include "base/run_options.h"
#include "base/text_utils.h"
#include "checks/findings.h"
#include "checks/program_checks.h"
#include "checks/program_lines.h"
#include "driver/command_line.h"
#include "driver/path_lookup.h"
#include "pass1/first_pass.h"
#include "pass1/program_facts.h"
#include "pass2/dialect_forms.h"
#include "pass2/second_pass.h"
#include "pass2/structured_listing.h"
#include "scan/tokenised_protected.h"
#include "scan/tokenised_reader.h"

namespace morv {

const char kAuthorship[] = "(c) 2026 the MORV developers";

namespace {

constexpr char kBannerLine[] = " MORV:  BASIC line number reference and organization -- ";

void WriteUsage(std::ostream& console) {
  console << "\n"
          << kBannerLine << kAuthorship << "\n\n"
          << "\tSeparates statements within a BASIC program and removes\n"
          << "\tunreferenced line numbers.   All remaining line numbers\n"
          << "\tare converted to labels for a more structured format.\n\n"
          << "\tArrays, variables, and strings are listed separately.\n\n"
          << "\tLine indentations for IF/THEN, FOR/NEXT, and WHILE/WEND\n"
          << "\tconditions will be in effect only until the next label.\n\n"
          << "\t    Syntax:  MORV <filename> [/B|/C|/P] [/T] [/L] [/S] [/U] [/W]\n\n"
          << "\t\t/B  --modifies some code for structured BASIC\n"
          << "\t\t/C  --modifies some code for C translation\n"
          << "\t\t/P  --modifies some code for Pascal\n"
          << "\t\t/T  --uses TAB characters\n"
          << "\t\t/L  --lists where each label is reached from\n"
          << "\t\t/S  --turns GOTO loops and skips into DO/LOOP and IF blocks\n"
          << "\t\t/U  --writes PC characters as UTF-8\n"
          << "\t\t/W  --warns of missing, repeated and unreachable lines\n\n"
          << "\tThis is not meant to be a full translation utility, but\n"
          << "\tit can produce a better format for reverse-engineering.\n\n";
}

/// The file-name part of a name: what follows its last "/".
size_t FileNameStart(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// The name is upper-cased whole; ResolvePath later looks for the entry in its real letter case.
// The dot is searched from the file name on, so "a.b/foo" gives A.B/FOO.BAS and A.B/FOO.MRV, while
// "foo.txt" keeps its extension and gives FOO.TXT and FOO.MRV.
void DeriveNames(RunIO& io, const std::string& word) {
  io.SourceName = word;
  TrimBlanks(io.SourceName);
  UpperCase(io.SourceName);
  size_t start = FileNameStart(io.SourceName);
  if (io.SourceName.find('.', start) == std::string::npos) io.SourceName += ".BAS";
  io.ResultName = io.SourceName.substr(0, io.SourceName.rfind('.') + 1) + "MRV";
}

// Compares device and inode, not names, so a link or another spelling of the source's name is
// recognised. A result that does not exist yet fails stat and counts as different.
bool IsSameFile(RunIO& io, const std::string& result_path) {
  unsigned long device, inode;
  if (!io.SourceFile.Identity(&device, &inode)) return false;
  struct stat info;
  return stat(result_path.c_str(), &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

/// The string names as the dialect writes them: each entry cut before its
/// first "$" and followed by the dialect's ending for "$".
void WriteStringNameList(ResultFile& out, std::string_view indent, const NameList& list,
                         std::string_view dollar_name) {
  for (const NameNode& node : list.entries()) {
    std::string_view text = node.EntryText;
    std::string line(indent);
    line += text.substr(0, text.find('$'));
    line += dollar_name;
    out.WriteLine(line);
  }
}

/// Writes a header section, a title and its list, when the list has entries.
void WriteListSection(ResultFile& out, std::string_view title, std::string_view indent,
                      const NameList& list) {
  if (list.empty()) return;
  out.WriteLine(title);
  WriteNameList(out, indent, list);
  out.WriteLine("");
}

void WriteHeader(RunIO& io, const RunOptions& options, ProgramFacts& facts) {
  ResultFile& out = io.ResultFile;
  const DialectForms& forms = Forms(options);
  out.WriteLine("MORV 1.1 --BASIC line number reference and organization--  ", kAuthorship);
  out.WriteLine("");
  if (HasForm(forms.header_note)) {
    out.WriteLine(forms.header_note);
    out.WriteLine(forms.dollar_note);
    out.WriteLine("");
  } else if (options.Structure) {
    out.WriteLine("Structured BASIC modifications");
    out.WriteLine("(GOTO loops and skips --converted to DO/LOOP and IF blocks)");
    out.WriteLine("");
  }
  out.WriteLine("");
  out.WriteLine("Source file:");
  out.WriteLineAsIs(options.IndentUnit, io.SourceName);
  out.WriteLine("");
  WriteListSection(out, "Arrays:", options.IndentUnit, facts.ArrayNames);
  WriteListSection(out, "Variables:", options.IndentUnit, facts.VariableNames);
  if (!facts.StringNames.empty()) {
    out.WriteLine("Strings:");
    if (HasForm(forms.dollar_name))
      WriteStringNameList(out, options.IndentUnit, facts.StringNames, forms.dollar_name);
    else
      WriteNameList(out, options.IndentUnit, facts.StringNames);
    out.WriteLine("");
  }
  if (facts.Jumps) facts.Jumps->Write(out, options.IndentUnit, options.UseTabs);
  out.WriteLine("");
}

void OpenSourceFile(RunIO& io, const std::string& path) {
  if (io.TextSource != nullptr)
    io.SourceFile.ServeText(*io.TextSource);
  else
    io.SourceFile.Open(path);
}

/// The listing text of the tokenised or protected program that SourceFile
/// holds.
std::string DecodeSource(RunIO& io) {
  std::string bytes;
  io.SourceFile.ReadRest(bytes);
  CheckIO(io);
  // Only the PC's interpreter protects its saves: decoded, a protected
  // program is its tokenised save.
  if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == kProtectedMark) {
    DecodeProtectedProgram(bytes);
    return DecodeTokenisedProgram(bytes, TokenisedFormat::kPc);
  }
  return DecodeTokenisedProgram(bytes);
}

/// Checks the source's first byte and opens it for the first pass; the
/// listing of a tokenised or protected program is decoded once into
/// `listing`, which both passes read. True for such a source.
bool OpenSource(RunIO& io, const std::string& source_path, std::string& listing) {
  if (io.TextSource != nullptr)
    io.ProbeFile.OpenText(*io.TextSource);
  else
    io.ProbeFile.Open(source_path);
  CheckIO(io);
  unsigned char first = io.ProbeFile.ReadByte();
  CheckIO(io);
  const bool tokenised = first == kTokenisedMark || first == kProtectedMark;
  if ((first < '0' || first > '9') && !tokenised)
    AbortRun(io, " File must be in ASCII format, using line numbers, with no empty lines.");

  io.ProbeFile.Close();
  OpenSourceFile(io, source_path);
  CheckIO(io);
  if (tokenised) {
    listing = DecodeSource(io);
    io.SourceFile.ServeText(listing);
  }
  return tokenised;
}

/// Creates the result file, unless it would replace the source.
void CreateResult(RunIO& io, const RunOptions& options, const std::string& result_path) {
  bool in_memory = io.TextSource != nullptr;
  if (!in_memory && IsSameFile(io, result_path)) {
    io.LastError = kErrorAccessDenied;
    AbortRun(io, "Result file would replace the source: " + io.ResultName);
  }
  io.ResultFile.SetPcCharactersAsUtf8(options.WriteUtf8);
  if (in_memory)
    io.ResultFile.CreateText(io.TextResult);
  else
    io.ResultFile.Create(result_path);
  CheckIO(io);
  io.ResultMade = true;
}

/// Opens the source again for the second pass.
void ReopenSource(RunIO& io, const std::string& source_path, bool tokenised,
                  const std::string& listing) {
  // The first pass has used the source up. Opening it again resets the position, and for a
  // tokenised program the saved listing then takes the place of the file's bytes, so both passes
  // read the same lines.
  io.SourceFile.Close();
  OpenSourceFile(io, source_path);
  CheckIO(io);
  if (tokenised) io.SourceFile.ServeText(listing);
}

/// What /W found, kept apart from the passes: written once the run has
/// ended, after the console's last line.
struct Warnings {
  /// The source's path as it was opened.
  std::string file;
  bool tokenised = false;
  CheckFacts facts;
  std::vector<Finding> findings;
};

/// From the banner to the completion message, which, like every failure,
/// ends the run through AbortRun.
[[noreturn]] void RunPasses(RunIO& io, const RunOptions& options, const std::string& word,
                            std::optional<Warnings>& warnings) {
  io.Console << "\n" << kBannerLine << kAuthorship << "\n\n";

  DeriveNames(io, word);
  bool in_memory = io.TextSource != nullptr;
  std::string source_path = in_memory ? io.SourceName : ResolvePath(io.SourceName);
  std::string result_path = in_memory ? io.ResultName : ResolvePath(io.ResultName);
  std::string listing;
  bool tokenised = OpenSource(io, source_path, listing);
  if (tokenised && io.TextDecoded != nullptr) *io.TextDecoded = listing;
  CreateResult(io, options, result_path);

  ProgramFacts facts = RunFirstPass(io, options);
  if (facts.Checks) {
    Warnings& found = warnings.emplace();
    found.file = source_path;
    found.tokenised = tokenised;
    found.facts = std::move(*facts.Checks);
    facts.Checks.reset();
    found.findings = CheckProgram(ProgramLines(found.facts));
  }

  ReopenSource(io, source_path, tokenised, listing);
  WriteHeader(io, options, facts);
  io.Console << "\n";
  if (options.Structure)
    RunStructuredSecondPass(io, options, facts);
  else
    RunSecondPass(io, options, facts);
  io.Console << "\n";

  // A write that fails at the very end must not pass for a completed run.
  io.ResultFile.Flush();
  CheckIO(io);
  AbortRun(io, io.ResultName + " file created;  MORV completed.");
}

/// The options that the switches ask for.
RunOptions MakeOptions(const std::bitset<256>& switches) {
  RunOptions options;
  // S builds on the structured BASIC outline: /S alone is /BS.
  if (switches.test('B') || switches.test('S')) options.TargetDialect = kBasicDialect;
  if (switches.test('C')) options.TargetDialect = kCDialect;
  if (switches.test('P')) options.TargetDialect = kPascalDialect;
  options.UseTabs = switches.test('T');
  options.ListLabels = switches.test('L');
  options.Structure = switches.test('S');
  options.WriteUtf8 = switches.test('U');
  options.Warn = switches.test('W');
  options.IndentUnit = options.UseTabs ? "\t" : "        ";
  // Either step is one character repeated.
  options.IndentText.assign(kIndentSteps * options.IndentUnit.size(), options.IndentUnit[0]);
  return options;
}

/// The run after the command line: `name` is the source's name, or null for
/// the first word that the switches leave; with /W the checks' facts and
/// findings are left in `warnings`.
int MainSequence(RunIO& io, const std::vector<std::string>& args, const std::string* name,
                 std::optional<Warnings>& warnings) {
  CommandTail tail = MakeCommandTail(args);
  std::bitset<256> switches;
  ParseSwitches(tail, switches);
  SetUpSignals();
  const RunOptions options = MakeOptions(switches);

  std::vector<std::string> words = CommandWords(tail);
  if (name != nullptr) {
    words.clear();
    if (name->find_first_not_of(' ') != std::string::npos) words.push_back(*name);
  }
  if (words.empty() || !CheckSwitches(switches, "BCPTLSUW")) {
    WriteUsage(io.Console);
    return 0;
  }
  int dialects = switches.test('B') + switches.test('C') + switches.test('P');
  if (dialects > 1) {
    io.Console << "B, C, and P options cannot be used together.\n";
    return 0;
  }
  if (switches.test('S') && (switches.test('C') || switches.test('P'))) {
    io.Console << "S option cannot be used with C or P.\n";
    return 0;
  }
  RunPasses(io, options, words[0], warnings);
}

/// Runs the main sequence to its end, which a failure or the completion
/// message reaches through AbortRun; the exit code. The findings of /W
/// follow the console's last line; a break asked for none.
int RunToEnd(RunIO& io, const std::vector<std::string>& args, const std::string* name) {
  int code = 0;
  std::optional<Warnings> warnings;
  try {
    try {
      code = MainSequence(io, args, name, warnings);
    } catch (const std::bad_alloc&) {
      io.LastError = kErrorInsufficientMemory;
      AbortRun(io, ErrorText(io.LastError));
    }
  } catch (const RunEnded&) {
    code = io.LastError;
  }
  io.Console.flush();
  if (warnings && BreakFlag == 0) {
    WriteFindings(io.Errors, {warnings->file, warnings->tokenised}, warnings->facts,
                  std::move(warnings->findings));
    io.Errors.flush();
  }
  return code;
}

}  // namespace

int RunMorv(const std::vector<std::string>& args, std::ostream& console) {
  RunIO io(console);
  return RunMorv(io, args);
}

int RunMorv(const std::vector<std::string>& args, std::ostream& console, std::ostream& errors) {
  RunIO io(console, errors);
  return RunMorv(io, args);
}

int RunMorv(RunIO& io, const std::vector<std::string>& args) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    WriteUsage(io.Console);
  } else if (!args.empty() && args[0] == "--version") {
    io.Console << "MORV 1.1\n";
  } else {
    return RunToEnd(io, args, nullptr);
  }
  io.Console.flush();
  return 0;
}

int RunMorv(RunIO& io, const std::string& name, const std::vector<std::string>& switches) {
  return RunToEnd(io, switches, &name);
}

}  // namespace morv
