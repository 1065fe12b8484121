// Tests of the file services: number input, DOS names, the four modes, deleting, faults and the safe save.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/code_page/code_page.h"
#include "platform/errors/errors.h"
#include "platform/files/files.h"
#include "support/counted_fault.h"
#include "support/line_ends.h"
#include "support/recorded_errors.h"
#include "support/scratch_folder.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

// --- A fresh directory per test -------------------------------------------------

class FileServiceTest : public ::testing::Test {
 protected:
  // Runs before the body of each test here. The file services, the error handler and the recorded
  // codes are shared by the whole program, so they are put into a known state: the scratch folder
  // as file root, no fault hook, nothing recorded. The recording is cleared before recordAndReply
  // is installed, so a test's raisedCodes start with its own errors.
  void SetUp() override {
    setFileRoot(dir.string());
    setFileFaultHook({});
    resetErrorRecording();
    setErrorHandler(recordAndReply);
    setCurrentLine(0);
  }
  // Several tests end with files still open, or with a hook or handler that belongs to them.
  // Abandoning the files first gives the file numbers back while the scratch folder object still
  // exists, since members are destroyed after TearDown; then the root goes back to the working
  // directory.
  void TearDown() override {
    abandonOpenFiles();
    setFileFaultHook({});
    setErrorHandler(nullptr);
    setFileRoot(".");
  }

  void put(const std::string& name, const std::string& bytes) { folder.write(name, bytes); }
  // A missing file and an empty one both give "" here, so a check against "" does not tell them
  // apart; entries() does.
  std::string contents(const std::string& name) { return folder.read(name).value_or(""); }
  // Gives the names exactly as they are spelt on disk, without descending into folders.
  // Directories and the temporary file of an unfinished save are listed too, which several tests
  // rely on.
  std::set<std::string> entries(const fs::path& where) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(where)) names.insert(entry.path().filename().string());
    return names;
  }
  std::set<std::string> entries() { return entries(dir); }

  // Writes `lines` as a complete output file under file number 1.
  void save(const std::string& name, const std::vector<std::string>& lines) {
    // When a write or the close throws BackToEditMode, the rest of this function is skipped and
    // number 1 stays open; the caller then has to call abandonOpenFiles(). Each line is one
    // writeText call, so a fault counted on the k-th write strikes line k.
    openFile(name, 1, FileMode::output);
    for (const std::string& line : lines) writeText(1, line, true);
    closeFile(1);
  }

  // Has to be declared before dir: members are initialised in the order of their declaration, and
  // dir takes its value from folder.path().
  ScratchFolder folder{"files"};
  const fs::path dir = folder.path();
};

// --- inputNumber ---------------------------------------------------------------

// One call on file 1: a number of `bits` bits, or the end-of-file test.
struct Read {
  enum { number, endTest } kind;
  // 16 or 32 for a number, which sets the range the value must fit; 0 for the end-of-file test,
  // which does not use it.
  int bits;
  std::int32_t expected;  // the number, or 1 / 0 for the end-of-file test
  int code;               // the error the call raises, 0 for none
};
Read n16(std::int32_t value) { return {Read::number, 16, value, 0}; }
Read n32(std::int32_t value) { return {Read::number, 32, value, 0}; }
// The expected value is 0 because a call that raises still returns once the handler lets it go on,
// and it then gives 0.
Read fails16(int code) { return {Read::number, 16, 0, code}; }
Read fails32(int code) { return {Read::number, 32, 0, code}; }
Read atEnd(bool end) { return {Read::endTest, 0, end ? 1 : 0, 0}; }

// The bytes are a std::string, not a C string, so that a case can hold a byte 0 by giving its
// length.
struct InputCase {
  const char* what;
  std::string bytes;
  std::vector<Read> reads;
};

// One string of bytes is read call by call, and each call is checked for both its value and its
// error. As the file position carries over from call to call, a case also shows where the previous
// item ended: in "1E400 1E-400" the first item overflows with 6 and the second still reads as 0,
// so a refused item is consumed whole.
TEST_F(FileServiceTest, InputNumberFollowsTheItemRules) {
  // Worked examples: in "  4 , 63 ,\r\n" the second comma opens an empty item, so the file is not
  // yet at its end and a third read gives 0. Blanks alone are not the end either, yet reading them
  // raises 62, as no item follows. Rounding comes before the range check: 32767.5 becomes 32768
  // and overflows 16 bits, while -32768.5 goes to the even -32768 and fits. Literals are split
  // after \0 and \x1a because the digits that follow would otherwise join the escape.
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
  // Writes the bytes afresh and reads them from the start, so it can run twice for one case. The
  // file is stored in upper case and opened in lower case.
  auto check = [this](const InputCase& c, const std::string& bytes) {
    put("NUMBERS", bytes);
    openFile("numbers", 1, FileMode::input);
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      SCOPED_TRACE("call " + std::to_string(i + 1));
      const Read& read = c.reads[i];
      // Cleared before each call, so that an error is charged to the call that raised it and not
      // to a later one.
      raisedCodes.clear();
      if (read.kind == Read::endTest) {
        // The test must answer without raising and without consuming anything: the reads after it
        // still expect the next item.
        EXPECT_EQ(endOfFile(1), read.expected == 1);
        EXPECT_TRUE(raisedCodes.empty());
        continue;
      }
      EXPECT_EQ(inputNumber(1, read.bits), read.expected);
      if (read.code == 0) {
        EXPECT_TRUE(raisedCodes.empty());
      } else {
        EXPECT_EQ(raisedCodes, std::vector<int>{read.code});
      }
    }
    // Frees number 1 for the next round; without it the next openFile would raise 55.
    closeFile(1);
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.what);
    check(c, c.bytes);
    // Lines ended by line feeds alone read as the same lines with CR LF.
    const std::string lineFeeds = withLineFeedsAlone(c.bytes);
    // Bytes without a CR LF come back unchanged, and a second run would only repeat the first.
    if (lineFeeds == c.bytes) continue;
    SCOPED_TRACE("with line feeds alone");
    check(c, lineFeeds);
  }
}

