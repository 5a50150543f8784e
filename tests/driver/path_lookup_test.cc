/*
 * Checks ResolvePath on a real directory tree with names that differ only in case: components
 * found take their spelling on disk, missing ones keep the caller's.
 */
#include "driver/path_lookup.h"

#include <filesystem>

#include "test_support.h"

namespace morv {
namespace {

using PathLookupTest = TempDirTest;

TEST_F(PathLookupTest, FindsEachComponentWithoutRegardToCase) {
  std::filesystem::create_directories("Games/Old");
  WriteFile("Games/Old/prog.bas", "");
  WriteFile("Games/Old/Prog.Bas", "");
  WriteFile("Games/Old/PROG.MRV", "");
  EXPECT_EQ("Games/Old/PROG.MRV", ResolvePath("GAMES/OLD/PROG.MRV"));
  // Of several entries equal but for case, the first in byte order.
  EXPECT_EQ("Games/Old/Prog.Bas", ResolvePath("GAMES/OLD/PROG.BAS"));
  // An exact match wins over byte order, which would put Prog.Bas first, as P (0x50) sorts before
  // p (0x70).
  EXPECT_EQ("Games/Old/prog.bas", ResolvePath("GAMES/OLD/prog.bas"));
  EXPECT_EQ("Games/./../Games/NEW.MRV", ResolvePath("GAMES/./../GAMES/NEW.MRV"));
  EXPECT_EQ("NOSUCH/PROG.BAS", ResolvePath("NOSUCH/PROG.BAS"));
  EXPECT_EQ(dir_ + "/Games", ResolvePath(dir_ + "/GAMES"));
  EXPECT_EQ("Games//Old", ResolvePath("GAMES//OLD"));
}

}  // namespace
}  // namespace morv
