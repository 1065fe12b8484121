// Tests of the file services: numbers read from files, the open modes, records and bytes.
#include <gtest/gtest.h>

#include "file_service_fixture.h"

namespace {

// --- inputNumber ---------------------------------------------------------------

// One call on file 1: a number of `bits` bits, or the end-of-file test.
struct Read {
  enum { number, endTest } kind;
  int bits;
  std::int32_t expected;  // the number, or 1 / 0 for the end-of-file test
  int code;               // the error the call raises, 0 for none
};
// The four number builders pick the width and the outcome. A failing read expects the value 0 as
// well as its code, so fails16(6) states that the call returns 0 and raises 6.
Read n16(std::int32_t value) { return {Read::number, 16, value, 0}; }
Read n32(std::int32_t value) { return {Read::number, 32, value, 0}; }
Read fails16(int code) { return {Read::number, 16, 0, code}; }
Read fails32(int code) { return {Read::number, 32, 0, code}; }
// An end-of-file test has no width and expects no error, so bits and code stay 0.
Read atEnd(bool end) { return {Read::endTest, 0, end ? 1 : 0, 0}; }

// The reads of a case run in order on one open file, so each starts where the one before it
// stopped. A failed read uses up its item too: after &H10000 fails in 16 bits, the next read takes
// the second &H10000.
struct InputCase {
  const char* what;
  std::string bytes;
  std::vector<Read> reads;
};

TEST_F(FileServiceTest, InputNumberFollowsTheItemRules) {
  // Code 6 stands for a number that does not fit, 62 for a read past the end. Halves are rounded
  // before the range check: 32767.5 goes to the even 32768 and fails in 16 bits, while -32768.5
  // goes to -32768 and fits. A comma with nothing after it on its line leaves an empty item that
  // reads as 0. Literals are split after \0 and \x1a because a digit directly behind would be
  // taken into the escape, and the string with a byte 0 needs its length, 5, or it would end at
  // that byte.
  const std::vector<InputCase> cases = {
      {"two lines", "4 100\r\n5 200\r\n", {n16(4), n16(100), n16(5), n16(200), atEnd(true)}},
      {"two lines and an empty one", "4 100\r\n5 200\r\n\r\n",
       {n16(4), n16(100), n16(5), n16(200), atEnd(false), n16(0), atEnd(true), fails16(62)}},
      {"comma pair", "4,63", {atEnd(false), n16(4), n32(63), atEnd(true), fails32(62)}},
      {"blanks around commas", "  4 , 63 ,\r\n", {n16(4), n16(63), atEnd(false), n16(0), atEnd(true)}},
      {"empty items between commas", ",,5", {n16(0), n16(0), n16(5)}},
      {"carriage return alone", "7\r8", {n16(7), n16(8), atEnd(true)}},
      {"only blanks", "   ", {atEnd(false), fails16(62)}},
      {"empty file", "", {atEnd(true), fails16(62)}},
      {"overflow into 16 bits", "70000", {fails16(6)}},
      {"70000 into 32 bits", "70000", {n32(70000)}},
      {"16-bit limits", "-32768 32767 -32769 32768", {n16(-32768), n16(32767), fails16(6), fails16(6)}},
      {"32-bit limits", "-2147483648 2147483647 2147483648", {n32(INT32_MIN), n32(INT32_MAX), fails32(6)}},
      {"letters", "abc", {n16(0), atEnd(true)}},
      {"digits then letters", "12ab", {n16(12)}},
      {"sign alone", "- +", {n16(0), n16(0)}},
      {"plus sign", "+42", {n16(42)}},
      {"hexadecimal", "&HFF &hff &H7FFF", {n16(255), n16(255), n16(32767)}},
      {"octal", "&O17 &o777", {n16(15), n16(511)}},
      {"hexadecimal without digits", "&H &X1", {n16(0), n16(0)}},
      {"16-bit hexadecimal is two's complement", "&HFFFF &H8000", {n16(-1), n16(-32768)}},
      {"32-bit hexadecimal", "&H10000 &H10000 &HFFFFFFFF", {fails16(6), n32(65536), n32(-1)}},
      {"hexadecimal beyond 32 bits", "&H100000000", {fails32(6)}},
      {"exponents", "1E3 2.5D1 15e-1 1.5E+2 1E", {n16(1000), n16(25), n16(2), n16(150), n16(1)}},
      {"huge and tiny exponents", "1E400 1E-400", {fails32(6), n32(0)}},
      {"twenty digits", "99999999999999999999", {fails32(6)}},
      {"halves go to the even neighbour", "2.5 3.5 -2.5 0.5 1.5 -3.5",
       {n16(2), n16(4), n16(-2), n16(0), n16(2), n16(-4)}},
      {"other fractions round to the nearest", "2.4 2.6 -2.6 .7", {n16(2), n16(3), n16(-3), n16(1)}},
      {"rounding past the limit", "32767.5 -32768.5", {fails16(6), n16(-32768)}},
      {"bytes 0 are dropped", std::string("1\0" "2,3", 5), {n16(12), n16(3)}},
      {"carriage returns and line feeds alone", "1\r2\n3\r\n\n4", {n16(1), n16(2), n16(3), n16(0), n16(4), atEnd(true)}},
      {"a line feed before a carriage return is a line of its own", "4\n\r5", {n16(4), n16(0), n16(5)}},
      {"a tab is no blank", "\t5,6", {n16(0), n16(6)}},
      {"byte 26 ends the file", "4,63\r\n\x1a" "5,7\r\n", {n16(4), n16(63), atEnd(true), fails16(62)}},
      {"byte 26 ends an item", "12\x1a" "34", {n16(12), atEnd(true), fails16(62)}},
  };
  // Writes the bytes afresh and plays the case's reads against them. The file is stored in upper
  // case and opened in lower case, so each run also relies on names matching regardless of case.
  auto check = [this](const InputCase& c, const std::string& bytes) {
    put("NUMBERS", bytes);
    openFile("numbers", 1, FileMode::input);
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      SCOPED_TRACE("call " + std::to_string(i + 1));
      const Read& read = c.reads[i];
      // Cleared before each call, so that an error expected from one read is not counted against
      // the next.
      raisedCodes.clear();
      if (read.kind == Read::endTest) {
        EXPECT_EQ(endOfFile(1), read.expected == 1);
        EXPECT_TRUE(raisedCodes.empty());
        continue;
      }
      EXPECT_EQ(inputNumber(1, read.bits), read.expected);
      if (read.code == 0) {
        EXPECT_TRUE(raisedCodes.empty());
      } else {
        // Comparing the whole list means the code must be raised exactly once, with no second
        // error beside it.
        EXPECT_EQ(raisedCodes, std::vector<int>{read.code});
      }
    }
    closeFile(1);
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.what);
    check(c, c.bytes);
    // Lines ended by line feeds alone read as the same lines with CR LF.
    const std::string lineFeeds = withLineFeedsAlone(c.bytes);
    // Bytes without a CR LF, such as "4,63", come back unchanged, and a second run would only
    // repeat the first.
    if (lineFeeds == c.bytes) continue;
    SCOPED_TRACE("with line feeds alone");
    check(c, lineFeeds);
  }
}