// --- Names ---------------------------------------------------------------------

struct NameCase {
  std::string typed;
  std::string normalised;  // when code is 0
  // 0 when the name is accepted, otherwise the error code that the function returns; nothing is
  // raised for it.
  int code;
};

TEST(FileNames, NormaliseByThe83Rules) {
  // Without a dot, the characters after the eighth become the extension, of which three are kept:
  // "frogpicture" gives FROGPICT.URE. With a dot both sides are cut on their own:
  // "longfilename.txt" gives LONGFILE.TXT. A backslash becomes a slash, and "." and ".." pass as
  // directories, but an empty part or a second dot in a name gives 64. Wildcards are accepted at
  // this stage; it is openFile that refuses them.
  const std::vector<NameCase> cases = {
      {"palette", "PALETTE", 0},
      {"PALETTE", "PALETTE", 0},
      {"Frog.Spr", "FROG.SPR", 0},
      {"abcdefghi", "ABCDEFGH.I", 0},
      {"frogpicture", "FROGPICT.URE", 0},
      {"spritesheets", "SPRITESH.EET", 0},
      {"FROG.PICTURE", "FROG.PIC", 0},
      {"longfilename.txt", "LONGFILE.TXT", 0},
      {"FROG.", "FROG", 0},
      {".SPR", ".SPR", 0},
      {"A.B.C", "", 64},
      {"FROG..", "", 64},
      {"*.spr", "*.SPR", 0},
      {"fr?g", "FR?G", 0},
      {"", "", 52},
      {"C:X", "", 68},
      {"c:\\frog", "", 68},
      {"sub/frog.spr", "SUB/FROG.SPR", 0},
      {"sub\\frog.spr", "SUB/FROG.SPR", 0},
      {"a\\b/c", "A/B/C", 0},
      {"..\\frog", "../FROG", 0},
      {"./frog", "./FROG", 0},
      {"sub\\..\\x.y.z", "", 64},
      {"a//b", "", 64},
      {"sub/", "", 64},
      {"caf\xe9", "CAF\xe9", 0},
      {"\xe9t\xe9.bas", "\xe9T\xe9.BAS", 0},
      // Accented letters whose capital the code page has take it, as ASCII letters
      // do (e acute to E acute, and c cedilla, u, a and o umlaut, a ring, ae, n
      // tilde); the others (a and e grave, sharp s) have none and stay.
      {"\x82t\x82", "\x90T\x90", 0},
      {"\x87\x81\x84\x86.\x91\x94\xa4", "\x80\x9a\x8e\x8f.\x92\x99\xa5", 0},
      {"\x85\x8a\xe1", "\x85\x8a\xe1", 0},
      {"A\x01", "", 64},
      {"A\x1f" "B", "", 64},
      {"A\tB", "", 64},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE("name \"" + c.typed + "\"");
    // Starts with a text that no case expects, so an accepted name that was never stored fails the
    // comparison.
    std::string normalised = "unchanged";
    const int code = normaliseFileName(c.typed, normalised);
    EXPECT_EQ(code, c.code);
    if (c.code == 0) {
      EXPECT_EQ(normalised, c.normalised);
    }
  }
  std::string longName;
  // Length alone is no error: of 255 letters eight go to the name, three to the extension, and the
  // other 244 are dropped.
  ASSERT_EQ(normaliseFileName(std::string(255, 'a'), longName), 0);
  EXPECT_EQ(longName, "AAAAAAAA.AAA");
}

// Names on disk are UTF-8: each character from 128 on as its Unicode character,
// and back again, for every one of them.
TEST(FileNames, EveryCharacterIsStoredAsItsUnicodeCharacter) {
  EXPECT_EQ(utf8FromCp437("A\x82" "B.SPR"), "A\xc3\xa9" "B.SPR");  // e acute
  EXPECT_EQ(utf8FromCp437("\xb0"), "\xe2\x96\x91");                // light shade
  EXPECT_EQ(utf8FromCp437("\xff"), "\xc2\xa0");                    // no-break space
  // Starts at 32 because lower codes are refused in names, as "A\x01" and "A\x1f" above show. The
  // round trip would fail if two characters shared one Unicode character, since the way back could
  // give just one of them.
  for (int c = 32; c < 256; ++c) {
    if (c == 127) continue;
    const std::string character(1, static_cast<char>(c));
    EXPECT_EQ(cp437FromName(utf8FromCp437(character)), character) << c;
  }
  // Not UTF-8, or a character code page 437 lacks: the bytes as they are.
  EXPECT_EQ(cp437FromName("OLD\x82"), "OLD\x82");
  // Valid UTF-8, but with no character to map to, so the three bytes come back one by one as they
  // were.
  EXPECT_EQ(cp437FromName("\xe2\x82\xac"), "\xe2\x82\xac");  // euro sign
  // A lax decoder would read these two bytes as character 1. The shortest form of that is a single
  // byte, so strict UTF-8 refuses the pair and the bytes are kept.
  EXPECT_EQ(cp437FromName("\xc0\x81"), "\xc0\x81");            // overlong
}

// Each character is tried inside a plain name and at the end of an extension behind a directory.
// The colon gives 64 in both places because it is not the second character; "C:X", where it
// follows a single letter, gives 68 for the drive instead.
TEST(FileNames, EachForbiddenCharacterIsABadName) {
  for (const char c : std::string("\"+,:;<=>[]|")) {
    SCOPED_TRACE(std::string("character ") + c);
    std::string normalised;
    EXPECT_EQ(normaliseFileName(std::string("AB") + c + "C", normalised), 64);
    EXPECT_EQ(normaliseFileName(std::string("SUB\\F.S") + c, normalised), 64);
  }
}

