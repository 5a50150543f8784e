/*
 * Passes the arguments after the program's name to RunMorv with two output streams, and exits with
 * its code.
 */
#include <ostream>
#include <string>
#include <vector>

#include "base/console.h"
#include "driver/driver.h"

int main(int argc, char** argv) {
  morv::BindStandardIO();
  morv::ConsoleBuffer output(1);
  std::ostream console(&output);
  morv::ConsoleBuffer error_output(2);
  std::ostream errors(&error_output);
  return morv::RunMorv(std::vector<std::string>(argv + 1, argv + argc), console, errors);
}
