#include "scan/tokenised_reader.h"

#include <sstream>
#include <vector>

#include "scan/tokenised_bytes.h"
#include "test_support.h"

namespace morv {
namespace {

// Fixes the format instead of letting it be detected, because many rows hold no byte that would
// tell the two formats apart. E7, for example, is "=" here but an ordinary character in the CP/M
// table.
std::string Decode(const std::string& file) { return DecodeAs(file, TokenisedFormat::kPc); }

// The meaning of the fields depends on the test that uses them. CheckRows takes raw statement
// bytes and the text with its "10 " but no line end; CheckConstants takes hexadecimal pairs and
// the number's text alone; the test of damaged files takes a whole file and the whole text, CR LF
// included.
struct Row {
  std::string statement;
  std::string text;
};

// Puts each statement in a program of its own, numbered 10, so no row depends on what an earlier
// one left behind. A row's text therefore has to begin with the line number.
void CheckRows(const std::vector<Row>& rows) {
  for (const Row& row : rows)
    EXPECT_EQ(row.text + "\r\n", Decode(Program({ProgramLine(10, row.statement)})))
        << ::testing::PrintToString(row.statement);
}

/// Checks numeric constants, each given in hexadecimal pairs and assigned to X.
void CheckConstants(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    // Appended, not "X" + Hex(...): g++ 12 at -O3 warns wrongly of
    // overlapping copies for a literal before a temporary string.
    std::string statement = "X";
    // E7 is the "=" token, so the constant stands where an assignment would have it. The blank
    // after E7 matters: Hex steps three characters at a time, and without it the pairs that follow
    // would be read out of step.
    statement += Hex("E7 " + row.statement);
    EXPECT_EQ("10 X=" + row.text + "\r\n", Decode(Program({ProgramLine(10, statement)})))
        << row.statement;
  }
}

// Constants are stored low byte first, so 0C 0F BA is &HBA0F. The bytes 11 to 1A hold 0 to 9 in
// themselves, and 0F is followed by one unsigned byte. 1C takes a signed word, which is why 00 80
// gives -32768, while the octal and hexadecimal forms take theirs unsigned. In EA 0F 64 the minus
// is a token of its own before the constant 100.
TEST(TokenisedReaderTest, WritesIntegerConstantsInDecimalOctalAndHex) {
  CheckConstants({
      {"11", "0"},
      {"1A", "9"},
      {"1B", "10"},
      {"0F 0B", "11"},
      {"0F FF", "255"},
      {"1C 00 01", "256"},
      {"1C FF 7F", "32767"},
      {"1C 00 80", "-32768"},
      {"EA 0F 64", "-100"},
      {"0B 00 00", "&O0"},
      {"0B FF FF", "&O177777"},
      {"0C 00 00", "&H0"},
      {"0C 0A 00", "&HA"},
      {"0C 0F BA", "&HBA0F"},
  });
  // Line numbers after 0E or 0D are unsigned words: E8 03 is 0x03E8, or 1000, and FF FF is 65535,
  // not -1.
  CheckRows({
      {Hex("89 0E E8 03"), "10 GOTO 1000"},
      {Hex("89 0E FF FF"), "10 GOTO 65535"},
      // The 00 inside a constant does not end the line.
      {Hex("89 0E 00 00 3A 81"), "10 GOTO 0:END"},
      {Hex("89 0D 34 12"), "10 GOTO 4660"},
  });
}

// The last byte is the exponent, offset by 0x80, and the mantissa before it has an implied top
// bit. For 00 00 20 81 the mantissa is 0xA00000 / 2^24 = 0.625, and times 2^1 that is 1.25;
// exponent 82 doubles it to 2.5. An exponent of 0 means zero. A whole single gets "!", one with a
// fraction gets no suffix, and a double gets "#" either way.
TEST(TokenisedReaderTest, WritesFloatsInPlainForm) {
  CheckConstants({
      {"1D 00 00 00 81", "1!"},
      {"1D 00 00 20 81", "1.25"},
      {"1D 00 00 00 00", "0!"},
      {"1F 00 00 00 00 00 00 00 00", "0#"},
      {"1D 00 00 20 82", "2.5"},
      {"1F 00 00 00 00 00 00 20 82", "2.5#"},
      {"1D 00 50 43 91", "100000!"},
      {"1D 00 24 74 94", "1000000!"},
      {"1F 00 00 00 A0 A2 79 6B 9B", "123456789#"},
      {"1F 00 00 A0 31 A9 5F 63 B2", "1000000000000000#"},
      {"1D 00 00 00 80", ".5"},
      {"1D CD CC 4C 7C", ".05"},
      {"1D 6F 12 03 77", ".001"},
      {"1D 95 BF 56 69", ".0000001"},
      {"1D AB AA 2A 7F", ".3333333"},
      {"1F AB AA AA AA AA AA 2A 7F", ".3333333333333333#"},
      // The top bit of the mantissa is the sign.
      {"1D 00 00 80 81", "-1!"},
  });
}

// The plain form stops at seven digits before the point for a single and sixteen for a double, so
// 1000000 stays plain above but 10000000 becomes 1E+07. The exponent letter keeps the precision, E
// or D, so no suffix is needed. The rows with exponent bytes 01 and FF are the smallest and the
// largest magnitudes a single can hold.
TEST(TokenisedReaderTest, WritesLargeAndSmallFloatsInScientificForm) {
  CheckConstants({
      {"1D 80 96 18 98", "1E+07"},
      {"1D 77 CC 2B 66", "1E-08"},
      {"1D EC 78 2D C3", "1E+20"},
      {"1D 3F ED 24 60", "1.5E-10"},
      {"1D 00 00 00 01", "2.938736E-39"},
      {"1D FF FF 7F FF", "1.701412E+38"},
      {"1F 00 00 04 BF C9 1B 0E B6", "1D+16"},
      {"1F 37 99 9B 93 AD 50 27 CA", "1.23456789012D+22"},
  });
}

// A single is rounded to seven digits and a double to sixteen before the form is chosen. The carry
// may run through the whole number: 1.99999988 becomes 2.000000, written 2!, and the double just
// below 10 gains a digit before the point. Trailing zeros are dropped only after that.
TEST(TokenisedReaderTest, RoundsFloatsHalfUpWithTheCarry) {
  CheckConstants({
      // 10000005 exactly: the half goes up.
      {"1D 85 96 18 98", "1.000001E+07"},
      // 1.99999988 and 9.9999999999999998.
      {"1D FF FF 7F 81", "2!"},
      {"1F FF FF FF FF FF FF 1F 84", "10#"},
  });
}

// The token A1 takes away one character before ELSE. That is normally the stored colon, but it may
// be a blank, as in TEXTELSE, and with nothing before it the keyword loses its own first letter
// and shows as LSE. E9 is dropped right after B1 only; in 2+1 it is an ordinary plus. Dropping it
// adds no blank, hence WHILEX.
TEST(TokenisedReaderTest, UndoesTheStoredFormsOfApostropheElseAndWhile) {
  CheckRows({
      {Hex("3A 8F D9") + " HI", "10 ' HI"},
      {"A" + Hex("3A 8F D9") + "X", "10 A'X"},
      {Hex("8F") + " HI", "10 REM HI"},
      {Hex("D9") + "X", "10 'X"},
      {Hex("8B 20 11 20 CD 20 0E 0A 00 3A A1 20 0E 0A 00"), "10 IF 0 THEN 10ELSE 10"},
      {Hex("3A A1"), "10 ELSE"},
      {"TEXT " + Hex("A1"), "10 TEXTELSE"},
      {Hex("A1"), "10 LSE"},
      {Hex("B1 E9") + " X" + Hex("E8 13"), "10 WHILE X<2"},
      {Hex("B1 E9") + "X" + Hex("E8 13"), "10 WHILEX<2"},
      {"X" + Hex("E7 13 E9 12"), "10 X=2+1"},
  });
}

// Word operators such as AND and MOD are spaced like keywords, while sign operators, the backslash
// among them, are not. Two keywords in a row share one blank, and a keyword at the line's end gets
// none. FN, USR, TAB( and SPC( take no blank after them, since what follows belongs to them.
// Blanks stored in the program are kept as they are.
TEST(TokenisedReaderTest, SetsBlanksAroundKeywordsButNotOperators) {
  CheckRows({
      {"A" + Hex("E7") + "B" + Hex("EE") + "C", "10 A=B AND C"},
      {"X" + Hex("F3 13"), "10 X MOD 2"},
      {"X" + Hex("E7") + "Y" + Hex("E9") + "Z" + Hex("EB 13 F4 12"), "10 X=Y+Z*2\\1"},
      {Hex("8B") + "X" + Hex("CD 91"), "10 IF X THEN PRINT"},
      {Hex("91 20 22 41 22"), "10 PRINT \"A\""},
      {Hex("91 91"), "10 PRINT PRINT"},
      {Hex("91 EA 12"), "10 PRINT-1"},
      {Hex("91 D9") + "X", "10 PRINT 'X"},
      {Hex("91"), "10 PRINT"},
      {Hex("91 FF 96 28 0F 41 29"), "10 PRINT CHR$(65)"},
      {Hex("85") + "$(" + Hex("12") + ")", "10 INPUT$(1)"},
      {Hex("D1") + "F(X)", "10 FNF(X)"},
      {Hex("D1 91"), "10 FNPRINT"},
      {Hex("D0 91"), "10 USRPRINT"},
      {Hex("D0 12") + "(X)", "10 USR1(X)"},
      {Hex("91 CE 12 29"), "10 PRINT TAB(1)"},
      {Hex("91 D2 12 29"), "10 PRINT SPC(1)"},
      {Hex("BB") + "#1", "10 CLOSE#1"},
      {Hex("BB") + " #1", "10 CLOSE #1"},
  });
}

TEST(TokenisedReaderTest, LeavesNoBlankAfterAKeywordBeforeThesePunctuationMarks) {
  for (char c : std::string("\",; :()$%!#_@~|`"))
    EXPECT_EQ(std::string("10 PRINT") + c + "\r\n",
              Decode(Program({ProgramLine(10, Hex("91") + c)})));
  // These are plain characters, not tokens, and the difference shows: a typed "+" after PRINT gets
  // a blank, while the minus token EA in the test above does not.
  for (char c : std::string("X1.&'+<[\x01"))
    EXPECT_EQ(std::string("10 PRINT ") + c + "\r\n",
              Decode(Program({ProgramLine(10, Hex("91") + c)})));
}

// The keyword tables, as the format describes them (ELSE is tested apart).
const char kKeywordTable[] =
    "81 END 82 FOR 83 NEXT 84 DATA 85 INPUT 86 DIM 87 READ 88 LET 89 GOTO 8A RUN 8B IF "
    "8C RESTORE 8D GOSUB 8E RETURN 8F REM 90 STOP 91 PRINT 92 CLEAR 93 LIST 94 NEW 95 ON "
    "96 WAIT 97 DEF 98 POKE 99 CONT 9C OUT 9D LPRINT 9E LLIST A0 WIDTH A2 TRON A3 TROFF "
    "A4 SWAP A5 ERASE A6 EDIT A7 ERROR A8 RESUME A9 DELETE AA AUTO AB RENUM AC DEFSTR "
    "AD DEFINT AE DEFSNG AF DEFDBL B0 LINE B1 WHILE B2 WEND B3 CALL B7 WRITE B8 OPTION "
    "B9 RANDOMIZE BA OPEN BB CLOSE BC LOAD BD MERGE BE SAVE BF COLOR C0 CLS C1 MOTOR "
    "C2 BSAVE C3 BLOAD C4 SOUND C5 BEEP C6 PSET C7 PRESET C8 SCREEN C9 KEY CA LOCATE CC TO "
    "CD THEN CE TAB( CF STEP D0 USR D1 FN D2 SPC( D3 NOT D4 ERL D5 ERR D6 STRING$ D7 USING "
    "D8 INSTR D9 ' DA VARPTR DB CSRLIN DC POINT DD OFF DE INKEY$ E6 > E7 = E8 < E9 + EA - "
    "EB * EC / ED ^ EE AND EF OR F0 XOR F1 EQV F2 IMP F3 MOD F4 \\ FD81 CVI FD82 CVS "
    "FD83 CVD FD84 MKI$ FD85 MKS$ FD86 MKD$ FD8B EXTERR FE81 FILES FE82 FIELD FE83 SYSTEM "
    "FE84 NAME FE85 LSET FE86 RSET FE87 KILL FE88 PUT FE89 GET FE8A RESET FE8B COMMON "
    "FE8C CHAIN FE8D DATE$ FE8E TIME$ FE8F PAINT FE90 COM FE91 CIRCLE FE92 DRAW FE93 PLAY "
    "FE94 TIMER FE95 ERDEV FE96 IOCTL FE97 CHDIR FE98 MKDIR FE99 RMDIR FE9A SHELL "
    "FE9B ENVIRON FE9C VIEW FE9D WINDOW FE9E PMAP FE9F PALETTE FEA0 LCOPY FEA1 CALLS "
    "FEA5 PCOPY FEA7 LOCK FEA8 UNLOCK FF81 LEFT$ FF82 RIGHT$ FF83 MID$ FF84 SGN FF85 INT "
    "FF86 ABS FF87 SQR FF88 RND FF89 SIN FF8A LOG FF8B EXP FF8C COS FF8D TAN FF8E ATN "
    "FF8F FRE FF90 INP FF91 POS FF92 LEN FF93 STR$ FF94 VAL FF95 ASC FF96 CHR$ FF97 PEEK "
    "FF98 SPACE$ FF99 OCT$ FF9A HEX$ FF9B LPOS FF9C CINT FF9D CSNG FF9E CDBL FF9F FIX "
    "FFA0 PEN FFA1 STICK FFA2 STRIG FFA3 EOF FFA4 LOC FFA5 LOF";

// Walks the table so that a wrong or shifted entry fails under its own code, then covers the byte
// values the table leaves out. Both halves are needed: the first finds missing keywords, the
// second finds bytes wrongly taken for tokens.
TEST(TokenisedReaderTest, GivesEveryTokenItsKeywordAndKeepsOtherBytes) {
  std::vector<bool> is_token(256, false);
  std::istringstream table(kKeywordTable);
  std::string code, keyword;
  // Codes and keywords are split at blanks, which works because no keyword in the table contains
  // one.
  while (table >> code >> keyword) {
    std::string bytes = Hex(code.substr(0, 2));
    // Four digits are a lead byte and a second byte. Only one-byte codes are marked in is_token,
    // as the loop below does not reach the lead bytes FD to FF.
    if (code.size() == 4)
      bytes += Hex(code.substr(2, 2));
    else
      is_token[static_cast<unsigned char>(bytes[0])] = true;
    EXPECT_EQ("10 " + keyword + "\r\n", Decode(Program({ProgramLine(10, bytes)}))) << code;
  }
  for (int b = 0x80; b < 0xFD; ++b) {
    // A1 is ELSE, which the table omits because it takes away a character and so would not come
    // out as a plain "10 ELSE".
    if (is_token[static_cast<size_t>(b)] || b == 0xA1) continue;
    std::string byte(1, static_cast<char>(b));
    EXPECT_EQ("10 " + byte + "\r\n", Decode(Program({ProgramLine(10, byte)}))) << b;
  }
  // Pairs that the tables lack: the lead byte as it is, the next on its own.
  CheckRows({
      {"\xfd\x80", "10 \xfd\x80"},
      {"\xfe\x80", "10 \xfe\x80"},
      {"\xff\x80", "10 \xff\x80"},
      {"\xfd\x87", "10 \xfdREAD"},
      {"\xfe\xa2", "10 \xfeTRON"},
      {"\xff\xa6",
       "10 \xff"
       "EDIT"},
  });
}

// A lead byte at the end of a line must not take the closing 00 as its second half, or the next
// line would be swallowed; the row with FE alone checks this. Some expected texts are split into
// two literals because a hexadecimal escape runs on through any hexadecimal digit, so \x9a
// followed by A would be read as one escape.
TEST(TokenisedReaderTest, ReadsTwoByteTokensAndKeepsBytesThatAreNone) {
  CheckRows({
      {Hex("B9 FE 94"), "10 RANDOMIZE TIMER"},
      {"X" + Hex("E7 FF 88"), "10 X=RND"},
      {Hex("FD 84") + "(I)", "10 MKI$(I)"},
      {Hex("FD 8B"), "10 EXTERR"},
      {Hex("FE A8 FF A5"), "10 UNLOCK LOF"},
      {Hex("80"), "10 \x80"},
      {Hex("9A") + "A",
       "10 \x9a"
       "A"},
      {Hex("10 1E 7F"), "10 \x10\x1e\x7f"},
      // A pair that is no token: the first byte as it is, then the second.
      {"A" + Hex("FD 90"), "10 A\xfdSTOP"},
      {Hex("FE"), "10 \xfe"},
  });
}

// In a string or comment the token bytes E9 and 91 stay as characters instead of turning into "+"
// and PRINT, yet 11 1C 00 01 still reads as 0 and 256, giving "0256". After the closing quote 91
// is a keyword again. In 0E 0A 00 the 0A belongs to the constant 10, so it must not become the
// blank of a typed line break.
TEST(TokenisedReaderTest, KeepsStringsCommentsAndControlBytes) {
  CheckRows({
      {Hex("91") + "\"A\"" + Hex("3A 91"), "10 PRINT\"A\":PRINT"},
      // Number bytes are read in strings and comments too; others stay.
      {Hex("91") + "\"" + Hex("E9 91 11 1C 00 01") + "\"",
       "10 PRINT\"\xe9\x91"
       "0256\""},
      {Hex("8F") + " " + Hex("E9 91 12"),
       "10 REM \xe9\x91"
       "1"},
      {Hex("3A 8F D9 91 0E 0A 00"),
       "10 '\x91"
       "10"},
      // A line break typed inside a line is one blank.
      {"A" + Hex("0A") + "B", "10 A B"},
      {Hex("91") + "\"" + Hex("0A") + "\"", "10 PRINT\" \""},
      {"A" + Hex("01 05 09"), "10 A\x01\x05\t"},
  });
}

TEST(TokenisedReaderTest, WritesTheLineNumberAndTheBlankAfterIt) {
  struct NumberedRow {
    unsigned number;
    std::string statement;
    std::string text;
  };
  const std::vector<NumberedRow> rows = {
      {0, Hex("20 91"), "0 PRINT"},
      {0, Hex("91"), "0 PRINT"},
      {0, Hex("20 20 91"), "0  PRINT"},
      {10, Hex("20 91"), "10  PRINT"},
      {10, Hex("09 91"), "10\tPRINT"},
      {0, Hex("20 09 91"), "0\tPRINT"},
      {0, Hex("20 A1"), "0 LSE"},
      {65535, Hex("81"), "65535 END"},
      {10, "", "10 "},
  };
  for (const NumberedRow& row : rows)
    EXPECT_EQ(row.text + "\r\n", Decode(Program({ProgramLine(row.number, row.statement)})))
        << row.number << " " << ::testing::PrintToString(row.statement);
}

TEST(TokenisedReaderTest, KeepsTheLinesInTheOrderOfTheFile) {
  std::string file =
      Program({ProgramLine(20, Hex("81")), ProgramLine(10, Hex("90")), ProgramLine(10, Hex("90"))});
  EXPECT_EQ("20 END\r\n10 STOP\r\n10 STOP\r\n", Decode(file));
  // The pointers count only when they are 00 00; what follows them is left.
  file = "\xff" + Hex("00 01 0A 00 81 00 01 00 14 00 90 00 00 00") + "30 REM\r\n";
  // The two pointers are 00 01 and 01 00. Each has one zero byte, so a reader that tested a single
  // byte would stop too soon.
  EXPECT_EQ("10 END\r\n20 STOP\r\n", Decode(file));
}

// A line counts once its pointer and number, four bytes, are complete; a shorter rest gives no
// text. From there on it is listed and closed with CR LF even if its 00 is missing. A constant cut
// short is left out whole, but the blank after the keyword before it stays, as in "10 GOTO ".
TEST(TokenisedReaderTest, ReadsADamagedFileUpToWhereItEnds) {
  const std::string line10 = Hex("34 12 0A 00");
  // Here the statement field holds a whole file, passed to Decode without further wrapping.
  const std::vector<Row> files = {
      {"", ""},
      {"\xff", ""},
      {"\xff\x1a", ""},
      {"\xff" + Hex("00 00"), ""},
      {"\xff" + Hex("12 34 0A"), ""},
      // Without the end pointer, or with a part of it.
      {"\xff" + ProgramLine(10, Hex("81")), "10 END\r\n"},
      {"\xff" + ProgramLine(10, Hex("81")) + Hex("00"), "10 END\r\n"},
      {"\xff" + ProgramLine(10, Hex("81")) + Hex("34 12 14"), "10 END\r\n"},
      // Inside a line.
      {"\xff" + line10, "10 \r\n"},
      {"\xff" + line10 + Hex("91 20 22 41"), "10 PRINT \"A\r\n"},
      {"\xff" + line10 + Hex("91"), "10 PRINT\r\n"},
      {"\xff" + line10 + Hex("3A 8F"), "10 :REM\r\n"},
      {"\xff" + line10 + Hex("FF"), "10 \xff\r\n"},
      // Inside a numeric constant.
      {"\xff" + line10 + Hex("89 0E E8"), "10 GOTO \r\n"},
      {"\xff" + line10 + Hex("89 0F"), "10 GOTO \r\n"},
      {"\xff" + line10 + "A" + Hex("E7 1D 00 00"), "10 A=\r\n"},
      {"\xff" + line10 + "A" + Hex("E7 1F"), "10 A=\r\n"},
  };
  for (const Row& file : files)
    EXPECT_EQ(file.text, Decode(file.statement)) << ::testing::PrintToString(file.statement);
}

/// A program that holds every byte value but 00 in code, in a string and in
/// a comment, each followed by enough bytes for any constant.
std::string EveryByteEverywhere() {
  std::vector<std::string> lines;
  // Starts at 1 because a 00 outside a constant would end the line. The value doubles as the line
  // number, so each line can be found by its byte.
  for (int b = 1; b < 256; ++b) {
    std::string byte(1, static_cast<char>(b));
    // The eight 01 bytes fill the longest constant, 1F with its eight bytes, so it cannot run on
    // into the quote that follows. They are not 00, so they do not end the line when the byte
    // takes no operand.
    std::string tail = "A" + byte + Hex("01 01 01 01 01 01 01 01");
    lines.push_back(
        ProgramLine(static_cast<unsigned>(b), tail + "\"" + tail + Hex("3A 8F D9") + tail));
  }
  return Program(lines);
}

// The input includes 0A, 0D and 1A as plain bytes, which would split or end the text if they were
// passed through. 0A has to become a blank, 0D introduces a constant, and 1A is the constant 9.
TEST(TokenisedReaderTest, BreaksTheTextOnlyAtTheEndsOfProgramLines) {
  std::string text = Decode(EveryByteEverywhere());
  size_t lines = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    ASSERT_NE('\x1a', text[at]) << at;
    if (text[at] == '\r') {
      // at() throws when a CR is the last character, so a missing LF fails the test instead of
      // reading past the text.
      ASSERT_EQ('\n', text.at(at + 1)) << at;
      ++at;
      ++lines;
    } else {
      ASSERT_NE('\n', text[at]) << at;
    }
  }
  // One line for each value from 1 to 255; a smaller count would mean that some byte ended its
  // line or the program early.
  EXPECT_EQ(255u, lines);
}