// A file a host adds (an upload to the web page) is named as a typed name would be,
// one file in the file root: é.spr is kept as É.SPR, the name a typed é finds.
TEST(FileNames, AnAddedFileIsNamedByTheRulesOfATypedName) {
  // Stricter than a typed name in two ways: a directory part and a wildcard both give 64, because
  // the result must name one file directly in the root. "sub/a.spr" and "*.spr" pass
  // normaliseFileName but not this.
  const std::vector<NameCase> cases = {
      {"frog.spr", "FROG.SPR", 0},
      {"\x82.spr", "\xc3\x89.SPR", 0},  // e acute: E acute, in UTF-8 on disk
      {"spritesheet.png", "SPRITESH.PNG", 0},
      {"abcdefghijk", "ABCDEFGH.IJK", 0},
      {".", "", 64},
      {"..", "", 64},
      {"sub/a.spr", "", 64},
      {"sub\\a.spr", "", 64},
      {"*.spr", "", 64},
      {"a?.spr", "", 64},
      {"a+b.spr", "", 64},
      {"a.b.c", "", 64},
      {"c:frog.spr", "", 68},
      {"", "", 52},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string onDisk;
    EXPECT_EQ(addedFileName(c.typed, onDisk), c.code);
    // Compared for refused names too: those cases expect an empty string, so the output must stay
    // untouched on an error.
    EXPECT_EQ(onDisk, c.normalised);
  }
}

TEST_F(FileServiceTest, ExistingFilesAreFoundWithoutRegardToCase) {
  // Stored in mixed case, so neither the typed name nor its normalised form is spelt as the file
  // on disk; finding it takes a comparison that ignores case.
  put("Palette", "4,63\r\n");
  openFile("PALETTE", 1, FileMode::input);
  EXPECT_EQ(inputNumber(1, 16), 4);
  EXPECT_EQ(inputNumber(1, 32), 63);
  closeFile(1);
  // Rewriting it keeps its name on disk, and no second file appears.
  save("palette", {"1,2"});
  EXPECT_EQ(entries(), (std::set<std::string>{"Palette"}));
  EXPECT_EQ(contents("Palette"), "1,2\r\n");
  // A new file gets its normalised name.
  save("frogpicture", {});
  save("sub.spr", {});
  EXPECT_EQ(entries(), (std::set<std::string>{"Palette", "FROGPICT.URE", "SUB.SPR"}));
  EXPECT_TRUE(raisedCodes.empty());
}

TEST_F(FileServiceTest, DirectoryPartsAreMatchedWithoutRegardToCase) {
  put("Sprites/frog.spr", "\x02\x02");
  // The last argument opens the file for reading alone, and a record length of 1 makes each
  // readRecord give one byte.
  openFile("SPRITES\\FROG.SPR", 1, FileMode::random, 1, true);
  EXPECT_EQ(readRecord(1), 2);
  closeFile(1);
  // The existing directory keeps its spelling on disk, while the new file inside it gets the
  // normalised upper-case name: Sprites/NEW.BAS.
  save("sprites/new.bas", {"x"});
  EXPECT_EQ(contents("Sprites/NEW.BAS"), "x\r\n");
  // Goes into Sprites and out again, so the file lands in the root as UP.
  save("sprites\\..\\up", {"y"});
  EXPECT_EQ(contents("UP"), "y\r\n");
  EXPECT_TRUE(raisedCodes.empty());
  // Opening for output creates a file but not a directory: a missing one raises 76 and leaves the
  // number closed.
  openFile("nowhere\\frog.spr", 1, FileMode::output);
  EXPECT_EQ(raisedCodes, std::vector<int>{76});
  EXPECT_FALSE(fileIsOpen(1));
}

// --- Modes, records, bytes -----------------------------------------------------

TEST_F(FileServiceTest, AppendCreatesAMissingFileEmptyAndDeleteRemovesIt) {
  // Opening and closing is enough to create the file, with no write needed. The directory listing
  // proves that it exists, as contents() gives "" for a missing file as well.
  openFile("PALETTE", 1, FileMode::append);
  closeFile(1);
  EXPECT_EQ(entries(), (std::set<std::string>{"PALETTE"}));
  EXPECT_EQ(contents("PALETTE"), "");
  deleteFile("palette");
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(raisedCodes.empty());
}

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

TEST_F(FileServiceTest, ReadRecordGivesTheBytesThenZeros) {
  // The third byte is 26, which ends the file for inputNumber. In random mode it is plain data,
  // and the zeros begin only after it.
  put("THREE.SPR", std::string("\x07\xff\x1a", 3));
  openFile("three.spr", 1, FileMode::random, 1, true);
  EXPECT_FALSE(endOfFile(1));
  const std::vector<int> expected = {7, 255, 26, 0, 0, 0};
  for (int byte : expected) EXPECT_EQ(readRecord(1), byte);
  closeFile(1);
  EXPECT_TRUE(raisedCodes.empty());
  // Three reads went past the end; they must neither raise nor lengthen the file.
  EXPECT_EQ(contents("THREE.SPR"), std::string("\x07\xff\x1a", 3));
}

TEST_F(FileServiceTest, RandomModeCreatesAMissingFileEvenReadOnly) {
  // Opening for input would raise 53 here. Random mode creates the file instead, even though the
  // last argument asks for reading alone, and the first record then reads as 0.
  openFile("ghost.spr", 1, FileMode::random, 1, true);
  EXPECT_EQ(readRecord(1), 0);
  closeFile(1);
  EXPECT_EQ(entries(), (std::set<std::string>{"GHOST.SPR"}));
  EXPECT_EQ(contents("GHOST.SPR"), "");
  EXPECT_TRUE(raisedCodes.empty());
}

