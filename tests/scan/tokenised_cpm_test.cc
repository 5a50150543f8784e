#include "scan/tokenised_cpm.h"

#include <sstream>
#include <vector>

#include "scan/tokenised_bytes.h"
#include "scan/tokenised_reader.h"
#include "test_support.h"

namespace morv {
namespace {

std::string Decode(const std::string& file) { return DecodeAs(file, TokenisedFormat::kCpm); }

/// Statement bytes, in hexadecimal pairs, and the listing text of line 10.
struct Row {
  std::string statement;
  std::string text;
};

void CheckRows(const std::vector<Row>& rows) {
  for (const Row& row : rows)
    EXPECT_EQ("10 " + row.text + "\r\n", Decode(Program({ProgramLine(10, Hex(row.statement))})))
        << row.statement;
}

TEST(TokenisedCpmTest, ListsTheExamplesOfTheFormat) {
  CheckRows({
      {"82 20 46 F0 11 20 CE 20 18", "FOR F=0 TO 7"},
      {"9D 20 11 2C 13 F6 46", "OUT 0,2^F"},
      {"56 F0 FF 85 28 FF 88 F4 1C 00 01 29", "V=INT(RND*256)"},
      {"8B 20 58 F0 12 CF 0E 0A 00 3A A2 0E 14 00", "IF X=1 THEN 10ELSE 20"},
      {"91 20 41 3B 3A 8F DB 20 48 49", "PRINT A;' HI"},
      {"B4 F2 58 F1 0F 0A", "WHILE X<10"},
      {"41 F0 F3 0F 63", "A=-99"},
      {"41 F0 1D 00 24 74 94", "A=1E+06"},
      {"41 F0 1D 95 BF 56 69", "A=.0000001"},
      {"41 F0 1F 00 00 00 00 00 00 00 81", "A=1#"},
      {"41 F0 0C 1F 00 F2 0B 0F 00", "A=&H1F+&O17"},
      {"91 41 8F 58", "PRINT A REM X"},
      {"A2 20 58", "LSE X"},
  });
}

TEST(TokenisedCpmTest, PutsABlankBetweenANameAndAWordAndAfterAWord) {
  CheckRows({
      // Name, then word; word, then name or word.
      {"12 91", "1 PRINT"},
      {"1D 00 00 00 81 91", "1! PRINT"},
      {"2E 91", ". PRINT"},
      {"41 91", "A PRINT"},
      {"58 D0", "X TAB("},
      {"91 D0", "PRINT TAB("},
      {"91 D3 41", "PRINT FNA"},
      {"89 0E 0A 00", "GOTO 10"},
      {"8F 48 49", "REM HI"},
      {"91 0C 01 00", "PRINT &H1"},
      {"91 91", "PRINT PRINT"},
      {"91 FF 96 28 0F 41 29", "PRINT CHR$(65)"},
      {"58 F9 59", "X XOR Y"},
      // No blank after TAB( SPC( FN USR, none around an operator or any
      // other character.
      {"91 22 41 22", "PRINT\"A\""},
      {"91 28 12 29", "PRINT(1)"},
      {"58 F0 12", "X=1"},
      {"D1 F3 12", "STEP-1"},
      {"41 24 CF", "A$THEN"},
      {"D3 41", "FNA"},
      {"D2 91", "USRPRINT"},
      {"D0 12", "TAB(1"},
      {"D4 91", "SPC(PRINT"},
      {"61 91", "aPRINT"},
      {"91 61", "PRINTa"},
      {"91 09 41", "PRINT\tA"},
      {"91 26", "PRINT&"},
      {"91 2B 2D 3C 3D 3E", "PRINT+-<=>"},
      {"91 F2", "PRINT+"},
      {"91 DB", "PRINT'"},
      {"85 24 28 12 29", "INPUT$(1)"},
  });
}

TEST(TokenisedCpmTest, ListsKeywordBytesInStringsAndRemarksToo) {
  CheckRows({
      {"91 22 41 91 42 22", "PRINT\"A PRINT B\""},
      {"8F 20 91 20 F0", "REM PRINT ="},
      {"91 22 1C 00 01 22", "PRINT\"256\""},
      // A line break typed in the line is one blank.
      {"41 0A 42", "A B"},
      {"91 0A 41", "PRINT A"},
  });
}

TEST(TokenisedCpmTest, UndoesTheStoredFormsOfApostropheElseAndWhile) {
  CheckRows({
      {"3A 8F DB 20 48 49", "' HI"},
      {"41 3A 8F DB 58", "A'X"},
      {"91 3A 8F DB 91", "PRINT'PRINT"},
      // Without the colon it shows nothing.
      {"41 8F DB 58", "AX"},
      {"DB 58", "'X"},
      // ELSE takes the colon's place and the blank the colon's item gives.
      {"58 20 3A A2 20 0E 0A 00", "X ELSE 10"},
      {"22 54 57 4F 22 3A 3A A2 20 91", "\"TWO\":ELSE PRINT"},
      {"58 3A A2", "XELSE"},
      {"3A A2", "ELSE"},
      {"A2", "LSE"},
      {"A2 58", "LSE X"},
      // WHILE's stored "+" goes only right after it.
      {"B4 F2 20 58", "WHILE X"},
      {"B4 F2 28 58 EF 11 29", "WHILE(X>0)"},
      {"B4 20 F2 58", "WHILE +X"},
      {"B4 F2 F2 58", "WHILE+X"},
      {"58 F2 59", "X+Y"},
  });
}

TEST(TokenisedCpmTest, WritesIntegerConstants) {
  CheckRows({
      {"58 F0 11", "X=0"},
      {"58 F0 1A", "X=9"},
      {"58 F0 1B", "X=10"},
      {"58 F0 0F 0A", "X=10"},
      {"58 F0 0F FF", "X=255"},
      {"58 F0 1C 00 01", "X=256"},
      {"58 F0 1C FF 7F", "X=32767"},
      {"58 F0 1C 00 80", "X=-32768"},
      {"58 F0 F3 1D 00 00 00 90", "X=-32768!"},
      {"58 F0 0B 00 00", "X=&O0"},
      {"58 F0 0B FF FF", "X=&O177777"},
      {"58 F0 0C 0F BA", "X=&HBA0F"},
      {"89 0E FF FF", "GOTO 65535"},
      {"89 0D 34 12", "GOTO 4660"},
      // The 00 inside a constant does not end the line.
      {"89 0E 00 00 3A 81", "GOTO 0:END"},
  });
}

TEST(TokenisedCpmTest, WritesFloatsOnEachSideOfEveryFormBoundary) {
  CheckRows({
      {"58 F0 1D 00 00 00 00", "X=0!"},
      {"58 F0 1F 00 00 00 00 00 00 00 00", "X=0#"},
      {"58 F0 1D 00 00 00 80", "X=.5"},
      {"58 F0 1D 00 FF 7F 8F", "X=32767.5"},
      {"58 F0 1F 00 00 00 00 00 00 20 82", "X=2.5#"},
      // A single: six digits, plain up to 999999.
      {"58 F0 1D 00 20 71 91", "X=123456!"},
      {"58 F0 1D F0 23 74 94", "X=999999!"},
      {"58 F0 1D F8 23 74 94", "X=1E+06"},
      {"58 F0 1D 38 B4 16 95", "X=1.23457E+06"},
      // A single below 1: plain while the zeros after the point and the
      // digits are 7 at most.
      {"58 F0 1D DE D6 7C 7D", "X=.123457"},
      {"58 F0 1D 7E 45 4A 7A", "X=.0123457"},
      {"58 F0 1D 32 D1 21 77", "X=1.23457E-03"},
      {"58 F0 1D 9C 53 49 70", "X=.000012"},
      {"58 F0 1D 95 BF 56 69", "X=.0000001"},
      {"58 F0 1D 77 CC 2B 66", "X=1E-08"},
      // A double: plain up to sixteen digits before the point.
      {"58 F0 1F FA FF 9F 31 A9 5F 63 B2", "X=999999999999999.9#"},
      {"58 F0 1F 00 00 A0 31 A9 5F 63 B2", "X=1000000000000000#"},
      {"58 F0 1F 00 00 04 BF C9 1B 0E B6", "X=1D+16"},
      {"58 F0 1F FE FF 03 BF C9 1B 0E B6", "X=1D+16"},
      // A double below 1: plain with one zero after the point at most, or
      // with 14 at most and 16 with the digits.
      {"58 F0 1F 09 8F 2C C8 87 45 4A 7A", "X=.01234567890123456#"},
      {"58 F0 1F 5C 6A F0 6C 39 D1 21 77", "X=.0012345678901234#"},
      {"58 F0 1F 90 71 F0 6C 39 D1 21 77", "X=1.23456789012345D-03"},
      {"58 F0 1F 66 F2 61 6F 39 D1 21 77", "X=1.234567891234567D-03"},
      {"58 F0 1F 69 3A 13 8F 2F F0 2C 4F", "X=.0000000000000012#"},
      {"58 F0 1F 45 82 40 8C FD 42 31 4F", "X=1.23D-15"},
      {"58 F0 1F AD B0 3A F7 7C 1D 10 4F", "X=.000000000000001#"},
      {"58 F0 1F E1 4D C4 BE 94 95 66 4B", "X=1D-16"},
  });
}

// The keyword tables of CP/M's interpreter (ELSE and ' are tested apart).
const char kKeywordTable[] =
    "81 END 82 FOR 83 NEXT 84 DATA 85 INPUT 86 DIM 87 READ 88 LET 89 GOTO 8A RUN 8B IF "
    "8C RESTORE 8D GOSUB 8E RETURN 8F REM 90 STOP 91 PRINT 92 CLEAR 93 LIST 94 NEW 95 ON "
    "96 NULL 97 WAIT 98 DEF 99 POKE 9A CONT 9D OUT 9E LPRINT 9F LLIST A1 WIDTH A3 TRON "
    "A4 TROFF A5 SWAP A6 ERASE A7 EDIT A8 ERROR A9 RESUME AA DELETE AB AUTO AC RENUM "
    "AD DEFSTR AE DEFINT AF DEFSNG B0 DEFDBL B1 LINE B4 WHILE B5 WEND B6 CALL B7 WRITE "
    "B8 COMMON B9 CHAIN BA OPTION BB RANDOMIZE BD SYSTEM BF OPEN C0 FIELD C1 GET C2 PUT "
    "C3 CLOSE C4 LOAD C5 MERGE C6 FILES C7 NAME C8 KILL C9 LSET CA RSET CB SAVE CC RESET "
    "CE TO CF THEN D0 TAB( D1 STEP D2 USR D3 FN D4 SPC( D5 NOT D6 ERL D7 ERR D8 STRING$ "
    "D9 USING DA INSTR DC VARPTR DD INKEY$ EF > F0 = F1 < F2 + F3 - F4 * F5 / F6 ^ F7 AND "
    "F8 OR F9 XOR FA EQV FB IMP FC MOD FD \\ "
    "FF81 LEFT$ FF82 RIGHT$ FF83 MID$ FF84 SGN FF85 INT FF86 ABS FF87 SQR FF88 RND FF89 SIN "
    "FF8A LOG FF8B EXP FF8C COS FF8D TAN FF8E ATN FF8F FRE FF90 INP FF91 POS FF92 LEN "
    "FF93 STR$ FF94 VAL FF95 ASC FF96 CHR$ FF97 PEEK FF98 SPACE$ FF99 OCT$ FF9A HEX$ "
    "FF9B LPOS FF9C CINT FF9D CSNG FF9E CDBL FF9F FIX FFAB CVI FFAC CVS FFAD CVD FFAF EOF "
    "FFB0 LOC FFB1 LOF FFB2 MKI$ FFB3 MKS$ FFB4 MKD$";

TEST(TokenisedCpmTest, GivesEveryTokenItsKeywordAndKeepsOtherBytes) {
  std::vector<bool> is_token(256, false), is_function(256, false);
  std::istringstream table(kKeywordTable);
  std::string code, keyword;
  while (table >> code >> keyword) {
    std::string bytes = Hex(code.substr(0, 2));
    if (code.size() == 4) {
      bytes += Hex(code.substr(2, 2));
      is_function[static_cast<unsigned char>(bytes[1])] = true;
    } else {
      is_token[static_cast<unsigned char>(bytes[0])] = true;
    }
    EXPECT_EQ("10 " + keyword + "\r\n", Decode(Program({ProgramLine(10, bytes)}))) << code;
  }
  for (int b = 0x80; b < 0xFF; ++b) {
    if (is_token[static_cast<size_t>(b)] || b == 0xA2 || b == 0xDB) continue;
    std::string byte(1, static_cast<char>(b));
    EXPECT_EQ("10 " + byte + "\r\n", Decode(Program({ProgramLine(10, byte)}))) << b;
  }
  // 0xFF before a byte that makes no function: written as it is, the next
  // byte read on its own (ELSE, which takes the character before it, apart).
  for (int b = 0x80; b < 0x100; ++b) {
    if (is_function[static_cast<size_t>(b)] || b == 0xA2) continue;
    std::string byte(1, static_cast<char>(b));
    std::string alone = Decode(Program({ProgramLine(10, byte)}));
    EXPECT_EQ("10 \xff" + alone.substr(3), Decode(Program({ProgramLine(10, "\xff" + byte)}))) << b;
  }
  CheckRows({
      {"FF 80", "\xff\x80"},
      {"FF A6",
       "\xff"
       "ERASE"},
      {"FF 12", "\xff\x31"},
      {"FF", "\xff"},
      {"10 1E 7F", "\x10\x1e\x7f"},
      // The PC's tokens for = < + and THEN are none here.
      {"E7 E8 E9 CD", "\xe7\xe8\xe9\xcd"},
  });
}

TEST(TokenisedCpmTest, WritesTheLineNumberAndTheBlankAfterIt) {
  struct NumberedRow {
    unsigned number;
    std::string statement;
    std::string text;
  };
  const std::vector<NumberedRow> rows = {
      // Unlike on the PC, line 0 keeps a blank at its start.
      {0, "20 91", "0  PRINT"},   {0, "91", "0 PRINT"}, {10, "09 91", "10\tPRINT"},
      {65529, "81", "65529 END"}, {10, "", "10 "},
  };
  for (const NumberedRow& row : rows)
    EXPECT_EQ(row.text + "\r\n", Decode(Program({ProgramLine(row.number, Hex(row.statement))})))
        << row.number << " " << row.statement;
}

TEST(TokenisedCpmTest, ReadsNothingPastTheEndOfTheProgram) {
  const std::string line10 = Hex("34 12 0A 00");
  const std::vector<Row> files = {
      // The rest of the last record: earlier lines, 00 and 1A bytes.
      {Program({ProgramLine(10, Hex("81"))}) + Hex("1A 46 F0 11 00 E4 61 14 00 9D 00"),
       "10 END\r\n"},
      {"\xff" + ProgramLine(10, Hex("81")), "10 END\r\n"},
      {"\xff" + ProgramLine(10, Hex("81")) + Hex("34 12 14"), "10 END\r\n"},
      {"\xff" + line10 + Hex("91 20 41"), "10 PRINT A\r\n"},
      {"\xff" + line10 + Hex("91 FF"), "10 PRINT\xff\r\n"},
      {"\xff" + line10 + Hex("89 0E E8"), "10 GOTO\r\n"},
      {"\xff" + line10 + "A" + Hex("F0 1F 00 00 00 00 00 00"), "10 A=\r\n"},
  };
  for (const Row& file : files)
    EXPECT_EQ(file.text, Decode(file.statement)) << ::testing::PrintToString(file.statement);
}

/// The lines of `text` end with CR LF and hold no other CR, LF or Ctrl-Z.
void ExpectWholeLines(const std::string& text, const std::string& context) {
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
      ++at;
    else
      ASSERT_TRUE(text[at] != '\r' && text[at] != '\n' && text[at] != '\x1a') << context;
  }
  ASSERT_TRUE(text.empty() || text.back() == '\n') << context;
}

TEST(TokenisedCpmTest, SurvivesEveryCutAndEveryChangedByte) {
  const std::string file =
      Program({ProgramLine(10, Hex("58 F0 1D 00 00 00 81 3A 8F DB 58 0A 3A A2 FF 96")),
               ProgramLine(20, Hex("B4 F2 58 F1 1F 00 00 00 00 00 00 00 81 D0 D3 FF")),
               ProgramLine(30, Hex("A2 89 0E 0A 00 3A 0C FF FF 22 91 22 DB"))});
  for (size_t size = 0; size <= file.size(); ++size)
    ExpectWholeLines(Decode(file.substr(0, size)), std::to_string(size));
  for (size_t at = 1; at < file.size(); ++at) {
    for (int b = 0; b < 256; ++b) {
      std::string changed = file;
      changed[at] = static_cast<char>(b);
      ExpectWholeLines(Decode(changed), std::to_string(at) + " " + std::to_string(b));
    }
  }
}

/// A tokenised file whose line pointers are those of a program whose text
/// starts at `address` in memory.
std::string ProgramAt(unsigned address, const std::vector<std::string>& statements) {
  std::string file = "\xff";
  unsigned number = 10;
  for (const std::string& statement : statements) {
    address += 4 + static_cast<unsigned>(statement.size()) + 1;
    file += static_cast<char>(address & 0xFF);
    file += static_cast<char>(address >> 8);
    file += static_cast<char>(number);
    file += '\0';
    file += statement + '\0';
    number += 10;
  }
  return file + Hex("00 00 1A");
}

TEST(TokenisedCpmTest, TellsTheTwoFormatsApartByTheirOperatorBytes) {
  struct FormatRow {
    std::string file;
    TokenisedFormat format;
    std::string text;
  };
  const std::vector<FormatRow> rows = {
      // IF A=1 THEN 10 from each interpreter, wherever it sat in memory.
      {ProgramAt(0x61CA, {Hex("8B 20 41 F0 12 20 CF 20 0E 0A 00")}), TokenisedFormat::kCpm,
       "10 IF A=1 THEN 10\r\n"},
      {ProgramAt(0x1000, {Hex("8B 20 41 F0 12 20 CF 20 0E 0A 00")}), TokenisedFormat::kCpm,
       "10 IF A=1 THEN 10\r\n"},
      {ProgramAt(0x0B07, {Hex("8B 20 41 E7 12 20 CD 20 0E 0A 00")}), TokenisedFormat::kPc,
       "10 IF A=1 THEN 10\r\n"},
      {ProgramAt(0x61CA, {Hex("8B 20 41 E7 12 20 CD 20 0E 0A 00")}), TokenisedFormat::kPc,
       "10 IF A=1 THEN 10\r\n"},
      // Strings, remarks and constants do not vote: the PC's box characters
      // are CP/M's = and +, &HF0F0 holds two.
      {ProgramAt(0x61CA, {"A" + Hex("E7 12 3A 91 22 F0 F2 F0 22 3A 8F 20 F0 F0 F0"),
                          "B" + Hex("E7 0C F0 F0 3A 8F D9 F5 F6 F7 F8")}),
       TokenisedFormat::kPc,
       "10 A=1:PRINT\"\xf0\xf2\xf0\":REM \xf0\xf0\xf0\r\n20 B=&HF0F0'\xf5\xf6\xf7\xf8\r\n"},
      // FRE, 0xFF 0x8F, is no remark.
      {ProgramAt(0x1000, {Hex("91 FF 8F 28 11 29 3A 41 F0 12")}), TokenisedFormat::kCpm,
       "10 PRINT FRE(0):A=1\r\n"},
  };
  for (const FormatRow& row : rows) {
    EXPECT_EQ(row.format, DetectTokenisedFormat(row.file)) << ::testing::PrintToString(row.file);
    EXPECT_EQ(row.text, DecodeTokenisedProgram(row.file)) << ::testing::PrintToString(row.file);
  }
}

TEST(TokenisedCpmTest, TellsTheFormatsApartByWhereTheProgramSatWhenNoByteVotes) {
  const std::string print_and_goto = Hex("91 20 22 48 49 22 3A 89 20 0E 0A 00");
  // PRINT 256: a 00 inside the constant, which the line's length counts.
  const std::string print_256 = Hex("91 20 1C 00 01");
  struct AddressRow {
    std::string file;
    TokenisedFormat format;
  };
  const std::vector<AddressRow> rows = {
      {ProgramAt(0x61CA, {print_and_goto}), TokenisedFormat::kCpm},
      {ProgramAt(0x4000, {print_and_goto}), TokenisedFormat::kCpm},
      {ProgramAt(0x3FFF, {print_and_goto}), TokenisedFormat::kPc},
      {ProgramAt(0x0B07, {print_and_goto}), TokenisedFormat::kPc},
      {ProgramAt(0x3FFF, {print_256, print_and_goto}), TokenisedFormat::kPc},
      {ProgramAt(0x4000, {print_256, print_and_goto}), TokenisedFormat::kCpm},
      // Votes that tie: one each.
      {ProgramAt(0x61CA, {Hex("41 E7 12 3A 42 F0 12")}), TokenisedFormat::kCpm},
      {ProgramAt(0x0B07, {Hex("41 E7 12 3A 42 F0 12")}), TokenisedFormat::kPc},
      // A pointer below the first line's length, and no line at all.
      {ProgramAt(0xFFFF, {print_and_goto}), TokenisedFormat::kPc},
      {Hex("FF 00 00 1A"), TokenisedFormat::kPc},
      {"", TokenisedFormat::kPc},
  };
  for (const AddressRow& row : rows)
    EXPECT_EQ(row.format, DetectTokenisedFormat(row.file)) << ::testing::PrintToString(row.file);
}

// A whole program that CP/M's interpreter saved, with the rest of its last
// record, and the ASCII save that it wrote of the same program.
const std::string kCylon =
    Hex("ff d8 61 0a 00 82 20 46 f0 11 20 ce 20 18 00 e4 "
        "61 14 00 9d 20 11 2c 13 f6 46 00 ee 61 1e 00 8d "
        "20 0e 64 00 00 f6 61 28 00 83 20 46 00 09 62 32 "
        "00 82 20 46 f0 18 20 ce 20 11 20 d1 20 f3 12 00 "
        "15 62 3c 00 9d 20 11 2c 13 f6 46 00 1f 62 46 00 "
        "8d 20 0e 64 00 00 27 62 50 00 83 20 46 00 31 62 "
        "5a 00 89 20 0e 0a 00 00 4c 62 64 00 82 20 58 20 "
        "f0 20 12 20 ce 20 0f 96 20 3a 20 83 20 58 20 3a "
        "20 8e 00 00 00 1a 1a 46 f0 11 20 ce 20 18 00 e4 "
        "61 14 00 9d 20 11 2c 13 f6 46 00 ee 61 1e 00 8d "
        "20 0e 64 00 00 f6 61 28 00 83 20 46 00 09 62 32 "
        "00 82 20 46 f0 18 20 ce 20 11 20 d1 20 f3 12 00 "
        "15 62 3c 00 9d 20 11 2c 13 f6 46 00 1f 62 46 00 "
        "8d 20 0e 64 00 00 27 62 50 00 83 20 46 00 31 62 "
        "5a 00 89 20 0e 0a 00 00 4c 62 64 00 82 20 58 20 "
        "f0 20 12 20 ce 20 0f 96 20 3a 20 83 20 58 20 3a ");

const char kCylonSavedAsText[] =
    "10 FOR F=0 TO 7\r\n"
    "20 OUT 0,2^F\r\n"
    "30 GOSUB 100\r\n"
    "40 NEXT F\r\n"
    "50 FOR F=7 TO 0 STEP -1\r\n"
    "60 OUT 0,2^F\r\n"
    "70 GOSUB 100\r\n"
    "80 NEXT F\r\n"
    "90 GOTO 10\r\n"
    "100 FOR X = 1 TO 150 : NEXT X : RETURN\r\n"
    "\x1a";

class TokenisedCpmProgramTest : public TempDirTest {
 protected:
  /// The listing and the console of `source` as PROG.BAS with `switches`.
  std::string Listing(const std::string& source, const std::string& switches,
                      std::string* console) {
    WriteFile("PROG.BAS", source);
    std::vector<std::string> args = {"PROG"};
    if (!switches.empty()) args.push_back(switches);
    RunResult result = RunBinary(args);
    EXPECT_EQ(0, result.exit_code) << result.console;
    *console = result.console;
    return ReadFile("PROG.MRV");
  }
};

TEST_F(TokenisedCpmProgramTest, ReadsAProgramAsItsOwnAsciiSaveInEverySwitchSet) {
  ASSERT_EQ(256u, kCylon.size());
  EXPECT_EQ(std::string(kCylonSavedAsText, sizeof kCylonSavedAsText - 2),
            DecodeTokenisedProgram(kCylon));
  for (const char* switches :
       {"", "/B", "/C", "/P", "/T", "/BT", "/CT", "/PT", "/L", "/PL", "/CTL", "/BTL"}) {
    std::string console_of_text, console_of_program;
    std::string listing_of_text = Listing(kCylonSavedAsText, switches, &console_of_text);
    EXPECT_EQ(listing_of_text, Listing(kCylon, switches, &console_of_program)) << switches;
    EXPECT_EQ(console_of_text, console_of_program) << switches;
  }
  // Its jumps are kept: line 10 and line 100 are labels.
  std::string console;
  EXPECT_EQ(HeaderPreamble() +
                "Variables:\r\n"
                "        F\r\n"
                "        X\r\n"
                "\r\n"
                "\r\n"
                "\r\n"
                "Start:\r\n"
                "L10     FOR F = 0 TO 7\r\n"
                "\r\n"
                "                OUT 0, 2^F\r\n"
                "\r\n"
                "                GOSUB L100\r\n"
                "\r\n"
                "            NEXT F\r\n"
                "\r\n"
                "        FOR F = 7 TO 0 STEP - 1\r\n"
                "\r\n"
                "                OUT 0, 2^F\r\n"
                "\r\n"
                "                GOSUB L100\r\n"
                "\r\n"
                "            NEXT F\r\n"
                "\r\n"
                "        GOTO L10\r\n"
                "\r\n"
                "L100    FOR X = 1 TO 150 \r\n"
                "            NEXT X \r\n"
                "        RETURN\r\n"
                "\r\n"
                "\r\n",
            Listing(kCylon, "", &console));
}

}  // namespace
}  // namespace morv
