// Drives whole runs of MORV on arbitrary bytes as the source file, in every
// dialect, with and without tabs, with the Labels section, and with the
// checks of /W, whose runs must leave the listing as it is; and reads the
// same bytes as a tokenised program of each interpreter and, decoded, as a
// protected one, whose listings must break only at the ends of their lines.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "scan/tokenised_protected.h"
#include "scan/tokenised_reader.h"

namespace {

/// Swallows the console text.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The passes read the listing as lines: a CR, LF or Ctrl-Z inside one
  // would split it or end the text.
  auto check_lines = [](const std::string& text) {
    for (size_t at = 0; at < text.size(); ++at) {
      if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
        ++at;
      else if (text[at] == '\r' || text[at] == '\n' || text[at] == 26)
        std::abort();
    }
    if (!text.empty() && text.back() != '\n') std::abort();
  };
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Whatever the first byte, the detection walks the lines too.
  morv::DetectTokenisedFormat(bytes);
  for (morv::TokenisedFormat format : {morv::TokenisedFormat::kPc, morv::TokenisedFormat::kCpm})
    check_lines(morv::DecodeTokenisedProgram(bytes, format));
  // Whatever the first byte, the bytes as a protected save, decoded in a
  // buffer of exactly their size.
  std::vector<char> decoded(bytes.begin(), bytes.end());
  morv::DecodeProtectedProgram(decoded);
  check_lines(morv::DecodeTokenisedProgram(std::string_view(decoded.data(), decoded.size()),
                                           morv::TokenisedFormat::kPc));

  // The fuzzer reads its corpus by relative names, so the working directory
  // stays; the source goes by an absolute name without letters to fold.
  static const std::string dir = [] {
    std::string name = "/tmp/morv_fuzz_" + std::to_string(getpid());
    if (mkdir(name.c_str(), 0700) != 0 && errno != EEXIST) std::abort();
    return name;
  }();
  {
    std::ofstream source(dir + "/FUZZ.BAS", std::ios::binary | std::ios::trunc);
    source.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  NullBuffer null;
  std::ostream console(&null);
  // The listing of the run, or none.
  auto listing = [] {
    std::ifstream in(dir + "/FUZZ.MRV", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  std::string without_w[2];
  for (const char* switches :
       {"", "/B", "/C", "/P", "/T", "/PT", "/L", "/CTL", "/BLU", "/PL", "/W", "/PLW"}) {
    std::remove((dir + "/FUZZ.MRV").c_str());
    int code = morv::RunMorv({dir + "/FUZZ", switches}, console, console);
    // A readable source ends normally, with a format message, or with no source.
    if (code != 0 && code != 100) std::abort();
    // /W leaves the listing as it is.
    std::string_view set = switches;
    if (set == "" || set == "/PL") without_w[set == "/PL"] = listing();
    if ((set == "/W" || set == "/PLW") && listing() != without_w[set == "/PLW"]) std::abort();
  }
  return 0;
}
