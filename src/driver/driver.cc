#include "driver/driver.h"

#include <sys/stat.h>

#include <new>

#include "base/console.h"
#include "base/failure.h"
#include "base/run_state.h"
#include "base/text_utils.h"
#include "driver/command_line.h"
#include "driver/path_lookup.h"
#include "pass1/first_pass.h"
#include "pass1/label_references.h"
#include "pass2/block_stack.h"
#include "pass2/second_pass.h"
#include "pass2/structured_listing.h"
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
          << "\t    Syntax:  MORV <filename> [/B|/C|/P] [/T] [/L] [/S] [/U]\n\n"
          << "\t\t/B  --modifies some code for structured BASIC\n"
          << "\t\t/C  --modifies some code for C translation\n"
          << "\t\t/P  --modifies some code for Pascal\n"
          << "\t\t/T  --uses TAB characters\n"
          << "\t\t/L  --lists where each label is reached from\n"
          << "\t\t/S  --turns GOTO loops and skips into DO/LOOP and IF blocks\n"
          << "\t\t/U  --writes PC characters as UTF-8\n\n"
          << "\tThis is not meant to be a full translation utility, but\n"
          << "\tit can produce a better format for reverse-engineering.\n\n";
}

/// The file-name part of a name: what follows its last "/".
size_t FileNameStart(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

void DeriveNames(RunState& run, const std::string& word) {
  run.SourceName = word;
  TrimBlanks(run.SourceName);
  UpperCase(run.SourceName);
  size_t start = FileNameStart(run.SourceName);
  if (run.SourceName.find('.', start) == std::string::npos) run.SourceName += ".BAS";
  run.ResultName = run.SourceName.substr(0, run.SourceName.rfind('.') + 1) + "MRV";
}

bool IsSameFile(RunState& run, const std::string& result_path) {
  unsigned long device, inode;
  if (!run.SourceFile.Identity(&device, &inode)) return false;
  struct stat info;
  return stat(result_path.c_str(), &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

void WriteHeader(RunState& run) {
  ResultFile& out = run.ResultFile;
  out.WriteLine("MORV 1.1 --BASIC line number reference and organization--  ", kAuthorship);
  out.WriteLine("");
  const char* note = "(\"$\" --converted to \"_Str\")";
  if (run.Options.TargetDialect == kCDialect) {
    out.WriteLine("C modifications");
    out.WriteLine(note);
    out.WriteLine("");
  } else if (run.Options.TargetDialect == kPascalDialect) {
    out.WriteLine("Pascal modifications");
    out.WriteLine(note);
    out.WriteLine("");
  } else if (run.Options.Structure) {
    out.WriteLine("Structured BASIC modifications");
    out.WriteLine("(GOTO loops and skips --converted to DO/LOOP and IF blocks)");
    out.WriteLine("");
  }
  out.WriteLine("");
  out.WriteLine("Source file:");
  out.WriteLineAsIs(run.Options.IndentUnit, run.SourceName);
  out.WriteLine("");
  if (!run.ArrayNames.empty()) {
    out.WriteLine("Arrays:");
    WriteNameList(run, run.ArrayNames);
    out.WriteLine("");
  }
  if (!run.VariableNames.empty()) {
    out.WriteLine("Variables:");
    WriteNameList(run, run.VariableNames);
    out.WriteLine("");
  }
  if (!run.StringNames.empty()) {
    out.WriteLine("Strings:");
    if (run.Options.TargetDialect == kCDialect || run.Options.TargetDialect == kPascalDialect)
      WriteStringNameList(run, run.StringNames);
    else
      WriteNameList(run, run.StringNames);
    out.WriteLine("");
  }
  WriteLabelSection(run);
  out.WriteLine("");
}

void OpenSourceFile(RunState& run, const std::string& path) {
  if (run.TextSource != nullptr)
    run.SourceFile.ServeText(*run.TextSource);
  else
    run.SourceFile.Open(path);
}

/// The listing text of the tokenised program that SourceFile holds.
std::string DecodeSource(RunState& run) {
  std::string bytes;
  run.SourceFile.ReadRest(bytes);
  CheckIO(run);
  return DecodeTokenisedProgram(bytes);
}

/// From the banner to the completion message, which, like every failure,
/// ends the run through AbortRun.
[[noreturn]] void RunPasses(RunState& run, const std::string& word) {
  run.Console << "\n" << kBannerLine << kAuthorship << "\n\n";

  DeriveNames(run, word);
  bool in_memory = run.TextSource != nullptr;
  std::string source_path = in_memory ? run.SourceName : ResolvePath(run.SourceName);
  std::string result_path = in_memory ? run.ResultName : ResolvePath(run.ResultName);

  if (in_memory)
    run.ProbeFile.OpenText(*run.TextSource);
  else
    run.ProbeFile.Open(source_path);
  CheckIO(run);
  unsigned char first = run.ProbeFile.ReadByte();
  CheckIO(run);
  const bool tokenised = first == kTokenisedMark;
  if ((first < '0' || first > '9') && !tokenised)
    AbortRun(run, " File must be in ASCII format, using line numbers, with no empty lines.");

  run.ProbeFile.Close();
  OpenSourceFile(run, source_path);
  CheckIO(run);
  // Both passes read the listing of a tokenised program, decoded once.
  std::string listing;
  if (tokenised) {
    listing = DecodeSource(run);
    run.SourceFile.ServeText(listing);
  }
  run.LineCounter = 0;
  if (!in_memory && IsSameFile(run, result_path)) {
    run.LastError = kErrorAccessDenied;
    AbortRun(run, "Result file would replace the source: " + run.ResultName);
  }
  run.ResultFile.SetPcCharactersAsUtf8(run.Options.WriteUtf8);
  if (in_memory)
    run.ResultFile.CreateText(run.TextResult);
  else
    run.ResultFile.Create(result_path);
  CheckIO(run);

  run.ReferencedLines.clear();
  run.ArrayNames.clear();
  run.VariableNames.clear();
  run.StringNames.clear();
  run.LabelReferences.clear();
  run.SourceLine.clear();
  run.CommentRun = 0;
  run.BlockStack.clear();

  RunFirstPass(run);

  run.SourceFile.Close();
  OpenSourceFile(run, source_path);
  CheckIO(run);
  if (tokenised) run.SourceFile.ServeText(listing);
  run.LineCounter = 0;

  WriteHeader(run);

  run.Console << "\n";
  if (run.Options.Structure)
    RunStructuredSecondPass(run);
  else
    RunSecondPass(run);
  run.Console << "\n";

  // A write that fails at the very end must not pass for a completed run.
  run.ResultFile.Flush();
  CheckIO(run);
  AbortRun(run, run.ResultName + " file created;  MORV completed.");
}

/// The options that the switches ask for.
RunOptions MakeOptions(const std::bitset<256>& switches) {
  RunOptions options;
  options.SwitchSet = switches;
  // S builds on the structured BASIC outline: /S alone is /BS.
  if (switches.test('B') || switches.test('S')) options.TargetDialect = kBasicDialect;
  if (switches.test('C')) options.TargetDialect = kCDialect;
  if (switches.test('P')) options.TargetDialect = kPascalDialect;
  options.UseTabs = switches.test('T');
  options.ListLabels = switches.test('L');
  options.Structure = switches.test('S');
  options.WriteUtf8 = switches.test('U');
  options.IndentUnit = options.UseTabs ? "\t" : "        ";
  options.IndentText.clear();
  for (size_t i = 0; i <= kMaxBlockMarks; ++i) options.IndentText += options.IndentUnit;
  return options;
}

int MainSequence(RunState& run, const std::vector<std::string>& args) {
  CommandTail tail = MakeCommandTail(args);
  std::bitset<256> switches;
  ParseSwitches(tail, switches);
  SetUpSignals();
  run.SetOptions(MakeOptions(switches));

  std::vector<std::string> words = CommandWords(tail);
  if (words.empty() || !CheckSwitches(switches, "BCPTLSU")) {
    WriteUsage(run.Console);
    return 0;
  }
  int dialects = switches.test('B') + switches.test('C') + switches.test('P');
  if (dialects > 1) {
    run.Console << "B, C, and P options cannot be used together.\n";
    return 0;
  }
  if (switches.test('S') && (switches.test('C') || switches.test('P'))) {
    run.Console << "S option cannot be used with C or P.\n";
    return 0;
  }
  RunPasses(run, words[0]);
}

}  // namespace

int RunMorv(const std::vector<std::string>& args, std::ostream& console) {
  RunState run(console);
  return RunMorv(run, args);
}

int RunMorv(RunState& run, const std::vector<std::string>& args) {
  int code = 0;
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    WriteUsage(run.Console);
  } else if (!args.empty() && args[0] == "--version") {
    run.Console << "MORV 1.1\n";
  } else {
    try {
      try {
        code = MainSequence(run, args);
      } catch (const std::bad_alloc&) {
        run.LastError = kErrorInsufficientMemory;
        AbortRun(run, ErrorText(run.LastError));
      }
    } catch (const RunEnded&) {
      code = run.LastError;
    }
  }
  run.Console.flush();
  return code;
}

}  // namespace morv
