#include "base/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "base/console.h"
#include "test_support.h"

namespace morv {
namespace {

using BufferedOutputTest = TempDirTest;

TEST_F(BufferedOutputTest, ResultLinesOfAnyLengthArriveWholeAndInOrder) {
  PendingError pending;
  ResultFile result(pending);
  result.Create("OUT");
  std::string expected;
  auto write = [&](const std::string& first, const std::string& second) {
    result.WriteLine(first, second);
    expected += first + second + "\r\n";
  };
  // Lines that end the buffer at every offset, one longer than the buffer, then short ones.
  for (int i = 0; i < 60; ++i) write(std::string(4999 + i, 'a' + i % 26), "$");
  write(std::string(200000, 'L'), std::string(3, 'S'));
  write("", "");
  // Statements of every short length, each character its own, so that a
  // copy in overlapping pieces that slips shows.
  const std::string distinct =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+-*/<>=()";
  for (size_t n = 0; n <= distinct.size(); ++n) write(distinct.substr(0, n), n % 2 ? ")" : "");
  write("END", "");
  result.Close();
  EXPECT_FALSE(pending.IsSet());
  EXPECT_EQ(expected, ReadFile("OUT"));
}

TEST(ResultFileTest, ALineAndItsEmptyLineArriveWhereverTheBufferEnds) {
  // A first line that leaves 0 to 8 characters of the 64 KiB buffer, so that
  // the statement and its empty line (seven characters) fit, fit in part, or
  // do not fit.
  for (size_t room = 0; room <= 8; ++room) {
    SCOPED_TRACE(room);
    PendingError pending;
    ResultFile result(pending);
    std::string text;
    result.CreateText(&text);
    std::string first((1 << 16) - 2 - room, 'x');
    result.WriteLine(first, "");
    result.WriteLineAndEmptyLine("AB", "C");
    result.WriteLine("");
    result.WriteLineAndEmptyLine("END", "");
    result.Close();
    EXPECT_FALSE(pending.IsSet());
    EXPECT_EQ(first + "\r\nABC\r\n\r\n\r\nEND\r\n\r\n", text);
  }
}

TEST(ResultFileTest, NothingIsWrittenBeforeCreateOrAfterClose) {
  PendingError pending;
  ResultFile result(pending);
  result.WriteLine("BEFORE");
  result.WriteLineAndEmptyLine("BEFORE", "");
  std::string text;
  result.CreateText(&text);
  result.WriteLine("10 PRINT");
  result.Close();
  result.WriteLine("AFTER", std::string(1 << 17, 'x'));
  result.WriteLineAndEmptyLine("AFTER", "");
  result.Close();
  EXPECT_FALSE(pending.IsSet());
  EXPECT_EQ("10 PRINT\r\n", text);
}

TEST(ResultFileTest, NothingIsWrittenWhileAnErrorIsPending) {
  PendingError pending;
  ResultFile result(pending);
  std::string text;
  result.CreateText(&text);
  result.WriteLine("10 PRINT");
  pending.Set(kErrorDiskRead);
  result.WriteLine("20 END");
  result.WriteLineAndEmptyLine("30 END", "");
  result.Close();
  EXPECT_EQ("", text);
}

TEST_F(BufferedOutputTest, ConsoleTextArrivesInOrderWhateverItsSize) {
  int fd = open("CONSOLE", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  std::string expected;
  {
    ConsoleBuffer buffer(fd);
    std::ostream console(&buffer);
    for (int i = 0; i < 3000; ++i) {
      console << "\r " << i << ", L" << i * 10;
      expected += "\r " + std::to_string(i) + ", L" + std::to_string(i * 10);
    }
    std::string long_text(50000, '*');
    console << long_text << '\n';
    expected += long_text + '\n';
    console.flush();
    EXPECT_EQ(expected, ReadFile("CONSOLE"));
    console << " MORV completed.\n";
    expected += " MORV completed.\n";
  }
  close(fd);
  EXPECT_EQ(expected, ReadFile("CONSOLE"));
}

}  // namespace
}  // namespace morv
