// Times the built binary on generated programs of 1, 10 and 100 MB in every
// dialect, console to /dev/null, beside two floors measured in the same run:
// cp of the source, and an I/O skeleton that reads and writes as much as MORV
// does and converts nothing. Reports MB of source per second, the time as a
// multiple of each floor's, and the peak memory of each run.
//   morv_bench MORV-BINARY IO-SKELETON [MB ...]
#include <fcntl.h>
#include <malloc.h>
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

/// Runs `argv` in `dir` with the console on /dev/null.
Measure RunOnce(const std::vector<std::string>& argv, const std::string& dir) {
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<const char*> args;
    for (const std::string& arg : argv) args.push_back(arg.c_str());
    args.push_back(nullptr);
    execv(args[0], const_cast<char* const*>(args.data()));
    _exit(127);
  }
  int status = 0;
  struct rusage usage = {};
  wait4(child, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "failed:");
    for (const std::string& arg : argv) std::fprintf(stderr, " %s", arg.c_str());
    std::fprintf(stderr, "\n");
    std::exit(1);
  }
  return {seconds, usage.ru_maxrss};
}

/// The best time of `repeats` runs, and the largest peak.
Measure Best(const std::vector<std::string>& argv, const std::string& dir, int repeats) {
  Measure best = {1e30, 0};
  for (int r = 0; r < repeats; ++r) {
    Measure m = RunOnce(argv, dir);
    if (m.seconds < best.seconds) best.seconds = m.seconds;
    if (m.peak_kib > best.peak_kib) best.peak_kib = m.peak_kib;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: morv_bench MORV-BINARY IO-SKELETON [MB ...]\n");
    return 2;
  }
  std::string binary = std::filesystem::absolute(argv[1]);
  std::string skeleton = std::filesystem::absolute(argv[2]);
  std::vector<size_t> sizes;
  for (int i = 3; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {1, 10, 100};

  std::filesystem::path dir = std::filesystem::temp_directory_path() / "morv_bench";
  std::filesystem::create_directories(dir);
  // /PL beside /P: what the Labels section costs; /S beside /B: what the
  // structuring costs.
  const char* dialects[] = {"", "/B", "/C", "/P", "/PL", "/S"};
  constexpr size_t kRuns = sizeof dialects / sizeof dialects[0];
  std::printf("%-8s %-9s %9s %9s %8s %8s %12s %9s\n", "source", "run", "seconds", "MB/s", "x cp",
              "x skel", "s per MB", "peak MiB");
  std::vector<double> per_mb(kRuns, 0.0), first_per_mb(kRuns, 0.0);
  for (size_t mb : sizes) {
    std::string name = "GEN" + std::to_string(mb) + ".BAS";
    double megabytes;
    {
      std::string program = morv::GenerateProgram(42, mb * 1000 * 1000);
      std::ofstream((dir / name).string(), std::ios::binary) << program;
      megabytes = static_cast<double>(program.size()) / 1e6;
    }
    // A child's peak counts what it had before exec, the bench's own memory.
    malloc_trim(0);
    int repeats = mb <= 1 ? 9 : mb <= 10 ? 3 : 1;
    Measure cp = Best({"/bin/cp", name, "COPY.BAS"}, dir, repeats);
    Measure floor = Best({skeleton, name, "SKELETON.MRV"}, dir, repeats);
    auto report = [&](const char* label, const Measure& m) {
      std::printf("%5zu MB %-9s %9.3f %9.1f %8.1f %8.2f %12.5f %9.1f\n", mb, label, m.seconds,
                  megabytes / m.seconds, m.seconds / cp.seconds, m.seconds / floor.seconds,
                  m.seconds / megabytes, m.peak_kib / 1024.0);
      std::fflush(stdout);
    };
    report("cp", cp);
    report("skeleton", floor);
    for (size_t d = 0; d < kRuns; ++d) {
      std::vector<std::string> run = {binary, name};
      if (dialects[d][0] != '\0') run.push_back(dialects[d]);
      Measure m = Best(run, dir, repeats);
      per_mb[d] = m.seconds / megabytes;
      if (first_per_mb[d] == 0.0) first_per_mb[d] = per_mb[d];
      report(dialects[d][0] ? dialects[d] : "none", m);
    }
  }
  for (size_t d = 0; d < kRuns; ++d) {
    std::printf("time per MB, largest over smallest, %-5s %.2f\n",
                dialects[d][0] ? dialects[d] : "none", per_mb[d] / first_per_mb[d]);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
