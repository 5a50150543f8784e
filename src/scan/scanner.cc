#include "scan/scanner.h"

#include "driver/failure.h"
#include "driver/run_state.h"
#include "driver/text_utils.h"

namespace morv {

void AbortOnEmptySource(RunState& run) {
  AbortRun(run, "Insufficient line length: " + run.WorkLine.str());
}

}  // namespace morv
