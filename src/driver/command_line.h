// The command line: the arguments joined into one command tail, the switches
// taken out of it, and the words that remain.
#pragma once

#include <bitset>
#include <string>
#include <vector>

namespace morv {

/// The command tail. A path argument (one whose text before its last "/"
/// names an existing directory) stands in it as a single element that no
/// switch can take or split.
struct CommandTail {
  /// Bytes 0-255, or kPathElement + the index of a path argument.
  std::vector<int> elements;
  std::vector<std::string> paths;

  static constexpr int kPathElement = 256;
};

/// Joins the arguments in order with one blank between them.
CommandTail MakeCommandTail(const std::vector<std::string>& args);

/// Takes every switch out of `tail` into `switches`, upper-cased.
void ParseSwitches(CommandTail& tail, std::bitset<256>& switches);

/// True when every switch given is one of `allowed`.
bool CheckSwitches(const std::bitset<256>& switches, const std::string& allowed);

/// The words of `tail`, split at blanks and control characters.
std::vector<std::string> CommandWords(const CommandTail& tail);

}  // namespace morv
