// What the command line asks for: the driver makes it once, and every stage
// is handed it read-only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace morv {

/// Values of TargetDialect.
enum : uint8_t {
  kNoDialect = 0,
  kBasicDialect = 1,
  kPascalDialect = 2,
  kCDialect = 3,
};

/// Steps of the deepest indentation: one more than the blocks that can be
/// open at once.
constexpr size_t kIndentSteps = 256;

struct RunOptions {
  uint8_t TargetDialect = kNoDialect;
  bool UseTabs = false;
  /// The /L switch: the header lists where each label is reached from.
  bool ListLabels = false;
  /// The /U switch: the source's bytes 128-255 are written as the UTF-8
  /// forms of their PC characters.
  bool WriteUtf8 = false;
  /// The /S switch: GOTO loops and skips become DO/LOOP and IF blocks.
  bool Structure = false;
  /// The /W switch: what is wrong with the program goes to standard error.
  bool Warn = false;
  /// One step of indentation: a tab with /T, else eight blanks.
  std::string IndentUnit = std::string(8, ' ');
  /// IndentUnit repeated for the deepest indentation.
  std::string IndentText = std::string(8 * kIndentSteps, ' ');
};

}  // namespace morv