// Cuts the large program at each length, then puts all 256 values at each place of a small one,
// which keeps the number of decodes down. A changed byte can end a line early, so that statement
// bytes are read as a pointer and number, or remove a 00 and join two lines. The bound on the
// length catches text that grows out of proportion: RANDOMIZE, from one byte, has nine letters and
// may get a blank on each side.
TEST(TokenisedReaderTest, SurvivesEveryCutAndEveryChangedByte) {
  const std::string file = EveryByteEverywhere();
  for (size_t size = 0; size <= file.size(); ++size) {
    std::string text = Decode(file.substr(0, size));
    // About eleven characters at most for each byte read.
    EXPECT_LE(text.size(), 11 * size + 8) << size;
  }
  // Packs the forms that depend on their neighbours into two short lines: a float, the three-byte
  // apostrophe, a line number, ELSE, USR, FN and a two-byte function.
  std::string changed = Program({ProgramLine(10, "A" + Hex("E7 1D 00 00 00 81 3A 8F D9") + "X"),
                                 ProgramLine(20, Hex("89 0E 0A 00 3A A1 D0 D1 FF 96"))});
  // Starts after the first byte, the mark of a tokenised file, so that the input still carries it.
  for (size_t at = 1; at < changed.size(); ++at) {
    for (int b = 0; b < 256; ++b) {
      std::string file_copy = changed;
      file_copy[at] = static_cast<char>(b);
      std::string text = Decode(file_copy);
      EXPECT_LE(text.size(), 11 * file_copy.size()) << at << " " << b;
    }
  }
}