TEST_F(FileServiceTest, WritesGoIntoTheFileByteForByte) {
  // Holds byte 0, CR, LF and byte 26, the ones that a text mode or a C string function would
  // change or stop at.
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
  // A number takes a leading blank or a minus sign, then its digits, then a blank: 255 gives " 255
  // " and -1 gives "-1 ". The last argument says whether CR LF follows, as it does for writeText.
  writeNumber(1, 255, false);
  writeNumber(1, -1, true);
  writeNumber(1, 0, true);
  writeNumber(1, INT32_MIN, true);
  writeText(1, "", true);
  closeFile(1);
  EXPECT_EQ(contents("BYTES"), "\x1a" + everyByte + longLine + "\r\n" + " 255 " + "-1 \r\n" +
                                   " 0 \r\n" + "-2147483648 \r\n" + "\r\n");
  EXPECT_TRUE(raisedCodes.empty());
}

TEST_F(FileServiceTest, AByte26AloneIsExactlyThatByte) {
  openFile("eof.spr", 1, FileMode::output);
  writeText(1, "\x1a", false);
  closeFile(1);
  EXPECT_EQ(contents("EOF.SPR"), "\x1a");
}

TEST_F(FileServiceTest, OutputReplacesAnExistingFileEvenWithNothingWritten) {
  put("OLD.BAS", "old content\r\n");
  openFile("old.bas", 1, FileMode::output);
  // Nothing was written, yet the close still puts the new, empty file in place of the old one.
  closeFile(1);
  EXPECT_EQ(contents("OLD.BAS"), "");
}

// --- Errors of the file services --------------------------------------------------

TEST_F(FileServiceTest, NumbersNamesAndModesRaiseTheirCodes) {
  put("DATA", "1,2\r\n");
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing: they work on the
    // program-wide file services and name their file and number themselves.
    void (*run)();
    int code;
  };
  // A case of two calls needs the first to succeed, since exactly one code is expected. The codes
  // also tell apart a number that is not open (52) from one open in the wrong mode (54), and a
  // missing file (53) from a missing directory (76). "*.bas" is refused with 64 by an open, while
  // a delete takes wildcards and raises 53 when nothing matches.
  const std::vector<Case> cases = {
      {"open an open number", [] { openFile("data", 1, FileMode::input); openFile("data", 1, FileMode::input); }, 55},
      {"empty name", [] { openFile("", 1, FileMode::input); }, 52},
      {"number 0", [] { openFile("data", 0, FileMode::input); }, 52},
      {"write to a number not open", [] { writeText(2, "x", true); }, 52},
      {"end test of a number not open", [] { endOfFile(2); }, 52},
      {"number input from a number not open", [] { inputNumber(2, 16); }, 52},
      {"record from a number not open", [] { readRecord(2); }, 52},
      {"input of a missing file", [] { openFile("missing", 1, FileMode::input); }, 53},
      {"delete without a match", [] { deleteFile("missing"); }, 53},
      {"delete of a wildcard without a match", [] { deleteFile("*.SPR"); }, 53},
      {"end test on output", [] { openFile("out", 1, FileMode::output); endOfFile(1); }, 54},
      {"end test on append", [] { openFile("out", 1, FileMode::append); endOfFile(1); }, 54},
      {"record from input", [] { openFile("data", 1, FileMode::input); readRecord(1); }, 54},
      {"number input from random", [] { openFile("data", 1, FileMode::random, 1, true); inputNumber(1, 16); }, 54},
      {"write to input", [] { openFile("data", 1, FileMode::input); writeText(1, "x", false); }, 54},
      {"wildcard in an open", [] { openFile("*.bas", 1, FileMode::output); }, 64},
      {"bad name in an open", [] { openFile("a+b", 1, FileMode::output); }, 64},
      {"drive letter in an open", [] { openFile("A:FROG", 1, FileMode::input); }, 68},
      {"missing directory", [] { openFile("none\\data", 1, FileMode::input); }, 76},
      {"a file used as a directory", [] { openFile("data\\x", 1, FileMode::input); }, 76},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    raisedCodes.clear();
    c.run();
    EXPECT_EQ(raisedCodes, std::vector<int>{c.code});
    // Most cases leave number 1 open, and the next case needs it free. Abandoning also drops the
    // unfinished output file "out".
    abandonOpenFiles();
  }
  EXPECT_EQ(contents("DATA"), "1,2\r\n");
}

TEST_F(FileServiceTest, OpeningOneFileTooManyRaises67) {
  int number = 1;
  // Stops after the first error, so the number of open files is found by trying and not assumed.
  for (; number <= 255 && raisedCodes.empty(); ++number) {
    openFile("f" + std::to_string(number), number, FileMode::append);
  }
  EXPECT_EQ(raisedCodes, std::vector<int>{67});
  // The loop raises number once more after the refused open, before it tests the condition: the
  // open of 17 fails, number becomes 18, and 18 - 1 is the refused one.
  const int refused = number - 1;
  EXPECT_EQ(refused, 17) << "16 files may be open at once";
  EXPECT_FALSE(fileIsOpen(refused));
  // Closing a different number makes room, so the limit counts open files and is not tied to
  // particular numbers.
  closeFile(1);
  raisedCodes.clear();
  openFile("again", refused, FileMode::append);
  EXPECT_TRUE(raisedCodes.empty());
  EXPECT_TRUE(fileIsOpen(refused));
}

TEST_F(FileServiceTest, ClosingANumberThatIsNotOpenDoesNothing) {
  closeFile(1);
  closeFile(7);
  EXPECT_TRUE(raisedCodes.empty());
}

