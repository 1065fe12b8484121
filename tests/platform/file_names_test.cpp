// Tests of the file services: DOS names and how they are found on disk.
#include <gtest/gtest.h>

#include "file_service_fixture.h"

namespace {

// --- Names ---------------------------------------------------------------------

struct NameCase {
  std::string typed;
  std::string normalised;  // when code is 0
  int code;
};

TEST(FileNames, NormaliseByThe83Rules) {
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
    std::string normalised = "unchanged";
    const int code = normaliseFileName(c.typed, normalised);
    EXPECT_EQ(code, c.code);
    if (c.code == 0) {
      EXPECT_EQ(normalised, c.normalised);
    }
  }
  std::string longName;
  ASSERT_EQ(normaliseFileName(std::string(255, 'a'), longName), 0);
  EXPECT_EQ(longName, "AAAAAAAA.AAA");
}

// Names on disk are UTF-8: each character from 128 on as its Unicode character,
// and back again, for every one of them.
TEST(FileNames, EveryCharacterIsStoredAsItsUnicodeCharacter) {
  EXPECT_EQ(utf8FromCp437("A\x82" "B.SPR"), "A\xc3\xa9" "B.SPR");  // e acute
  EXPECT_EQ(utf8FromCp437("\xb0"), "\xe2\x96\x91");                // light shade
  EXPECT_EQ(utf8FromCp437("\xff"), "\xc2\xa0");                    // no-break space
  for (int c = 32; c < 256; ++c) {
    if (c == 127) continue;
    const std::string character(1, static_cast<char>(c));
    EXPECT_EQ(cp437FromName(utf8FromCp437(character)), character) << c;
  }
  // Not UTF-8, or a character code page 437 lacks: the bytes as they are.
  EXPECT_EQ(cp437FromName("OLD\x82"), "OLD\x82");
  EXPECT_EQ(cp437FromName("\xe2\x82\xac"), "\xe2\x82\xac");  // euro sign
  EXPECT_EQ(cp437FromName("\xc0\x81"), "\xc0\x81");            // overlong
}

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
    EXPECT_EQ(onDisk, c.normalised);
  }
}

TEST_F(FileServiceTest, ExistingFilesAreFoundWithoutRegardToCase) {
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
  openFile("SPRITES\\FROG.SPR", 1, FileMode::random, 1, true);
  EXPECT_EQ(readRecord(1), 2);
  closeFile(1);
  save("sprites/new.bas", {"x"});
  EXPECT_EQ(contents("Sprites/NEW.BAS"), "x\r\n");
  save("sprites\\..\\up", {"y"});
  EXPECT_EQ(contents("UP"), "y\r\n");
  EXPECT_TRUE(raisedCodes.empty());
  openFile("nowhere\\frog.spr", 1, FileMode::output);
  EXPECT_EQ(raisedCodes, std::vector<int>{76});
  EXPECT_FALSE(fileIsOpen(1));
}

}  // namespace
