/*
 * Turns the arguments into one sequence of elements, takes the slash switches out of it and splits
 * the rest into words. MakeCommandTail comes first, then ParseSwitches, which edits the sequence
 * in place, then CommandWords, which sees what is left. A path argument is held as one number from
 * kPathElement up, an index into `paths`, so its own slashes are not searched for switches.
 */
#include "driver/command_line.h"

#include <algorithm>

#include "base/text_utils.h"
#include "driver/path_lookup.h"

namespace morv {

namespace {

// "/T" has nothing before its slash and stays a switch; "/home/x" is a path when "/home" is a
// directory.
bool IsPathArgument(const std::string& arg) {
  size_t slash = arg.rfind('/');
  if (slash == std::string::npos) return false;
  std::string before = arg.substr(0, slash);
  if (before.find_first_not_of('/') == std::string::npos) return false;
  return IsExistingDirectory(before);
}

bool IsWordBreak(int e) { return e >= 0 && e <= 32; }

/// What ends a run of switch letters after one slash.
bool EndsSwitchRun(int e) {
  return e == '\r' || e == ' ' || e == ',' || e == '/' || e >= CommandTail::kPathElement;
}

}  // namespace

CommandTail MakeCommandTail(const std::vector<std::string>& args) {
  CommandTail tail;
  for (const std::string& arg : args) {
    if (!tail.elements.empty()) tail.elements.push_back(' ');
    if (IsPathArgument(arg)) {
      tail.elements.push_back(CommandTail::kPathElement + static_cast<int>(tail.paths.size()));
      tail.paths.push_back(arg);
    } else {
      for (char c : arg) tail.elements.push_back(static_cast<unsigned char>(c));
    }
  }
  return tail;
}

void ParseSwitches(CommandTail& tail, std::bitset<256>& switches) {
  switches.reset();
  std::vector<int>& e = tail.elements;
  if (!e.empty()) {
    std::vector<std::string> words = CommandWords(tail);
    // A first word of "?" becomes the switch "/?", and the rest of the tail is dropped.
    if (!words.empty() && words[0] == "?") e = {'/', '?'};
    while (!e.empty() && e.back() == '/') e.pop_back();
    for (auto slash = std::find(e.begin(), e.end(), '/'); slash != e.end();
         slash = std::find(e.begin(), e.end(), '/')) {
      size_t p = static_cast<size_t>(slash - e.begin());
      // The first character after the slash is always taken: trailing
      // slashes are gone, so there is one.
      while (p + 1 < e.size() && e[p + 1] < CommandTail::kPathElement) {
        // The erase below brings the next letter to p + 1. "/BT" sets B and T; "/B,T" sets just B,
        // and T is left as a word.
        switches.set(static_cast<unsigned char>(UpperChar(static_cast<char>(e[p + 1]))));
        e.erase(e.begin() + static_cast<long>(p) + 1);
        if (p + 1 < e.size() && EndsSwitchRun(e[p + 1])) break;
      }
      e.erase(e.begin() + static_cast<long>(p));
    }
    std::replace(e.begin(), e.end(), ',', ' ');
  }
  while (!e.empty() && e.back() == ' ') e.pop_back();
  auto first = std::find_if(e.begin(), e.end(), [](int c) { return c != ' '; });
  e.erase(e.begin(), first);
}

bool CheckSwitches(const std::bitset<256>& switches, const std::string& allowed) {
  for (size_t c = 0; c < switches.size(); ++c) {
    if (switches.test(c) && allowed.find(static_cast<char>(c)) == std::string::npos) return false;
  }
  return true;
}

std::vector<std::string> CommandWords(const CommandTail& tail) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  auto end_word = [&] {
    if (in_word) words.push_back(word);
    word.clear();
    in_word = false;
  };
  for (int e : tail.elements) {
    if (e >= CommandTail::kPathElement) {
      // A path is a word by itself, even with blanks inside it, so text gathered before it is
      // closed first.
      end_word();
      words.push_back(tail.paths[static_cast<size_t>(e - CommandTail::kPathElement)]);
    } else if (IsWordBreak(e)) {
      end_word();
    } else {
      word += static_cast<char>(e);
      in_word = true;
    }
  }
  end_word();
  return words;
}

}  // namespace morv
