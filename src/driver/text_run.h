// A run on a source held in memory, the one way in for everything that
// converts bytes rather than files (the tests, the page): no file is read
// or written, and the listing comes back with the console and exit code.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace morv {

/// What a run on a text gives back.
struct TextRun {
  /// The bytes the result file would hold, as the binary writes them.
  std::string listing;
  /// False when the run ended before it made a result (a message, the
  /// usage text): the binary then writes no file at all.
  bool listing_made = false;
  /// The result file's name, as the binary would make it from the name
  /// (NAME.MRV); empty when no result was made.
  std::string result_name;
  /// The console's text, unless the run was given a console of its own.
  std::string console;
  /// The findings of /W, as the binary writes them to standard error.
  std::string errors;
  /// A tokenised source's listing text, as both passes read it; empty for
  /// a source read as it is.
  std::string decoded;
  int exit_code = 0;
};

/// Runs MORV on `source` as the file `name` with `switches`, the arguments
/// that follow the name; the name is taken whole, never as switches.
TextRun RunOnText(const std::string& source, const std::string& name,
                  const std::vector<std::string>& switches);

/// The same, writing the console's text to `console` as the run goes (the
/// progress line included), so that a caller can show it.
TextRun RunOnText(const std::string& source, const std::string& name,
                  const std::vector<std::string>& switches, std::ostream& console);

}  // namespace morv