// Whole programs through the real binary: the listing and the console are
// those of the same program saved as text.
class TokenisedProgramTest : public TempDirTest {
 protected:
  /// The listing of `source` as PROG.BAS with `switches`; the console too.
  std::string Listing(const std::string& source, const std::string& switches,
                      std::string* console = nullptr) {
    // Each call overwrites PROG.BAS, so a test that compares two runs has to keep the first result
    // before it asks for the second.
    WriteFile("PROG.BAS", source);
    std::vector<std::string> args = {"PROG"};
    // Without switches the argument is left out altogether rather than passed as an empty string.
    if (!switches.empty()) args.push_back(switches);
    RunResult result = RunBinary(args);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_EQ(0, result.exit_code) << result.console;
    if (console != nullptr) *console = result.console;
    return ReadFile("PROG.MRV");
  }
};

const std::string kCountDown = Program({
    ProgramLine(10, Hex("8F") + " COUNT DOWN"),
    ProgramLine(20, "N" + Hex("E7 1B") + ":T$" + Hex("E7") + "\"LAUNCH\""),
    ProgramLine(30, Hex("82") + " I" + Hex("E7") + "N " + Hex("CC 20 12 20 CF 20 EA 12")),
    ProgramLine(40, Hex("91") + " I;"),
    ProgramLine(50, Hex("83") + " I"),
    ProgramLine(
        60, Hex("8B") + " N" + Hex("E6 16 20 CD 20 91") + " T$ " + Hex("3A A1 20 8D 20 0E 64 00")),
    ProgramLine(70, Hex("81")),
    ProgramLine(100, Hex("91") + " \"TOO SHORT\":" + Hex("8E")),
});