TEST_F(FileServiceTest, ARetriedOpenOfAnOpenNumberMeets55) {
  put("DATA", "1");
  openFile("data", 1, FileMode::input);
  openFile("data", 1, FileMode::input);
  EXPECT_EQ(raisedCodes, std::vector<int>{55});
  // The refused second open must not have closed or rewound the first one, whose single item can
  // still be read.
  EXPECT_EQ(inputNumber(1, 16), 1);  // the first open stands
}

TEST_F(FileServiceTest, DirectoriesAndReadOnlyFilesRefuseAccess) {
  // A directory found under the wanted name is refused with 75 at the open in these three modes,
  // so an output save does not get as far as its close before it fails.
  fs::create_directory(dir / "SUB");
  openFile("sub", 1, FileMode::input);
  openFile("sub", 1, FileMode::output);
  openFile("sub", 1, FileMode::append);
  EXPECT_EQ(raisedCodes, (std::vector<int>{75, 75, 75}));
  EXPECT_FALSE(fileIsOpen(1));
  raisedCodes.clear();
  deleteFile("sub");
  EXPECT_EQ(raisedCodes, std::vector<int>{75});
  EXPECT_TRUE(fs::is_directory(dir / "SUB"));

  // A file without write bits is read-only for everyone, root included.
  put("LOCKED", "keep");
  // Root may write to such a file as far as the system is concerned, so the refusals expected
  // below must hold even when the system itself would let the write through.
  fs::permissions(dir / "LOCKED", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  raisedCodes.clear();
  openFile("locked", 1, FileMode::output);
  openFile("locked", 1, FileMode::append);
  // Without the read-only argument random mode asks for write access too and is refused; with it,
  // the open further down succeeds.
  openFile("locked", 1, FileMode::random);
  deleteFile("locked");
  EXPECT_EQ(raisedCodes, (std::vector<int>{75, 75, 75, 75}));
  EXPECT_EQ(contents("LOCKED"), "keep");
  openFile("locked", 1, FileMode::random, 1, true);  // reading it is fine
  EXPECT_EQ(readRecord(1), 'k');
  closeFile(1);

  // A directory that refuses new files, to a user it binds: permission denied.
  fs::permissions(dir / "SUB", fs::perms::owner_read | fs::perms::owner_exec);
  handToUnprivilegedUser(dir);
  // Root is not bound by directory permissions, so this part runs as a user who is. The callback
  // reports by returning text that says what went wrong.
  EXPECT_TRUE(asUnprivilegedUser([] {
    raisedCodes.clear();
    openFile("sub\\new", 1, FileMode::output);
    openFile("sub\\new", 1, FileMode::append);
    return raisedCodes == std::vector<int>{70, 70} ? std::string() : "not refused with 70 twice";
  }));
}

// A directory that may be searched and written but not listed shows none of its
// names: one is found only as the program spells it on disk, in upper case, and
// then by every operation but opening for input (which, like a wildcard, needs the
// listing); a directory inside it is not found at all.
TEST_F(FileServiceTest, AnUnlistableDirectoryFindsNamesOnlyAsSpeltOnDisk) {
  // The two files differ in spelling on purpose: A.SPR is stored as the program would name it,
  // b.spr is not. Without a listing there is nothing to compare names against, so the first can be
  // reached by trying its normalised name and the second cannot.
  put("SUB/A.SPR", "ab");
  put("SUB/b.spr", "cd");
  fs::create_directory(dir / "SUB" / "INNER");
  handToUnprivilegedUser(dir);
  fs::permissions(dir / "SUB", fs::perms::owner_write | fs::perms::owner_exec);
  EXPECT_TRUE(asUnprivilegedUser([] {
    // Collects a note for each check that fails, so that one run reports them together instead of
    // stopping at the first.
    std::string wrong;
    auto expect = [&wrong](bool ok, const std::string& what) {
      if (!ok) wrong += what + "; ";
    };
    // Compares the codes raised since the last call and then clears them, so a check covers just
    // the steps between two calls. Raised({}) states that those steps raised nothing.
    auto raised = [](std::vector<int> codes) {
      const bool same = raisedCodes == codes;
      raisedCodes.clear();
      return same;
    };
    expect(fileExists("sub\\a.spr"), "a.spr not there");
    expect(!fileExists("sub\\b.spr"), "b.spr, spelt in lower case, there");
    expect(!fileExists("sub\\inner\\x"), "a name inside INNER there");

    openFile("sub\\a.spr", 1, FileMode::input);
    expect(raised({53}), "input not refused with 53");
    openFile("sub\\a.spr", 1, FileMode::random, 1, true);
    expect(readRecord(1) == 'a', "random mode did not read the file");
    closeFile(1);
    openFile("sub\\a.spr", 1, FileMode::append);
    writeText(1, "e", false);
    closeFile(1);
    expect(raised({}), "random or append raised");
    openFile("sub\\inner\\x", 1, FileMode::output);
    expect(raised({76}), "INNER found");
    // Creating a file needs no listing: write and search permission are enough, and it is stored
    // as NEW.
    openFile("sub\\new", 1, FileMode::output);
    writeText(1, "n", false);
    closeFile(1);
    expect(fileExists("sub\\new") && raised({}), "a new file not saved");

    deleteFile("sub\\*.spr");
    deleteFile("sub\\b.spr");
    expect(raised({53, 53}), "a wildcard or b.spr not refused with 53");
    openFile("sub\\a.spr", 1, FileMode::output);
    writeText(1, "saved", false);
    closeFile(1);
    expect(raised({}), "saving over a.spr raised");
    deleteFile("sub\\a.spr");
    expect(raised({}) && !fileExists("sub\\a.spr"), "a.spr not deleted");
    return wrong;
  }));
  // The read permission has to come back before entries() can list the directory.
  fs::permissions(dir / "SUB", fs::perms::owner_all);
  EXPECT_EQ(entries(dir / "SUB"), (std::set<std::string>{"INNER", "NEW", "b.spr"}));
  EXPECT_EQ(contents("SUB/NEW"), "n");
  EXPECT_EQ(contents("SUB/b.spr"), "cd");
}

TEST_F(FileServiceTest, DeleteMatchesWildcardsAsDosDoes) {
  // The set covers a name with and without an extension, one and two letters, a full eight-letter
  // name and both cases, so that each pattern below leaves something behind that it must not
  // match.
  for (const char* name : {"A.SPR", "b.spr", "C.BAS", "D", "DD", "ABCDEFGH.TXT"}) put(name, "x");
  fs::create_directory(dir / "E.SPR");
  put("long name.spr", "x");  // not an 8.3 name: never matched
  deleteFile("*.spr");
  EXPECT_EQ(entries(), (std::set<std::string>{"C.BAS", "D", "DD", "ABCDEFGH.TXT", "E.SPR", "long name.spr"}));
  // One question mark stands for one character and the pattern has no extension, so D goes while
  // DD and C.BAS stay.
  deleteFile("?");
  EXPECT_EQ(entries(), (std::set<std::string>{"C.BAS", "DD", "ABCDEFGH.TXT", "E.SPR", "long name.spr"}));
  deleteFile("*");  // files without an extension
  EXPECT_EQ(entries(), (std::set<std::string>{"C.BAS", "ABCDEFGH.TXT", "E.SPR", "long name.spr"}));
  deleteFile("abc*.t?t");
  EXPECT_EQ(entries(), (std::set<std::string>{"C.BAS", "E.SPR", "long name.spr"}));
  deleteFile("*.*");
  EXPECT_EQ(entries(), (std::set<std::string>{"E.SPR", "long name.spr"}));
  // E.SPR fits "*.spr" and "*.*", but a wildcard passes over a directory without an error; naming
  // a directory outright raises 75.
  EXPECT_TRUE(raisedCodes.empty());
  put("E.SPR/IN.SPR", "x");
  deleteFile("e.spr\\*.SPR");
  EXPECT_TRUE(entries(dir / "E.SPR").empty());
}

// Two host names that differ in case only are one DOS name: deleting it removes the
// one file that opening it finds, and the other keeps its bytes.
TEST_F(FileServiceTest, DeleteRemovesOnlyTheFileThatOpenFinds) {
  put("PALETTE", "");
  put("palette", "4,63\r\n");
  // Both files fit the name without regard to case. The one spelt exactly as the normalised name
  // wins, which is the empty PALETTE.
  openFile("palette", 1, FileMode::input);
  EXPECT_TRUE(endOfFile(1));  // the empty one: spelt as the normalised name
  closeFile(1);
  deleteFile("palette");
  EXPECT_EQ(entries(), (std::set<std::string>{"palette"}));
  EXPECT_EQ(contents("palette"), "4,63\r\n");

  put("Frog.spr", "a");
  put("frog.SPR", "b");
  openFile("FROG.SPR", 1, FileMode::random, 1, true);
  // Neither spelling is the preferred one, so the test does not assume which file is found. It
  // notes the byte of the opened one and later expects the other to survive.
  const std::uint8_t opened = readRecord(1);
  closeFile(1);
  deleteFile("frog.spr");
  // Neither is spelt as the normalised name; the one left is the one not opened.
  const std::set<std::string> left = entries();
  // The two entries are "palette" from above and one of the two frog files; the next line can tell
  // which only if exactly one of them is left.
  ASSERT_EQ(left.size(), 2u);
  const std::string kept = left.count("Frog.spr") ? "Frog.spr" : "frog.SPR";
  EXPECT_EQ(contents(kept), opened == 'a' ? "b" : "a");
  EXPECT_TRUE(raisedCodes.empty());
}

TEST_F(FileServiceTest, ARefusedDeleteRaises75AndTheFileStays) {
  put("PALETTE", "");
  // A hook is asked about an operation and its path and returns the error code to fail with, or 0
  // to let the operation go ahead.
  setFileFaultHook([](FileOperation operation, std::string_view) {
    return operation == FileOperation::remove ? 75 : 0;
  });
  deleteFile("palette");
  EXPECT_EQ(raisedCodes, std::vector<int>{75});
  EXPECT_EQ(entries(), (std::set<std::string>{"PALETTE"}));
}

TEST_F(FileServiceTest, HookFaultsFailTheirOperationWithTheirCode) {
  put("DATA", "4,63");
  setFileFaultHook([](FileOperation operation, std::string_view path) {
    // The hook sees the name in its normalised spelling, so it compares with REFUSED although the
    // test typed "refused".
    if (operation == FileOperation::open && path.ends_with("REFUSED")) return 70;
    return 0;
  });
  openFile("refused", 1, FileMode::output);
  EXPECT_EQ(raisedCodes, std::vector<int>{70});
  EXPECT_FALSE(fileIsOpen(1));
  EXPECT_EQ(entries(), (std::set<std::string>{"DATA"}));

  // A read fails once and the retry reads the same byte.
  raisedCodes.clear();
  errorReplies.reply = Reply::retry;
  // The values are the operation, which of its calls fails first, and the code. A fourth, used in
  // the retried write test below, says how many calls in a row fail. Here the second read fails
  // once; a byte lost or read twice by the retry would change 4 or 63.
  CountedFault fault{FileOperation::read, 2, 57};
  setFileFaultHook(faultAt(fault));
  openFile("data", 1, FileMode::input);
  EXPECT_EQ(inputNumber(1, 16), 4);
  EXPECT_EQ(inputNumber(1, 32), 63);
  EXPECT_EQ(raisedCodes, std::vector<int>{57});
}

TEST_F(FileServiceTest, AReadGivenUpCountsAsTheEndOfTheFile) {
  put("DATA", "12");
  setFileFaultHook([](FileOperation operation, std::string_view) {
    return operation == FileOperation::read ? 57 : 0;
  });
  // The end-of-file test itself has to read ahead, so it meets the fault. The handler does not ask
  // for a retry, so the error is raised once and the answer is "at the end", although two bytes
  // are in the file. A loop that reads until the end therefore stops.
  openFile("data", 1, FileMode::input);
  EXPECT_TRUE(endOfFile(1));
  EXPECT_EQ(raisedCodes, std::vector<int>{57});
}

// --- The safe save ----------------------------------------------------------------

const std::vector<std::string> fiveLines = {"' line 1", "DATA 2 ", "", "DATA 131088 ", "' end"};
// The lines above as saved: CR LF after each of them, the empty third and the last included.
const std::string fiveLinesBytes = "' line 1\r\nDATA 2 \r\n\r\nDATA 131088 \r\n' end\r\n";

// The fault moves through all five writes, so the save is broken off with none to four lines
// already written. The file is put back and the recording reset in each round, before the reply is
// chosen.
TEST_F(FileServiceTest, AnAbandonedSaveLeavesTheEarlierFileAndNoTemporary) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE("write " + std::to_string(k) + " fails");
    put("FROG.BAS", "the earlier file\r\n");
    resetErrorRecording();
    errorReplies.reply = Reply::backToEditMode;
    CountedFault fault{FileOperation::write, k, 61};
    setFileFaultHook(faultAt(fault));
    EXPECT_THROW(save("frog.bas", fiveLines), BackToEditMode);
    EXPECT_EQ(raisedCodes, std::vector<int>{61});
    // The exception left save() before its close, so the unfinished output is still open.
    // Abandoning it must remove the temporary and leave FROG.BAS alone.
    abandonOpenFiles();
    EXPECT_FALSE(fileIsOpen(1));
    EXPECT_EQ(entries(), (std::set<std::string>{"FROG.BAS"}));
    EXPECT_EQ(contents("FROG.BAS"), "the earlier file\r\n");
  }
}

