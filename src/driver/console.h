// The console: the break request, the only state outside a run.
#pragma once

#include <csignal>

namespace morv {

/// Set by the SIGINT handler; polled before every source line.
extern volatile std::sig_atomic_t BreakFlag;

/// Installs the SIGINT handler and clears BreakFlag.
void SetUpBreak();

}  // namespace morv
