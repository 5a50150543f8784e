#include "scan/line_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <sstream>

#include "base/console.h"
#include "base/failure.h"
#include "base/line_number_set.h"
#include "base/run_io.h"
#include "scan/progress_line.h"
#include "test_support.h"

namespace morv {
namespace {

struct ReadLine {
  std::string number;
  std::string statement;
};

class LineReaderTest : public TempDirTest {
 protected:
  /// Every line of `content` as the reader gives it, and the console text.
  std::vector<ReadLine> ReadAll(const std::string& content, std::string* console_text = nullptr) {
    std::ostringstream console;
    std::vector<ReadLine> lines = ReadAll(content, console);
    if (console_text != nullptr) *console_text = console.str();
    return lines;
  }
  /// The same, showing the progress on `console`.
  std::vector<ReadLine> ReadAll(const std::string& content, std::ostream& console) {
    WriteFile("SRC", content);
    RunIO io(console);
    io.SourceFile.Open("SRC");
    CurrentLine line;
    ProgressLine progress(io.Console, io.DirectConsole);
    std::vector<ReadLine> lines;
    do {
      line.SourceLine.clear();
      ReadSourceLine(io, line, progress);
      lines.push_back({line.LineNumberText.str(), std::string(line.SourceLine.view())});
    } while (!io.SourceFile.AtEnd());
    return lines;
  }
};

bool operator==(const ReadLine& a, const ReadLine& b) {
  return a.number == b.number && a.statement == b.statement;
}
void PrintTo(const ReadLine& line, std::ostream* os) {
  *os << "{" << ::testing::PrintToString(line.number) << ", "
      << ::testing::PrintToString(line.statement) << "}";
}

TEST_F(LineReaderTest, SplitsOffTheLineNumber) {
  std::string console;
  EXPECT_EQ(
      (std::vector<ReadLine>{{"100", "PRINT X\r"},
                             {"200", "\r"},
                             {"", "\r"},
                             {"", "300 GOTO 10\r"},
                             {"400", "\tA=1\r"},
                             {"0100", "END\r"}}),
      ReadAll("100  PRINT X  \r\n200\r\n\r\n 300 GOTO 10\r\n400\tA=1\r\n0100 END\r\n", &console));
  EXPECT_EQ("\r 1, L100\r 2, L200\r 3, L\r 4, L\r 5, L400\r 6, L0100", console);
}

TEST_F(LineReaderTest, TheNumberEndsAtItsFirstOtherCharacterWhereverThatIs) {
  // Numbers of every length up to nineteen digits, each ended by characters
  // just outside the digits, a letter, a tab, a code above 127 or the line's
  // end, in short lines and in lines longer than sixteen.
  const std::string all_digits = "9012345678901234567";
  std::string content;
  std::vector<ReadLine> expected;
  for (size_t n = 0; n <= all_digits.size(); ++n) {
    std::string number = all_digits.substr(0, n);
    for (std::string stop : {"/", ":", "A", "\t", "\xB0", ""}) {
      for (std::string tail : {"", "=12345678901234567"}) {
        if (stop.empty() && !tail.empty()) continue;
        content += number + stop + tail + "\r\n";
        expected.push_back({number, stop + tail + "\r"});
      }
    }
  }
  EXPECT_EQ(expected, ReadAll(content));
}

TEST_F(LineReaderTest, EndsLinesAtCrCrLfAndLf) {
  const std::vector<ReadLine> three = {{"1", "A\r"}, {"2", "B\r"}, {"3", "C\r"}};
  EXPECT_EQ(three, ReadAll("1 A\r2 B\r3 C\r"));
  EXPECT_EQ(three, ReadAll("1 A\n2 B\n3 C\n"));
  EXPECT_EQ(three, ReadAll("1 A\r\n2 B\n3 C\r"));
  EXPECT_EQ(three, ReadAll("1 A\r\n2 B\r\n3 C"));
  EXPECT_EQ((std::vector<ReadLine>{{"1", "A\r"}, {"", "\r"}, {"2", "B\r"}}),
            ReadAll("1 A\n\r2 B\r\n"));
}

TEST_F(LineReaderTest, OtherControlCodesStayInTheLine) {
  // Each code at every place of a line of 40 characters, so that it falls
  // into every part of the blocks in which line ends are searched for.
  const char codes[] = {'\t',   '\x01', '\x0b', '\x0c', '\x0e',
                        '\x19', '\x1b', '\x7f', '\x80', '\xff'};
  for (char code : codes) {
    std::string content;
    std::vector<ReadLine> expected;
    for (size_t at = 0; at < 40; ++at) {
      std::string statement(40, 'A');
      statement[at] = code;
      content += "10 " + statement + "\r\n";
      expected.push_back({"10", statement + "\r"});
    }
    EXPECT_TRUE(expected == ReadAll(content)) << static_cast<int>(code);
  }
}

TEST_F(LineReaderTest, CtrlZEndsTheText) {
  EXPECT_EQ((std::vector<ReadLine>{{"1", "A\r"}}), ReadAll("1 A\x1a"
                                                           "2 B\r\n"));
  EXPECT_EQ((std::vector<ReadLine>{{"1", "A\r"}}), ReadAll("1 A\r\n\x1a\x1a\x1a"));
}

TEST_F(LineReaderTest, ReadsLongLinesWhole) {
  std::string statement(100000, 'X');
  std::vector<ReadLine> lines = ReadAll("10 " + statement + "\r\n20 Y\r\n");
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(statement + "\r", lines[0].statement);
  EXPECT_EQ("Y\r", lines[1].statement);
  // A long line without a number keeps its marker too.
  EXPECT_EQ(std::string(300, 'Z') + "\r", ReadAll(std::string(300, 'Z')).at(0).statement);
}

TEST_F(LineReaderTest, LineEndsAtEveryPlaceOfTheReadBufferSplitTheSame) {
  // Lines of every length from 0 to 70 with each kind of line end, so that
  // ends, and a CR and its LF, fall on every side of each refill of the buffer.
  std::string content;
  std::vector<ReadLine> expected;
  const char* ends[] = {"\r\n", "\r", "\n"};
  for (int i = 0; i < 12000; ++i) {
    std::string statement(static_cast<size_t>(i % 71), static_cast<char>('A' + i % 26));
    content += std::to_string(i) + " " + statement + ends[i % 3];
    expected.push_back({std::to_string(i), statement + "\r"});
  }
  ASSERT_GT(content.size(), 3u << 16);
  EXPECT_TRUE(expected == ReadAll(content));
  expected.pop_back();
  expected.push_back({"11999", std::string(11999 % 71, 'A' + 11999 % 26) + "\r"});
  content.back() = '\x1a';
  EXPECT_TRUE(expected == ReadAll(content));

  // A CR LF whose CR ends the first read, and its neighbours.
  for (size_t n = (1 << 16) - 6; n <= (1 << 16); ++n) {
    std::string first(n, 'X');
    EXPECT_TRUE((std::vector<ReadLine>{{"1", first + "\r"}, {"2", "Y\r"}}) ==
                ReadAll("1 " + first + "\r\n2 Y\r\n"))
        << n;
  }
}

TEST_F(LineReaderTest, ProgressOnTheProgramsConsoleIsTheSameAsOnAnyStream) {
  // Enough lines to fill the console's buffer several times, with numbers
  // and lines of every length up to beyond sixteen characters.
  std::string content;
  for (int i = 0; i < 9000; ++i) {
    std::string number = std::to_string(i) + std::string(static_cast<size_t>(i % 19), '7');
    content += number + std::string(static_cast<size_t>(i % 5), ' ') +
               std::string(static_cast<size_t>(i % 23), 'X') + "\r\n";
  }
  std::string expected;
  std::vector<ReadLine> lines = ReadAll(content, &expected);
  int fd = open("CONSOLE", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  {
    ConsoleBuffer buffer(fd);
    std::ostream console(&buffer);
    EXPECT_TRUE(lines == ReadAll(content, console));
  }
  close(fd);
  EXPECT_EQ(expected, ReadFile("CONSOLE"));
}

// The number that began a line, read as one word, is the value of its
// digits where they are plain, of every length and after lines of any
// length.
TEST_F(LineReaderTest, TakesThePlainValueOfTheNumberThatBeganTheLine) {
  std::string content;
  std::vector<std::string> numbers;
  for (size_t digits = 1; digits <= 10; ++digits) {
    for (const char* lead : {"", "0", "9"}) {
      std::string number = lead;
      while (number.size() < digits)
        number += static_cast<char>('0' + (number.size() * 7 + 3) % 10);
      numbers.push_back(number);
      content += number + std::string(digits * 3, 'X') + "\r\n";
    }
  }
  content += "\r\n";
  WriteFile("SRC", content);
  std::ostringstream console;
  RunIO io(console);
  io.SourceFile.Open("SRC");
  CurrentLine line;
  ProgressLine progress(io.Console, io.DirectConsole);
  for (const std::string& number : numbers) {
    line.SourceLine.clear();
    ReadSourceLine(io, line, progress);
    ASSERT_EQ(number, line.LineNumberText.str());
    uint32_t expected = 0, value = 0;
    bool plain = LineNumberSet::PlainValue(number, &expected);
    ASSERT_EQ(plain, PlainLineNumber(line, &value)) << number;
    if (plain) {
      EXPECT_EQ(expected, value) << number;
    }
  }
  line.SourceLine.clear();
  ReadSourceLine(io, line, progress);
  uint32_t value = 0;
  EXPECT_FALSE(PlainLineNumber(line, &value));
}

TEST(DigitsEndTest, MeasuresTheSameRunSixteenEightAndOneAtATime) {
  // Runs of every length up to two blocks, ended by codes on both sides of
  // "0"-"9" and by bytes above 127 whose low half is a digit's.
  const char stoppers[] = {'/', ':', ' ', '\r', '\0', '\xb0', '\xb9', '\x7f', 'A'};
  for (size_t digits = 0; digits <= 34; ++digits) {
    for (char stopper : stoppers) {
      std::string text;
      for (size_t i = 0; i < digits; ++i) text += static_cast<char>('0' + (i * 7) % 10);
      text += stopper;
      text.append(16, '\r');
      SCOPED_TRACE(testing::Message() << digits << " digits, then " << int(stopper));
      const char* p = text.data();
      const char* end = p + digits;
      EXPECT_EQ(end, detail::DigitsEnd(p, true, true));
      EXPECT_EQ(end, detail::DigitsEnd(p, false, true));
      EXPECT_EQ(end, detail::DigitsEnd(p, false, false));
    }
  }
}

TEST_F(LineReaderTest, UnconsumedTextEndsTheRun) {
  WriteFile("SRC", "10 A\r\n");
  std::ostringstream console;
  RunIO io(console);
  io.SourceFile.Open("SRC");
  CurrentLine line;
  ProgressLine progress(io.Console, io.DirectConsole);
  line.SourceLine.push_back('X');
  line.SourceLine.push_back('\r');
  EXPECT_THROW(ReadSourceLine(io, line, progress), RunEnded);
  EXPECT_EQ(" \nTrouble with text: [X]\n\n", console.str());
}

// A console that sends the program a real SIGINT once it shows `trigger`.
class BreakingConsole : public std::stringbuf {
 public:
  explicit BreakingConsole(std::string trigger) : trigger_(std::move(trigger)) {}

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::streamsize put = std::stringbuf::xsputn(s, n);
    if (!sent_ && str().find(trigger_) != std::string::npos) {
      sent_ = true;
      std::raise(SIGINT);
    }
    return put;
  }

 private:
  std::string trigger_;
  bool sent_ = false;
};

using BreakTest = TempDirTest;

TEST_F(BreakTest, CtrlCStopsBeforeTheNextLineAndKeepsTheResult) {
  WriteFile("PROG.BAS", Lines({"10 A=1", "20 B=2:C=3", "30 D=4", "40 E=5"}));
  // Sent while the second pass shows line 30.
  BreakingConsole second_pass("4 lines.\n\n\r 1, L10\r 2, L20\r 3, L30");
  std::ostream console(&second_pass);
  RunIO io(console);
  RunResult result = Run(io, {"PROG"});
  std::string shown = second_pass.str();
  EXPECT_EQ(0, result.exit_code);
  EXPECT_NE(std::string::npos, shown.find("First pass completed, 4 lines."));
  EXPECT_EQ(std::string::npos, shown.find("4, L40\r   Second"));
  const std::string message = "\r 3, L30 \r[Break]\t\t\t\n\n";
  ASSERT_GE(shown.size(), message.size());
  EXPECT_EQ(message, shown.substr(shown.size() - message.size())) << shown;
  std::string listing = ReadFile("PROG.MRV");
  // Line 30 was finished; line 40 was never read.
  EXPECT_NE(std::string::npos, listing.find("        D = 4\r\n\r\n")) << listing;
  EXPECT_EQ(std::string::npos, listing.find("E = 5"));
}

TEST_F(BreakTest, ABreakFromBeforeTheRunIsForgotten) {
  WriteFile("PROG.BAS", "10 A=1\r\n");
  BreakFlag = 1;
  RunResult result = Run({"PROG"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_NE(std::string::npos, result.console.find("MORV completed."));
}

}  // namespace
}  // namespace morv