TEST_F(FileServiceTest, ASaveAbandonedAtItsCloseLeavesTheEarlierFile) {
  put("FROG.BAS", "the earlier file\r\n");
  errorReplies.reply = Reply::backToEditMode;
  // All five writes succeed and the close fails. This is the last moment at which the earlier file
  // could be lost, so it must not be touched before the close is certain to succeed.
  CountedFault fault{FileOperation::close, 1, 61};
  setFileFaultHook(faultAt(fault));
  EXPECT_THROW(save("frog.bas", fiveLines), BackToEditMode);
  abandonOpenFiles();
  EXPECT_EQ(entries(), (std::set<std::string>{"FROG.BAS"}));
  EXPECT_EQ(contents("FROG.BAS"), "the earlier file\r\n");
}

TEST_F(FileServiceTest, ARetriedWriteGivesTheBytesOfAnUndisturbedSave) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE("write " + std::to_string(k) + " fails twice");
    put("FROG.BAS", "the earlier file\r\n");
    resetErrorRecording();
    errorReplies.reply = Reply::retry;
    // The write fails twice and the third try succeeds, hence two codes of 61. Bytes left behind
    // by a failed try would show up as a repeated line.
    CountedFault fault{FileOperation::write, k, 61, 2};
    setFileFaultHook(faultAt(fault));
    save("frog.bas", fiveLines);
    EXPECT_EQ(raisedCodes, (std::vector<int>{61, 61}));
    EXPECT_EQ(entries(), (std::set<std::string>{"FROG.BAS"}));
    EXPECT_EQ(contents("FROG.BAS"), fiveLinesBytes);
  }
}

