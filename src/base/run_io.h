// The console, the files and the error state of one run: the driver owns
// them, and every stage reads, writes and fails through them.
#pragma once

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "base/console.h"
#include "base/files.h"

namespace morv {

struct RunIO {
  RunIO(std::ostream& console, std::ostream& errors)
      : Console(console),
        Errors(errors),
        DirectConsole(dynamic_cast<ConsoleBuffer*>(console.rdbuf())) {}
  /// A run whose findings go nowhere.
  explicit RunIO(std::ostream& console) : RunIO(console, no_errors_) {}
  RunIO(const RunIO&) = delete;
  RunIO& operator=(const RunIO&) = delete;

 private:
  std::ostream no_errors_{nullptr};

 public:
  std::ostream& Console;
  /// Standard error: the findings of /W, written once the console's last
  /// line is complete.
  std::ostream& Errors;
  /// Console's buffer, as the run was made, when it is a ConsoleBuffer: the
  /// progress line is put straight into it. Null for any other buffer.
  ConsoleBuffer* const DirectConsole;

  // Files. A run on TextSource reads and writes no file: the result's
  // bytes go to TextResult, and the listing text of a tokenised source, as
  // both passes read it, to TextDecoded when it is set (tests, the page).
  const std::string* TextSource = nullptr;
  std::string* TextResult = nullptr;
  std::string* TextDecoded = nullptr;
  /// Set once the result file (or TextResult) is made: a run that ends
  /// before it leaves no result, not an empty one.
  bool ResultMade = false;
  std::string SourceName;
  std::string ResultName;
  uint16_t LastError = 0;
  PendingError PendingIO;
  morv::ProbeFile ProbeFile{PendingIO};
  morv::SourceFile SourceFile{PendingIO};
  morv::ResultFile ResultFile{PendingIO};

  /// The allowance for the nodes of the name lists (tests make it small).
  size_t NodeMemoryLimit = std::numeric_limits<size_t>::max();
  size_t NodeMemoryUsed = 0;
};

}  // namespace morv
