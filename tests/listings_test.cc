// Whole listings: each program in listings/ has one expected result file per
// switch set, compared byte for byte. MORV_UPDATE_LISTINGS=1 rewrites them.
#include <cstdlib>
#include <filesystem>

#include "flow/flow_check.h"
#include "test_support.h"

namespace morv {
namespace {

struct SwitchSet {
  // Names the expected file: program stem X with tag "bt" is compared with X.bt.MRV.
  std::string tag;
  std::vector<std::string> switches;
};

// The flow check below opens the b, bt, s and st files by name, so those four rows must stay.
const SwitchSet kSwitchSets[] = {
    {"plain", {}}, {"b", {"/B"}},    {"c", {"/C"}},       {"p", {"/P"}},
    {"t", {"/T"}}, {"bt", {"/B/T"}}, {"ct", {"/CT"}},     {"pt", {"/p", "/t"}},
    {"l", {"/L"}}, {"u", {"/U"}},    {"ctlu", {"/ctlu"}}, {"s", {"/S"}},
    {"st", {"/ST"}},
};

using ListingTest = TempDirTest;

TEST_F(ListingTest, WholeProgramsMatchTheirListings) {
  namespace fs = std::filesystem;
  const fs::path listings = MORV_LISTINGS_DIR;
  // Only the variable's presence counts, so even the value 0 turns rewriting on.
  const bool update = std::getenv("MORV_UPDATE_LISTINGS") != nullptr;
  int programs = 0;
  for (const auto& entry : fs::directory_iterator(listings)) {
    if (entry.path().extension() != ".bas") continue;
    ++programs;
    const std::string stem = entry.path().stem();
    fs::copy_file(entry.path(), "PROG.BAS", fs::copy_options::overwrite_existing);
    for (const SwitchSet& set : kSwitchSets) {
      std::vector<std::string> args = {"PROG"};
      args.insert(args.end(), set.switches.begin(), set.switches.end());
      RunResult result = Run(args);
      // Stops the whole test on failure, so that a PROG.MRV left by the previous switch set is
      // neither compared nor copied over an expected file.
      ASSERT_EQ(0, result.exit_code) << stem << " " << set.tag << "\n" << result.console;
      const fs::path expected = listings / (stem + "." + set.tag + ".MRV");
      // Copying comes before the comparison, which then holds trivially; in an update run the exit
      // code and the flow check still can fail.
      if (update) fs::copy_file("PROG.MRV", expected, fs::copy_options::overwrite_existing);
      EXPECT_EQ(ReadFile(expected), ReadFile("PROG.MRV")) << expected;
    }
    // Each structured listing keeps the flow of its outline.
    for (const char* tabs : {"", "t"}) {
      // Reads the expected files, which the loop above has tied to the program's output.
      flow_check::Verdict verdict =
          flow_check::CompareListings(ReadFile(listings / (stem + ".b" + tabs + ".MRV")),
                                      ReadFile(listings / (stem + ".s" + tabs + ".MRV")));
      EXPECT_TRUE(verdict.same) << stem << " /S" << tabs << ": " << verdict.reason;
    }
  }
  // Without this, a directory holding no .bas file would pass with nothing compared.
  EXPECT_LT(0, programs);
}

}  // namespace
}  // namespace morv
