/*
 * Runs RunMorv on a source in memory, through a RunIO that points at the caller's text and the
 * TextRun's strings.
 */
#include "driver/text_run.h"

#include <sstream>

#include "base/run_io.h"
#include "driver/driver.h"

namespace morv {

TextRun RunOnText(const std::string& source, const std::string& name,
                  const std::vector<std::string>& switches, std::ostream& console) {
  TextRun run;
  std::ostringstream errors;
  RunIO io(console, errors);
  // RunIO gets addresses here, so `source` and `run` must stay in place until RunMorv returns.
  io.TextSource = &source;
  io.TextResult = &run.listing;
  io.TextDecoded = &run.decoded;
  run.exit_code = RunMorv(io, name, switches);
  run.listing_made = io.ResultMade;
  if (run.listing_made) run.result_name = io.ResultName;
  run.errors = errors.str();
  return run;
}

TextRun RunOnText(const std::string& source, const std::string& name,
                  const std::vector<std::string>& switches) {
  std::ostringstream console;
  TextRun run = RunOnText(source, name, switches, console);
  // The overload called above leaves this field empty, since its caller owns the stream.
  run.console = console.str();
  return run;
}

}  // namespace morv
