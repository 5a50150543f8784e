#include "base/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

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

TEST(ResultFileTest, WritesEachPcCharacterAsItsUtf8Form) {
  struct Row {
    unsigned char code;
    std::string utf8;
  };
  const std::vector<Row> rows = {
      // 128-175: letters, currency signs and punctuation.
      {0x80, "\xC3\x87"},      // Ç
      {0x81, "\xC3\xBC"},      // ü
      {0x82, "\xC3\xA9"},      // é
      {0x9E, "\xE2\x82\xA7"},  // ₧
      {0x9F, "\xC6\x92"},      // ƒ
      {0xA0, "\xC3\xA1"},      // á
      {0xAF, "\xC2\xBB"},      // »
      // 176-223: shades, box drawing and blocks.
      {0xB0, "\xE2\x96\x91"},  // ░
      {0xB3, "\xE2\x94\x82"},  // │
      {0xBB, "\xE2\x95\x97"},  // ╗
      {0xC9, "\xE2\x95\x94"},  // ╔
      {0xCD, "\xE2\x95\x90"},  // ═
      {0xDB, "\xE2\x96\x88"},  // █
      {0xDF, "\xE2\x96\x80"},  // ▀
      // 224-254: Greek letters and mathematical signs.
      {0xE0, "\xCE\xB1"},      // α
      {0xE1, "\xC3\x9F"},      // ß
      {0xE6, "\xC2\xB5"},      // µ
      {0xEC, "\xE2\x88\x9E"},  // ∞
      {0xED, "\xCF\x86"},      // φ
      {0xEE, "\xCE\xB5"},      // ε
      {0xF0, "\xE2\x89\xA1"},  // ≡
      {0xF9, "\xE2\x88\x99"},  // ∙
      {0xFA, "\xC2\xB7"},      // ·
      {0xFB, "\xE2\x88\x9A"},  // √
      {0xFC, "\xE2\x81\xBF"},  // ⁿ
      {0xFD, "\xC2\xB2"},      // ²
      {0xFE, "\xE2\x96\xA0"},  // ■
      // 255: the no-break space.
      {0xFF, "\xC2\xA0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.code));
    PendingError pending;
    ResultFile result(pending);
    result.SetPcCharactersAsUtf8(true);
    std::string text;
    result.CreateText(&text);
    std::string code(1, static_cast<char>(row.code));
    // Alone, first, last, and between ASCII on both sides of a 16-byte block.
    result.WriteLine(code);
    result.WriteLine(code + "PRINT", std::string(15, '.') + code);
    result.WriteLine(std::string(16, 'x') + code + code, "\"");
    result.Close();
    EXPECT_FALSE(pending.IsSet());
    EXPECT_EQ(row.utf8 + "\r\n" + row.utf8 + "PRINT" + std::string(15, '.') + row.utf8 + "\r\n" +
                  std::string(16, 'x') + row.utf8 + row.utf8 + "\"\r\n",
              text);
  }
}

TEST(ResultFileTest, ConvertsAByteAbove127WhereverItStandsInTheBuffer) {
  // The search goes 64 and 16 bytes at a time: one byte at every place of the
  // first blocks, after a first line that moves the buffer's start.
  for (size_t shift : {0, 5}) {
    for (size_t at = 0; at < 140; ++at) {
      SCOPED_TRACE(std::to_string(shift) + " " + std::to_string(at));
      PendingError pending;
      ResultFile result(pending);
      result.SetPcCharactersAsUtf8(true);
      std::string text;
      result.CreateText(&text);
      std::string first(shift, '-');
      std::string line(150, 'x');
      line[at] = '\xDB';
      result.WriteLine(first);
      result.WriteLine(line);
      result.Close();
      EXPECT_EQ(first + "\r\n" + line.substr(0, at) + "\xE2\x96\x88" + line.substr(at + 1) + "\r\n",
                text);
    }
  }
}

TEST(ResultFileTest, LeavesBytesBelow128AsTheyAreAndEveryByteWithoutUtf8) {
  std::string ascii;
  for (int c = 0; c < 128; ++c) ascii += static_cast<char>(c);
  std::string all = ascii;
  for (int c = 128; c < 256; ++c) all += static_cast<char>(c);
  for (bool utf8 : {true, false}) {
    PendingError pending;
    ResultFile result(pending);
    result.SetPcCharactersAsUtf8(utf8);
    std::string text;
    result.CreateText(&text);
    result.WriteLine(ascii, ascii);
    if (!utf8) result.WriteLine(all);
    result.Close();
    EXPECT_EQ(ascii + ascii + "\r\n" + (utf8 ? "" : all + "\r\n"), text);
  }
}

TEST_F(BufferedOutputTest, ConvertedLinesOfAnyLengthArriveWholeAndInOrder) {
  PendingError pending;
  ResultFile result(pending);
  result.SetPcCharactersAsUtf8(true);
  result.Create("OUT");
  // A frame piece whose forms take two and three bytes, after a run of ASCII
  // that moves it across the 16-byte blocks and the buffer's end.
  const std::string piece =
      "\xC9\xCD\xE1"
      "ab";
  const std::string piece_utf8 =
      "\xE2\x95\x94\xE2\x95\x90\xC3\x9F"
      "ab";
  std::string expected;
  auto write = [&](size_t ascii, size_t pieces) {
    std::string line(ascii, 'a' + ascii % 26);
    std::string line_utf8 = line;
    for (size_t i = 0; i < pieces; ++i) {
      line += piece;
      line_utf8 += piece_utf8;
    }
    result.WriteLine(line, "$");
    expected += line_utf8 + "$\r\n";
  };
  for (size_t i = 0; i < 60; ++i) write(i, 1000 + i);
  // Longer than the buffer: written after it, converted a piece at a time.
  write(7, 50000);
  write(0, 0);
  for (size_t i = 0; i < 40; ++i) write(i, i % 3);
  result.Close();
  EXPECT_FALSE(pending.IsSet());
  EXPECT_EQ(expected, ReadFile("OUT"));
}

TEST(ResultFileTest, WritesALineAsIsBetweenConvertedOnes) {
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8);
    PendingError pending;
    ResultFile result(pending);
    result.SetPcCharactersAsUtf8(utf8);
    std::string text;
    result.CreateText(&text);
    result.WriteLine("\xB0");
    result.WriteLineAsIs("\t", "CAF\xC3\x89.BAS");
    result.WriteLine("\xB0", "\xB1");
    result.Close();
    EXPECT_FALSE(pending.IsSet());
    EXPECT_EQ(utf8 ? "\xE2\x96\x91\r\n\tCAF\xC3\x89.BAS\r\n\xE2\x96\x91\xE2\x96\x92\r\n"
                   : "\xB0\r\n\tCAF\xC3\x89.BAS\r\n\xB0\xB1\r\n",
              text);
  }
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