// Mixes kinds of constants in code that also jumps: 1! and 1.25 as singles, 1000 as the word E8
// 03, &HFF, and the short form for 0 and 2. GOTO 5 leads to a comment line, so the label must land
// on a line without a statement.
const std::string kSquares = Program({
    ProgramLine(5, Hex("3A 8F D9") + " SQUARES"),
    ProgramLine(10, "X" + Hex("E7 1D 00 00 00 81") + ":S" + Hex("E7 11")),
    ProgramLine(20, Hex("B1 E9") + " X" + Hex("E8 1C E8 03")),
    ProgramLine(30, "S" + Hex("E7") + "S" + Hex("E9") + "X" + Hex("ED 13") + ":X" + Hex("E7") +
                        "X" + Hex("E9 1D 00 00 20 81")),
    ProgramLine(40, Hex("B2")),
    ProgramLine(50, Hex("8B") + " S" + Hex("E6 0C FF 00 20 CD 20 91") + " \"BIG\" " +
                        Hex("3A A1 20 89 20 0E 05 00")),
    ProgramLine(60, Hex("91") + " S;" + Hex("FF 96 28 0F 41 29")),
});

// Only L100 shows in the margin, as no other line is jumped to. That label also proves that the
// target inside the GOSUB constant was read as a number, and the else branch that the stored colon
// did not cut the IF short.
TEST_F(TokenisedProgramTest, ListsACountdownForPascal) {
  std::string console;
  EXPECT_EQ(HeaderPreamble("/P") +
                "Variables:\r\n"
                "        N\r\n"
                "        I\r\n"
                "\r\n"
                "Strings:\r\n"
                "        T_Str\r\n"
                "\r\n"
                "\r\n"
                "\r\n"
                "Start:\r\n"
                "\r\n"
                "        { COUNT DOWN }\r\n"
                "\r\n"
                "        N := 10\r\n"
                "        T_Str := 'LAUNCH'\r\n"
                "\r\n"
                "        For I := N to 1 STEP - 1 do\r\n"
                "\r\n"
                "                Write (I)\r\n"
                "\r\n"
                "            NEXT I\r\n"
                "\r\n"
                "        If N > 5 then\r\n"
                "            begin\r\n"
                "                WriteLn (T_Str )\r\n"
                "            end\r\n"
                "        else\r\n"
                "            begin\r\n"
                "                GOSUB L100\r\n"
                "            end;\r\n"
                "\r\n"
                "        END\r\n"
                "\r\n"
                "\r\n"
                "L100    WriteLn ('TOO SHORT')\r\n"
                "        Exit\r\n"
                "\r\n"
                "\r\n",
            Listing(kCountDown, "/P", &console));
  // The counter uses CR without LF, so each entry overwrites the last on a screen. Both passes
  // must count the same eight lines.
  EXPECT_EQ(
      "\n"
      " MORV:  BASIC line number reference and organization -- (c) 2026 the MORV developers\n"
      "\n"
      "\r 1, L10\r 2, L20\r 3, L30\r 4, L40\r 5, L50\r 6, L60\r 7, L70\r 8, L100"
      "\r   First pass completed, 8 lines.\n"
      "\n"
      "\r 1, L10\r 2, L20\r 3, L30\r 4, L40\r 5, L50\r 6, L60\r 7, L70\r 8, L100"
      "\r   Second pass completed.\n"
      "\n"
      " PROG.MRV file created;  MORV completed.\n"
      "\n",
      console);
}