TEST_F(FileServiceTest, ARetriedCloseFinishesTheSave) {
  put("FROG.BAS", "the earlier file\r\n");
  errorReplies.reply = Reply::retry;
  CountedFault fault{FileOperation::close, 1, 57};
  setFileFaultHook(faultAt(fault));
  // The first close raises 57, and the retry has to find the temporary and the open file still
  // usable to finish the replacement.
  save("frog.bas", fiveLines);
  EXPECT_EQ(raisedCodes, std::vector<int>{57});
  EXPECT_FALSE(fileIsOpen(1));
  EXPECT_EQ(entries(), (std::set<std::string>{"FROG.BAS"}));
  EXPECT_EQ(contents("FROG.BAS"), fiveLinesBytes);
}

TEST_F(FileServiceTest, SavingTwiceGivesIdenticalFiles) {
  save("frog.bas", fiveLines);
  save("frog.bas", fiveLines);
  EXPECT_EQ(contents("FROG.BAS"), fiveLinesBytes);
  EXPECT_EQ(entries(), (std::set<std::string>{"FROG.BAS"}));
}

TEST_F(FileServiceTest, TheTemporaryIsInvisibleWhileTheSaveIsOpen) {
  put("OTHER", "x");
  openFile("frog.bas", 1, FileMode::output);
  writeText(1, "kept", true);
  // The new text is held in a separate file until the close, so FROG.BAS does not exist yet. The
  // test counts entries and does not depend on the temporary's name.
  EXPECT_EQ(entries().size(), 2u);  // OTHER and the temporary
  deleteFile("*.*");
  EXPECT_EQ(entries().size(), 1u);  // only the temporary is left
  raisedCodes.clear();
  deleteFile("*.*");
  // With just the temporary left, a wildcard finds nothing and raises 53. Deleting the temporary
  // here would lose the save that is still open.
  EXPECT_EQ(raisedCodes, std::vector<int>{53});
  closeFile(1);
  EXPECT_EQ(entries(), (std::set<std::string>{"FROG.BAS"}));
  EXPECT_EQ(contents("FROG.BAS"), "kept\r\n");
}

