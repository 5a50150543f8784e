/*
 * Checks two mappings separately: error number to message text, and errno plus transfer direction
 * to error number.
 */
#include "base/failure.h"

#include <errno.h>
#include <gtest/gtest.h>

#include "base/files.h"

namespace morv {
namespace {

TEST(ErrorTextTest, HasATextForEveryNumberOrFallsBack) {
  EXPECT_EQ("Normal completion", ErrorText(0));
  EXPECT_EQ("File not found", ErrorText(2));
  EXPECT_EQ("Insufficient memory", ErrorText(8));
  EXPECT_EQ("Error number 14", ErrorText(14));
  EXPECT_EQ("Disk is write protected", ErrorText(19));
  // Two numbers may share one text: 150, the number expected for EROFS below, reads the same as
  // 19.
  EXPECT_EQ("Disk is write protected", ErrorText(150));
  EXPECT_EQ("Disk read error", ErrorText(100));
  EXPECT_EQ("Disk write error", ErrorText(101));
  EXPECT_EQ("Hardware failure", ErrorText(162));
  // 163 comes right after a number with a text, so the fallback has to show the number itself.
  EXPECT_EQ("Error number 163", ErrorText(163));
  EXPECT_EQ("Error number 20", ErrorText(20));
}

TEST(ErrorNumberForTest, MapsErrnoOntoTheProgramsNumbers) {
  struct Case {
    int err;
    bool writing;
    int number;
  };
  // EIO stands twice because `writing` decides its number: 100 for a read, 101 for a write.
  const Case cases[] = {
      {ENOENT, false, 2}, {ENOTDIR, false, 3}, {EMFILE, false, 4},  {ENFILE, true, 4},
      {EACCES, true, 5},  {EPERM, false, 5},   {EISDIR, false, 5},  {ENOMEM, false, 8},
      {EROFS, true, 150}, {ENOSPC, true, 101}, {EDQUOT, true, 101}, {EFBIG, true, 101},
      {EIO, false, 100},  {EIO, true, 101},    {ELOOP, false, 100},
  };
  // A mismatch does not end the loop; the streamed errno points to the failing row.
  for (const Case& c : cases) EXPECT_EQ(c.number, ErrorNumberFor(c.err, c.writing)) << c.err;
}

}  // namespace
}  // namespace morv
