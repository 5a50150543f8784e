// Writes a generated BASIC program to a file, for the profile-guided build's
// training run: generate_program FILE MB [SEED].
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "program_generator.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: generate_program FILE MB [SEED]\n");
    return 2;
  }
  size_t megabytes = std::strtoul(argv[2], nullptr, 10);
  uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 42;
  std::ofstream out(argv[1], std::ios::binary);
  out << morv::GenerateProgram(seed, megabytes * 1000 * 1000);
  return out ? 0 : 1;
}
