/*
 * Records Ctrl-C as a flag: the handler does no more than store 1, and SA_RESTART lets interrupted
 * calls resume.
 */
#include "driver/console.h"

#include <signal.h>

namespace morv {

volatile std::sig_atomic_t BreakFlag = 0;

namespace {

void NoteBreak(int) { BreakFlag = 1; }

}  // namespace

void SetUpBreak() {
  struct sigaction action = {};
  action.sa_handler = NoteBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  BreakFlag = 0;
}

}  // namespace morv
