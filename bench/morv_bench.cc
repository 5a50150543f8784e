// Times the built binary on generated programs of 1, 10 and 100 MB in every
// dialect, console to /dev/null, and reports MB of source per second and the
// peak memory of each run.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_generator.h"

namespace {

struct Measure {
  double seconds;
  long peak_kib;
};

Measure RunOnce(const std::string& binary, const std::string& source, const char* dialect) {
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    std::vector<const char*> argv = {binary.c_str(), source.c_str()};
    if (dialect[0] != '\0') argv.push_back(dialect);
    argv.push_back(nullptr);
    execv(binary.c_str(), const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  int status = 0;
  struct rusage usage = {};
  wait4(child, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "morv failed on %s %s\n", source.c_str(), dialect);
    std::exit(1);
  }
  return {seconds, usage.ru_maxrss};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: morv_bench MORV-BINARY [MB ...]\n");
    return 2;
  }
  std::string binary = std::filesystem::absolute(argv[1]);
  std::vector<size_t> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {1, 10, 100};

  std::filesystem::path dir = std::filesystem::temp_directory_path() / "morv_bench";
  std::filesystem::create_directories(dir);
  const char* dialects[] = {"", "/B", "/C", "/P"};
  std::printf("%-8s %-8s %10s %10s %12s %12s\n", "source", "switch", "seconds", "MB/s", "s per MB",
              "peak MiB");
  std::vector<double> per_mb(4, 0.0), first_per_mb(4, 0.0);
  for (size_t mb : sizes) {
    std::string source = (dir / ("GEN" + std::to_string(mb) + ".BAS")).string();
    std::string program = morv::GenerateProgram(42, mb * 1000 * 1000);
    std::ofstream(source, std::ios::binary) << program;
    double megabytes = static_cast<double>(program.size()) / 1e6;
    int repeats = mb <= 1 ? 9 : mb <= 10 ? 3 : 1;
    for (size_t d = 0; d < 4; ++d) {
      Measure best = {1e30, 0};
      for (int r = 0; r < repeats; ++r) {
        Measure m = RunOnce(binary, source, dialects[d]);
        if (m.seconds < best.seconds) best.seconds = m.seconds;
        if (m.peak_kib > best.peak_kib) best.peak_kib = m.peak_kib;
      }
      per_mb[d] = best.seconds / megabytes;
      if (first_per_mb[d] == 0.0) first_per_mb[d] = per_mb[d];
      std::printf("%5zu MB %-8s %10.3f %10.1f %12.5f %12.1f\n", mb,
                  dialects[d][0] ? dialects[d] : "none", best.seconds, megabytes / best.seconds,
                  per_mb[d], best.peak_kib / 1024.0);
      std::fflush(stdout);
    }
  }
  for (size_t d = 0; d < 4; ++d) {
    std::printf("time per MB, largest over smallest, %-5s %.2f\n",
                dialects[d][0] ? dialects[d] : "none", per_mb[d] / first_per_mb[d]);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
