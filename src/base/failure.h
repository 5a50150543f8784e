// The one way a run ends: a message, the open files closed, LastError as the
// exit code.
#pragma once

#include <string>
#include <string_view>

namespace morv {

struct RunIO;

/// Thrown by AbortRun and caught by the run function, which returns LastError.
struct RunEnded {};

/// Prints a blank, `message` and an empty line, closes the open files and ends
/// the run.
[[noreturn]] void AbortRun(RunIO& io, std::string_view message);

/// Takes the pending I/O error into LastError; true when there was one.
bool CaptureIOResult(RunIO& io);

/// Ends the run with the error's text when an I/O error is pending.
void CheckIO(RunIO& io);

/// Ends the run with the error's text when LastError is set.
void CheckAllocation(RunIO& io);

/// The text for an error number.
std::string ErrorText(int number);

}  // namespace morv
