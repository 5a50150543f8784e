// The program's main sequence.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace morv {

struct RunIO;

/// Runs MORV once on the arguments after the program's name, writing the
/// console's text to `console`; returns the exit code.
int RunMorv(const std::vector<std::string>& args, std::ostream& console);

/// The same, with the findings of /W written to `errors`.
int RunMorv(const std::vector<std::string>& args, std::ostream& console, std::ostream& errors);

/// The same, on the console and files the caller made (tests set their
/// limits, or hold the source and result in memory).
int RunMorv(RunIO& io, const std::vector<std::string>& args);

/// The same, with the source's name given whole, apart from the switches:
/// a name with blanks or a leading "/" is a name, never switches.
int RunMorv(RunIO& io, const std::string& name, const std::vector<std::string>& switches);

/// The authorship notice of the banner, the usage text and the title line.
extern const char kAuthorship[];

}  // namespace morv