// The listing keeps the spelling that the decoder chose for each number, such as 1! and &HFF,
// while the apostrophe comes out as REM. L5 depends on the word 05 00 after GOTO.
TEST_F(TokenisedProgramTest, ListsALoopWithFloatsAndHex) {
  EXPECT_EQ(HeaderPreamble() +
                "Variables:\r\n"
                "        X\r\n"
                "        S\r\n"
                "\r\n"
                "\r\n"
                "\r\n"
                "Start:\r\n"
                "\r\n"
                "L5      REM  SQUARES\r\n"
                "\r\n"
                "        X = 1!\r\n"
                "        S = 0\r\n"
                "\r\n"
                "        WHILE X < 1000\r\n"
                "\r\n"
                "                S = S + X^2\r\n"
                "                X = X + 1.25\r\n"
                "\r\n"
                "            WEND\r\n"
                "\r\n"
                "        IF S > &HFF THEN\r\n"
                "                PRINT \"BIG\" \r\n"
                "            ELSE\r\n"
                "                GOTO L5\r\n"
                "\r\n"
                "        PRINT S;CHR$ (65)\r\n"
                "\r\n",
            Listing(kSquares, ""));
}

TEST_F(TokenisedProgramTest, ReadsAFileWithNoCompleteLineAsAnEmptyText) {
  // Tokenised, and protected: a mark alone, an empty program, two bytes of noise.
  for (const char* source : {"\xff\x12\x34", "\xfe", "\xfe\x4f\x77\x1a", "\xfe\x12\x34"}) {
    std::string console;
    EXPECT_EQ(HeaderPreamble() +
                  "\r\n"
                  "\r\n"
                  "Start:\r\n"
                  "\r\n",
              Listing(source, "", &console));
    EXPECT_EQ(
        "\n"
        " MORV:  BASIC line number reference and organization -- (c) 2026 the MORV developers\n"
        "\n"
        "\r 1, L\r   First pass completed, 1 lines.\n"
        "\n"
        "\r 1, L\r   Second pass completed.\n"
        "\n"
        " PROG.MRV file created;  MORV completed.\n"
        "\n",
        console);
  }
}

