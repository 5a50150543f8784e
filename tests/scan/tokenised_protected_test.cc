#include "scan/tokenised_protected.h"

#include <string>
#include <vector>

#include "scan/tokenised_bytes.h"
#include "scan/tokenised_reader.h"
#include "test_support.h"

namespace morv {
namespace {

/// `file` decoded from a copy of exactly its size, so that the sanitizers
/// catch a write past its end.
std::string Decoded(const std::string& file) {
  std::vector<char> exact(file.begin(), file.end());
  DecodeProtectedProgram(exact);
  return std::string(exact.begin(), exact.end());
}

std::string Encoded(const std::string& file) {
  std::vector<char> exact(file.begin(), file.end());
  EncodeProtectedProgram(exact);
  return std::string(exact.begin(), exact.end());
}

/// The listing text of the protected `file`: its decoded bytes read with the
/// PC's table.
std::string Listing(const std::string& file) {
  return DecodeAs(Decoded(file), TokenisedFormat::kPc);
}

// 10 PRINT "HELLO" / 20 GOTO 10, saved both ways by the interpreter.
const std::string kHelloTokenised =
    Hex("FF 7C 12 0A 00 91 20 22 48 45 4C 4C 4F 22 00 86 12 14 00 89 20 0E 0A 00 00 00 00 1A");
const std::string kHelloProtected =
    Hex("FE E3 A9 BF 54 E2 12 BD 59 40 45 2D AF B0 A7 91 B3 56 67 7A 06 E5 5E 6C 03 D6 1A 1A");
const std::string kHelloText = "10 PRINT \"HELLO\"\r\n20 GOTO 10\r\n";

TEST(TokenisedProtectedTest, DecodesTheSavedExampleByteForByte) {
  // The closing Ctrl-Z is decoded too, into noise after the end link.
  EXPECT_EQ(kHelloTokenised.substr(0, 27) + "\xa9", Decoded(kHelloProtected));
  EXPECT_EQ(kHelloProtected, Protected(kHelloTokenised));
  EXPECT_EQ(kHelloText, Listing(kHelloProtected));
}

TEST(TokenisedProtectedTest, RestartsEachCounterOnItsOwnAndRepeatsEvery143Bytes) {
  struct Place {
    size_t k;  // the place after the first byte
    unsigned char stored;
    unsigned char plain;
  };
  const std::vector<Place> places = {
      {0, 0xE3, 0x7C},   {1, 0xA9, 0x12},   {10, 0x2D, 0x4C},  {11, 0xAF, 0x4F},  {12, 0xB0, 0x22},
      {13, 0xA7, 0x00},  {141, 0x83, 0x00}, {142, 0x1A, 0x00}, {143, 0xE3, 0x7C}, {144, 0xA9, 0x12},
      {145, 0xC6, 0xFF}, {285, 0xA7, 0x41}, {286, 0xC5, 0x1A}, {287, 0x77, 0x00},
  };
  for (const Place& place : places) {
    std::string stored = "\xfe" + std::string(place.k, '\0') + static_cast<char>(place.stored);
    std::string plain = "\xff" + std::string(place.k, '\0') + static_cast<char>(place.plain);
    EXPECT_EQ(static_cast<char>(place.plain), Decoded(stored).back()) << place.k;
    EXPECT_EQ(static_cast<char>(place.stored), Encoded(plain).back()) << place.k;
  }
}

TEST(TokenisedProtectedTest, DecodingUndoesEncodingForEveryByteAtEveryPlace) {
  // Every value at each place of two cycles and a bit, in 256 files.
  for (int shift = 0; shift < 256; ++shift) {
    std::string plain = "\xff";
    for (int k = 0; k < 300; ++k) plain += static_cast<char>(k + shift);
    std::string stored = Encoded(plain);
    EXPECT_EQ('\xfe', stored[0]);
    EXPECT_EQ(plain, Decoded(stored)) << shift;
    EXPECT_EQ(stored, Encoded(Decoded(stored))) << shift;
  }
}

TEST(TokenisedProtectedTest, ReadsTheEndOfTheFileAsTheTokenisedReaderDoes) {
  struct File {
    std::string stored;
    std::string text;
  };
  const std::string hello20 = "10 PRINT \"HELLO\"\r\n20 GOTO \r\n";
  const std::vector<File> files = {
      {"", ""},
      {"\xfe", ""},
      // An empty program.
      {Hex("FE 4F 77 1A"), ""},
      // Cut inside line 10's header, after it, inside GOTO's line number.
      {kHelloProtected.substr(0, 3), ""},
      {kHelloProtected.substr(0, 5), "10 \r\n"},
      {kHelloProtected.substr(0, 23), hello20},
      // Cut inside the end link; the last byte, stored as 1A, completes it.
      {kHelloProtected.substr(0, 26), kHelloText},
      {kHelloProtected.substr(0, 27), kHelloText},
      // Noise, the plain Ctrl-Z and padding to 128 bytes after the end link.
      {kHelloProtected.substr(0, 27) + Hex("5C 1A 1A") + std::string(98, '\x1a'), kHelloText},
      {kHelloProtected + std::string(100, '\0'), kHelloText},
      // 00 and 1A among the stored bytes of a line: "Horror" has both.
      {Hex("FE 9B A9 BF 54 E2 12 BD 59 1A 67 0B 8F 00 81 0F 89 58 A3 13 9B F3 52 A6 03 D6 1A 83 "
           "1A"),
       "10 PRINT \"Horror\"\r\n20 GOTO 10\r\n"},
  };
  for (const File& file : files)
    EXPECT_EQ(file.text, Listing(file.stored)) << ::testing::PrintToString(file.stored);
  // A file cut anywhere reads as the tokenised file cut there.
  for (size_t size = 0; size <= kHelloProtected.size(); ++size)
    EXPECT_EQ(DecodeAs(kHelloTokenised.substr(0, size), TokenisedFormat::kPc),
              Listing(kHelloProtected.substr(0, size)))
        << size;
}

}  // namespace
}  // namespace morv