TEST_F(FileServiceTest, ClosingAllFilesDropsAnUnfinishedSaveAndKeepsAppends) {
  put("FROG.BAS", "the earlier file\r\n");
  openFile("frog.bas", 1, FileMode::output);
  writeText(1, "half a save", true);
  openFile("log", 2, FileMode::append);
  writeText(2, "appended", true);
  // Unlike closeFile, this does not complete an output file: a half-written save is dropped and
  // the earlier file stays. An append has no earlier version to protect and keeps what was
  // written.
  closeAllFiles();
  EXPECT_FALSE(fileIsOpen(1));
  EXPECT_FALSE(fileIsOpen(2));
  EXPECT_EQ(entries(), (std::set<std::string>{"FROG.BAS", "LOG"}));
  EXPECT_EQ(contents("FROG.BAS"), "the earlier file\r\n");
  EXPECT_EQ(contents("LOG"), "appended\r\n");
}

// Writes longer than the host's file size limit fail part-way, as on a full disk.
class FileSizeLimit {
 public:
  // Going past the limit sends SIGXFSZ, whose default action ends the process. It is ignored
  // before the limit is lowered, so that a write which is too long returns an error instead.
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    // Lowers the soft limit and leaves the hard one as it was, because an unprivileged process may
    // raise its soft limit again only up to the hard one.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is lifted before the earlier signal handling returns; in the other order a write in
  // between could end the process. Calling lift() a second time just sets the same values again.
  ~FileSizeLimit() {
    lift();
    std::signal(SIGXFSZ, previousHandler_);
  }
  void lift() { ::setrlimit(RLIMIT_FSIZE, &previous_); }
  // A copy would restore the limit and the signal handling a second time, at a moment its owner
  // did not choose.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST_F(FileServiceTest, AWriteThatFailsPartWayLeavesTheFileAsBeforeIt) {
  for (FileMode mode : {FileMode::output, FileMode::append}) {
    SCOPED_TRACE(mode == FileMode::output ? "output" : "append");
    abandonOpenFiles();
    // The second round appends, so the file left by the first must go. Removing a missing file is
    // no error.
    fs::remove(dir / "PART");
    resetErrorRecording();
    openFile("part", 1, mode);
    {
      // The limit holds for the whole process, so its scope encloses just the two writes. The
      // first takes 8 of the 12 bytes; the second needs 10 with its CR LF, so 4 land before it
      // fails and have to be cut off again.
      FileSizeLimit limit(12);
      writeText(1, "12345678", false);          // fits
      writeText(1, "abcdefgh", true);           // only 4 of its bytes would fit
    }
    EXPECT_EQ(raisedCodes, std::vector<int>{61});
    // Shows where the next write goes: straight after the 8 good bytes, giving 9 in all, with no
    // trace of "abcd".
    writeText(1, "!", false);
    closeFile(1);
    EXPECT_EQ(contents("PART"), "12345678!");
  }
}

// Lets the beforeRetry callback, which captures nothing, reach the limit that is in force. It is
// set just while that limit exists.
FileSizeLimit* activeLimit = nullptr;

TEST_F(FileServiceTest, AWriteRetriedAfterAPartialFailureWritesItOnce) {
  openFile("part", 1, FileMode::output);
  errorReplies.reply = Reply::retry;
  // Runs between the failure and the second try, so the retry finds the limit lifted and succeeds;
  // with the limit kept, it would fail again.
  errorReplies.beforeRetry = [] { activeLimit->lift(); };  // the user frees some space
  {
    FileSizeLimit limit(12);
    activeLimit = &limit;
    writeText(1, "12345678", false);
    writeText(1, "abcdefgh", true);
    // Cleared before the limit is destroyed at the end of the block, so the pointer does not
    // outlive it.
    activeLimit = nullptr;
  }
  closeFile(1);
  EXPECT_EQ(raisedCodes, std::vector<int>{61});
  // The second try starts again at byte 8. Had the 4 bytes of the first try stayed, the file would
  // read 12345678abcdabcdefgh.
  EXPECT_EQ(contents("PART"), "12345678abcdefgh\r\n");
}

// When the cut after a failed write fails too, the write's own error is reported,
// and the close still leaves only what was written.
TEST_F(FileServiceTest, AFailedCutAfterAFailedWriteReportsTheWritesError) {
  for (FileMode mode : {FileMode::output, FileMode::append}) {
    SCOPED_TRACE(mode == FileMode::output ? "output" : "append");
    abandonOpenFiles();
    fs::remove(dir / "PART");
    resetErrorRecording();
    setFileFaultHook([](FileOperation operation, std::string_view) {
      // Makes the cut back to 8 bytes fail with 57. That code must not appear in raisedCodes: the
      // caller asked for a write, and its error is 61.
      return operation == FileOperation::truncate ? 57 : 0;
    });
    openFile("part", 1, mode);
    {
      FileSizeLimit limit(12);
      writeText(1, "12345678", false);
      writeText(1, "abcdefgh", true);  // 4 bytes land, and stay until the close
    }
    EXPECT_EQ(raisedCodes, std::vector<int>{61});
    // Has to go to byte 8, over the stray "a", and not after the leftovers at byte 12. The "bcd"
    // behind it must be gone after the close, which runs with the hook still installed.
    writeText(1, "!", false);
    closeFile(1);
    setFileFaultHook({});
    EXPECT_EQ(contents("PART"), "12345678!");
  }
}

}  // namespace