TEST_F(TokenisedProgramTest, RunsAsTheSameProgramSavedAsTextInEverySwitchSet) {
  for (const std::string& program : {kCountDown, kSquares}) {
    const std::string text = Decode(program);
    for (const char* switches :
         {"", "/B", "/C", "/P", "/T", "/BT", "/CT", "/PT", "/L", "/S", "/U"}) {
      std::string console_of_text, console_of_program, console_of_protected;
      std::string listing_of_text = Listing(text, switches, &console_of_text);
      EXPECT_EQ(listing_of_text, Listing(program, switches, &console_of_program)) << switches;
      EXPECT_EQ(console_of_text, console_of_program) << switches;
      EXPECT_EQ(listing_of_text, Listing(Protected(program), switches, &console_of_protected))
          << switches;
      EXPECT_EQ(console_of_text, console_of_protected) << switches;
    }
  }
}

TEST_F(TokenisedProgramTest, ReadsAProtectedProgramWithThePcsTable) {
  // F0 is XOR on the PC and "=" on CP/M, whose table the tokenised file gets.
  const std::string program = Program({ProgramLine(10, "A" + Hex("F0 12")), ProgramLine(20, "B")});
  ASSERT_EQ("10 A=1\r\n20 B\r\n", DecodeTokenisedProgram(program));
  EXPECT_EQ(Listing("10 A XOR 1\r\n20 B\r\n", ""), Listing(Protected(program), ""));
}

TEST_F(TokenisedProgramTest, ReadsAProtectedProgramPastTheStoredBytes00And1A) {
  // Line 10's string is stored with a 1A and a 00 among its bytes.
  const std::string program =
      Program({ProgramLine(10, Hex("91") + " \"Horror\""), ProgramLine(20, Hex("89 20 0E 0A 00"))});
  const std::string stored = Protected(program);
  ASSERT_EQ(Hex("1A"), stored.substr(9, 1));
  ASSERT_EQ(Hex("00"), stored.substr(13, 1));
  EXPECT_EQ(Listing("10 PRINT \"Horror\"\r\n20 GOTO 10\r\n", "/B"), Listing(stored, "/B"));
}

}  // namespace
}  // namespace morv
