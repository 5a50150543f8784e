/*
 * Ends the run with a message that quotes WorkLine as assembled so far.
 */
#include "scan/scanner.h"

#include "base/failure.h"
#include "base/run_state.h"
#include "base/text_utils.h"

namespace morv {

void AbortOnEmptySource(RunState& run) {
  AbortRun(run, "Insufficient line length: " + run.WorkLine.str());
}

}  // namespace morv
