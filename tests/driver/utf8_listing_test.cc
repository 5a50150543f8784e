// /U: the listing's bytes 128-255 from the source written as the UTF-8 forms
// of their PC characters, in every dialect, and nothing else changed.
#include <filesystem>

#include "test_support.h"

namespace morv {
namespace {

using Utf8ListingTest = TempDirTest;

TEST_F(Utf8ListingTest, WritesThePcCharactersOfStringsCommentsAndDataAsUtf8) {
  CheckBodies({
      // One of each range: letters, box drawing and blocks, Greek and
      // mathematical signs, the no-break space.
      {{"10 PRINT \"\x80\x82\xA4\xAF\""}, "/U", "        PRINT \"Çéñ»\"\r\n\r\n"},
      {{"10 PRINT \"\xC9\xCD\xBB\xBA\xB0\xB1\xB2\xDB\xDF\""},
       "/U",
       "        PRINT \"╔═╗║░▒▓█▀\"\r\n\r\n"},
      {{"10 PRINT \"\xE0\xE1\xE3\xE4\xE6\xEC\xF1\xF8\xFB\xFD\xFE\""},
       "/U",
       "        PRINT \"αßπΣµ∞±°√²■\"\r\n\r\n"},
      {{"10 PRINT \"A\xFF"
        "B\""},
       "/u",
       "        PRINT \"A\xC2\xA0"
       "B\"\r\n\r\n"},
      // Comments, DATA, and a byte outside any string.
      {{"10 REM caf\x82 \xAE\xAF", "20 ' \xC4\xC4 fin"},
       "/U",
       "\r\n        REM  café «»\r\n        REM  ── fin\r\n"},
      {{"10 DATA \xE1,\"\x9C 5\", 3"}, "/U", "        DATA ß, \"£ 5\", 3\r\n\r\n"},
      {{"10 \x82=5: PRINT \x82"}, "/U", "        é = 5\r\n        PRINT é\r\n\r\n"},
      // Every dialect, and with /T and /L.
      {{"10 PRINT \"\xC9\xCD\xBB\": REM caf\x82"},
       "/BU",
       "        PRINT \"╔═╗\"\r\n\r\n        ' café\r\n"},
      {{"10 PRINT \"\xC9\xCD\xBB\": REM caf\x82"},
       "/CU",
       "        printf (\"╔═╗\")\r\n\r\n        /* café */\r\n"},
      {{"10 PRINT \"\xC9\xCD\xBB\": REM caf\x82"},
       "/PU",
       "        WriteLn ('╔═╗')\r\n\r\n        { café }\r\n"},
      {{"10 PRINT \"\xC9\xCD\xBB\": REM caf\x82"}, "/TU", "\tPRINT \"╔═╗\"\r\n\r\n\tREM  café\r\n"},
      {{"10 IF A THEN PRINT \"\xC9\xCD\xBB\"", "20 GOTO 10"},
       "/LU",
       "L10     IF A THEN\r\n                PRINT \"╔═╗\"\r\n\r\n        GOTO L10\r\n\r\n"},
      {{"10 IF A THEN PRINT \"\xC9\xCD\xBB\"", "20 GOTO 10"},
       "/BTLU",
       "L10\tIF A THEN\r\n\t\tPRINT \"╔═╗\"\r\n\t    END IF\r\n\r\n\tGOTO L10\r\n\r\n"},
      // Without /U the bytes stay as they are.
      {{"10 PRINT \"\xC9\xCD\xBB\": REM caf\x82"},
       "/P",
       "        WriteLn ('\xC9\xCD\xBB')\r\n\r\n        { caf\x82 }\r\n"},
  });
}

TEST_F(Utf8ListingTest, LeavesControlCodesAndEveryListingWithoutHighBytesAsItIs) {
  // Codes 1-31 and 127 in strings and comments, a tab and an escape
  // sequence among them; not CR, LF or Ctrl-Z, which end a line or the text.
  std::string controls;
  for (int c = 1; c < 32; ++c) {
    if (c != '\r' && c != '\n' && c != 26) controls += static_cast<char>(c);
  }
  controls += '\x7F';
  const std::vector<std::string> sources = {
      Lines({"10 PRINT \"" + controls + "\"", "20 REM " + controls}),
      Lines({"10 PRINT CHR$(27);\"\x1B[1m\tBOLD\x1B[0m\"", "20 GOTO 10"}),
      Lines({"10 DIM A(5): A$=\"X\"", "20 FOR I=1 TO 5: A(I)=I: NEXT", "30 IF I THEN 10 ELSE END"}),
  };
  for (const std::string& source : sources) {
    for (const char* dialect : {"", "B", "C", "P", "TL"}) {
      SCOPED_TRACE(::testing::PrintToString(source) + " /" + std::string(dialect));
      std::string without;
      std::string with;
      RunText(source, {"PROG", std::string("/") + dialect}, &without);
      RunText(source, {"PROG", std::string("/U") + dialect}, &with);
      EXPECT_EQ(without, with);
      EXPECT_NE(std::string::npos, with.find("Start:"));
    }
  }
}

TEST_F(Utf8ListingTest, ConvertsATokenisedProgramsStrings) {
  // 10 PRINT "é╔": the mark, a link, the line number, PRINT and the string.
  const std::string program("\xFF\x34\x12\x0A\x00\x91 \"\x82\xC9\"\x00\x00\x00\x1A", 15);
  EXPECT_EQ("        PRINT \"é╔\"\r\n\r\n", ConvertBody(program, "/U"));
  EXPECT_EQ("        PRINT \"\x82\xC9\"\r\n\r\n", ConvertBody(program));
}

TEST_F(Utf8ListingTest, ConvertsTheNameListsButNotTheSourceName) {
  const std::string source = Lines({"10 DIM T(\xE1)", "20 \x82=5: A$=\"\xB0\"", "30 GOTO 10"});
  std::string listing;
  RunResult result = RunText(source, {"caf\x82", "/LU"}, &listing);
  EXPECT_EQ(0, result.exit_code) << result.console;
  EXPECT_EQ(std::string(kTitleLine) +
                "\r\n"
                "\r\n"
                "Source file:\r\n"
                "        CAF\x82.BAS\r\n"
                "\r\n"
                "Arrays:\r\n"
                "        T(ß)\r\n"
                "\r\n"
                "Variables:\r\n"
                "        é\r\n"
                "\r\n"
                "Strings:\r\n"
                "        A$\r\n"
                "\r\n"
                "Labels:\r\n"
                "        L10     GOTO 30\r\n"
                "\r\n"
                "\r\n"
                "\r\n"
                "Start:\r\n"
                "L10     DIM T (ß)\r\n"
                "\r\n"
                "        é = 5\r\n"
                "        A$ = \"░\"\r\n"
                "\r\n"
                "        GOTO L10\r\n"
                "\r\n",
            listing);
}

TEST_F(Utf8ListingTest, TakesTheLetterWithOthersAndKeepsALinuxNameAsItIs) {
  namespace fs = std::filesystem;
  // "menü" in UTF-8, as Linux names it: upper-cased, its bytes stay.
  const std::string name = "men\xC3\xBC";
  WriteFile(name + ".bas", "10 PRINT \"\xC9\xCD\xBB\"\r\n");
  const std::string header_name = "\r\nSource file:\r\n        MEN\xC3\xBC.BAS\r\n";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {name, "/U"}, {name + "/u"}, {"/BLU", name}, {name, "/pu"}, {name, "/l", "/U"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    RunResult result = RunBinary(args);
    EXPECT_EQ(0, result.exit_code) << result.console;
    std::string listing = ReadFile("MEN\xC3\xBC.MRV");
    EXPECT_NE(std::string::npos, listing.find(header_name)) << listing;
    EXPECT_NE(std::string::npos, listing.find("╔═╗")) << listing;
    EXPECT_EQ(std::string::npos, listing.find('\xC9'));
    fs::remove("MEN\xC3\xBC.MRV");
  }
}

}  // namespace
}  // namespace morv