// --- Modes, records, bytes -----------------------------------------------------

TEST_F(FileServiceTest, AppendCreatesAMissingFileEmptyAndDeleteRemovesIt) {
  // Nothing is written between open and close, so the empty file comes from the open mode alone.
  openFile("PALETTE", 1, FileMode::append);
  closeFile(1);
  EXPECT_EQ(entries(), (std::set<std::string>{"PALETTE"}));
  EXPECT_EQ(contents("PALETTE"), "");
  deleteFile("palette");
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(raisedCodes.empty());
}

// The first open and close show that append by itself changes nothing; the second adds a line
// behind the old bytes.
TEST_F(FileServiceTest, AppendLeavesAnExistingFileAndWritesAfterIt) {
  put("LOG", "one\r\n");
  openFile("log", 1, FileMode::append);
  closeFile(1);
  EXPECT_EQ(contents("LOG"), "one\r\n");
  openFile("log", 1, FileMode::append);
  writeText(1, "two", true);
  closeFile(1);
  EXPECT_EQ(contents("LOG"), "one\r\ntwo\r\n");
}

// With records of one byte, each call moves on by one. Byte 26 is plain data here, unlike in input
// mode, and 255 comes back unsigned. Reads past the third byte give 0 without an error and do not
// lengthen the file.
TEST_F(FileServiceTest, ReadRecordGivesTheBytesThenZeros) {
  put("THREE.SPR", std::string("\x07\xff\x1a", 3));
  openFile("three.spr", 1, FileMode::random, 1, true);
  EXPECT_FALSE(endOfFile(1));
  const std::vector<int> expected = {7, 255, 26, 0, 0, 0};
  for (int byte : expected) EXPECT_EQ(readRecord(1), byte);
  closeFile(1);
  EXPECT_TRUE(raisedCodes.empty());
  EXPECT_EQ(contents("THREE.SPR"), std::string("\x07\xff\x1a", 3));
}

