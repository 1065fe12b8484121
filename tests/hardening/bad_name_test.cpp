// Names that a user can type at the save prompt, run through the real save dialog:
// too long, with each forbidden character, a drive letter, through a missing
// directory, naming a directory or a read-only file, with non-ASCII characters.
// A name the file service refuses brings up the error panel with its code and
// creates nothing; one it takes is saved under its 8.3 form.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hardening_run.h"
#include "platform/files/files.h"
#include "sprite/editor_state.h"
#include "support/case_names.h"

namespace {

using caseNames::PrintTo;

struct RefusedName {
  const char* name;
  std::string typed;
  int code;
  const char* message;
};

std::vector<RefusedName> refusedNames() {
  std::vector<RefusedName> cases = {
      {"DriveLetter", "A:FROG", 68, "Device unavailable"},
      {"DriveLetterWithPath", "c:\\GAMES\\FROG", 68, "Device unavailable"},
      {"MissingDirectory", "NODIR/FROG", 76, "Path not found"},
      {"MissingDirectoryWithBackslash", "NODIR\\FROG", 76, "Path not found"},
      {"MissingDirectoryBelowOne", "SUB/NODIR/FROG", 76, "Path not found"},
      {"FileAsDirectory", "EARLIER/FROG", 76, "Path not found"},
      {"NamingADirectory", "sub", 75, "Path/File access error"},
      {"SecondPoint", "FROG.BAS.BAK", 64, "Bad file name"},
      {"Wildcard", "FR*G", 64, "Bad file name"},
      {"QuestionMark", "FRO?", 64, "Bad file name"},
  };
  const std::string forbidden = "\"+,:;<=>[]|";
  for (char c : forbidden) {
    cases.push_back({"Forbidden", std::string("FR") + c + "OG", 64, "Bad file name"});
  }
  return cases;
}

class RefusedSaveName : public HardeningRun, public ::testing::WithParamInterface<RefusedName> {};

TEST_P(RefusedSaveName, ShowsTheErrorPanelAndCreatesNothing) {
  const RefusedName& c = GetParam();
  std::filesystem::create_directory(directory_ / "SUB");
  writeFile("EARLIER", "kept\r\n");
  EXPECT_EQ(run(Script().save(keys::f5, c.typed).idle()), std::nullopt);
  EXPECT_TRUE(showsErrorPanel(c.code, c.message));
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"EARLIER", "SUB"}));
  EXPECT_TRUE(std::filesystem::is_empty(directory_ / "SUB"));
  EXPECT_EQ(readFile("EARLIER"), "kept\r\n");
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedSaveName, ::testing::ValuesIn(refusedNames()), [](const auto& param) {
  std::string name = param.param.name;
  if (name == "Forbidden") name += std::to_string(param.index);
  return name;
});

using SaveName = HardeningRun;

// 255 characters, the most the line input takes, without a point: the ninth
// character starts the extension, which is cut to 3.
TEST_F(SaveName, TwoHundredFiftyFiveCharactersSaveUnderTheir83Form) {
  std::string typed;
  for (int i = 0; i < 255; ++i) typed += static_cast<char>('a' + i % 26);
  EXPECT_EQ(run(Script().save(keys::f5, typed, 0, 0, 1, 1)), std::nullopt);
  EXPECT_EQ(host_.beeps, 0);
  EXPECT_EQ(fileNames(), std::vector<std::string>{"ABCDEFGH.IJK"});
}

// An SPR name without a point gets ".SPR" after its 255 characters; the part
// before the point is cut to 8.
TEST_F(SaveName, TwoHundredFiftyFiveCharactersAsAnSprFile) {
  const std::string typed(255, 'Z');
  EXPECT_EQ(run(Script().save(keys::f6, typed, 0, 0, 1, 1)), std::nullopt);
  EXPECT_EQ(host_.beeps, 0);
  EXPECT_EQ(fileNames(), std::vector<std::string>{"ZZZZZZZZ.SPR"});
  EXPECT_EQ(readFile("ZZZZZZZZ.SPR"), (std::string{1, 1, static_cast<char>(startPattern(0, 0))}));
}

// Characters above 127 are not forbidden. They are stored on disk as the UTF-8 of
// their code page 437 character (B0 light shade U+2591, E1 sharp s U+00DF), so that
// the name reads as typed in every file manager, and the same name finds the file
// again; an accented letter whose capital the code page has is taken in upper case,
// as an ASCII letter is (82 e acute as 90 E acute, U+00C9).
TEST_F(SaveName, NonAsciiCharactersAreStoredInUtf8) {
  const std::string typed = "fr\xb0g\xe1.spr";
  const std::string onDisk = "FR\xe2\x96\x91G\xc3\x9f.SPR";
  EXPECT_EQ(run(Script().save(keys::f6, typed, 0, 0, 1, 1).then(loadScript("FR\xb0G\xe1.SPR")).key(keys::enter)),
            std::nullopt);
  EXPECT_EQ(host_.beeps, 0);
  EXPECT_EQ(fileNames(), std::vector<std::string>{onDisk});
  EXPECT_EQ(readFile(onDisk), (std::string{1, 1, static_cast<char>(startPattern(0, 0))}));

  startOver();
  EXPECT_EQ(run(Script().save(keys::f5, "a\x82" "b").idle()), std::nullopt);
  EXPECT_EQ(host_.beeps, 0);
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"A\xc3\x89" "B", onDisk}));
}

// A name in UTF-8 that another program wrote, in any case, is found by typing its
// characters in either case (e acute or E acute); a name that is not UTF-8 is found
// by its bytes, as before.
TEST_F(SaveName, NamesOnDiskAreFoundByTheirCharacters) {
  const std::string sprite = {1, 1, 7};
  writeFile("a\xc3\xa9" "b.spr", sprite);  // aéb.spr
  writeFile("OLD\x82.SPR", sprite);           // a raw byte 82, not UTF-8
  for (const char* typed : {"a\x82" "b", "A\x90" "B", "OLD\x82"}) {
    SCOPED_TRACE(typed);
    startOver();
    EXPECT_EQ(run(loadScript(typed).key(keys::enter)), std::nullopt);
    EXPECT_EQ(host_.beeps, 0);
    EXPECT_EQ(editor.spriteGrid.at(0, 0), 7);
  }
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"OLD\x82.SPR", "a\xc3\xa9" "b.spr"}));
}

TEST_F(SaveName, ReadOnlyFileIsRefusedAndKept) {
  writeFile("LOCKED.BAS", "kept\r\n");
  ::chmod((directory_ / "LOCKED.BAS").c_str(), 0444);
  EXPECT_EQ(run(Script().save(keys::f5, "locked.bas").idle()), std::nullopt);
  EXPECT_TRUE(showsErrorPanel(75, "Path/File access error"));
  EXPECT_EQ(fileNames(), std::vector<std::string>{"LOCKED.BAS"});
  EXPECT_EQ(readFile("LOCKED.BAS"), "kept\r\n");
}

}  // namespace
