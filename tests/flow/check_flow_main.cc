// morv_flow_check OUTLINE STRUCTURED: compares the flow of a /B listing and a
// /S listing of the same program. Prints "same" or "differs" and the reason,
// then the GOTO statements of each listing; exits 0 when the flow is the
// same, 1 when it is not, 2 when a file cannot be read.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "flow/flow_check.h"

namespace {

bool ReadWhole(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  *text = bytes.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: morv_flow_check OUTLINE.MRV STRUCTURED.MRV\n";
    return 2;
  }
  std::string outline, structured;
  if (!ReadWhole(argv[1], &outline) || !ReadWhole(argv[2], &structured)) {
    std::cerr << "morv_flow_check: cannot read the listings\n";
    return 2;
  }
  flow_check::Verdict verdict = flow_check::CompareListings(outline, structured);
  if (verdict.same)
    std::cout << "same";
  else
    std::cout << "differs: " << verdict.reason;
  std::cout << "\ngotos " << verdict.outline_gotos << " " << verdict.structured_gotos << "\n";
  return verdict.same ? 0 : 1;
}