// The read from the new, empty file gives 0 and leaves it empty.
TEST_F(FileServiceTest, RandomModeCreatesAMissingFileEvenReadOnly) {
  openFile("ghost.spr", 1, FileMode::random, 1, true);
  EXPECT_EQ(readRecord(1), 0);
  closeFile(1);
  EXPECT_EQ(entries(), (std::set<std::string>{"GHOST.SPR"}));
  EXPECT_EQ(contents("GHOST.SPR"), "");
  EXPECT_TRUE(raisedCodes.empty());
}

TEST_F(FileServiceTest, WritesGoIntoTheFileByteForByte) {
  // The counter is an int because a char could not reach 256 to end the loop.
  const std::string everyByte = [] {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
  }();
  const std::string longLine(1000, 'x');
  openFile("bytes", 1, FileMode::output);
  writeText(1, "\x1a", false);
  writeText(1, everyByte, false);
  writeText(1, longLine, true);
  writeNumber(1, 255, false);
  writeNumber(1, -1, true);
  writeNumber(1, 0, true);
  writeNumber(1, INT32_MIN, true);
  writeText(1, "", true);
  closeFile(1);
  // A number is followed by a blank, and one that is not negative also has a blank in front: 255
  // gives " 255 " and -1 gives "-1 ". The last argument of a write decides whether CR LF follows,
  // so 255 and -1 share a line. The 1000 characters are not wrapped, and bytes 0, 10, 13 and 26
  // pass through untranslated.
  EXPECT_EQ(contents("BYTES"), "\x1a" + everyByte + longLine + "\r\n" + " 255 " + "-1 \r\n" +
                                   " 0 \r\n" + "-2147483648 \r\n" + "\r\n");
  EXPECT_TRUE(raisedCodes.empty());
}

// Closing adds neither a line end nor a further end mark.
TEST_F(FileServiceTest, AByte26AloneIsExactlyThatByte) {
  openFile("eof.spr", 1, FileMode::output);
  writeText(1, "\x1a", false);
  closeFile(1);
  EXPECT_EQ(contents("EOF.SPR"), "\x1a");
}

TEST_F(FileServiceTest, OutputReplacesAnExistingFileEvenWithNothingWritten) {
  put("OLD.BAS", "old content\r\n");
  openFile("old.bas", 1, FileMode::output);
  closeFile(1);
  EXPECT_EQ(contents("OLD.BAS"), "");
}

}  // namespace
