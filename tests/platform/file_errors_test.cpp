// Tests of the file services: the errors they raise.
#include <gtest/gtest.h>

#include "file_service_fixture.h"

namespace {

// --- Errors of the file services --------------------------------------------------

TEST_F(FileServiceTest, NumbersNamesAndModesRaiseTheirCodes) {
  put("DATA", "1,2\r\n");
  struct Case {
    const char* what;
    void (*run)();
    int code;
  };
  // Each entry must raise its code once and nothing else, so the opens that set a case up are
  // checked as well. The lambdas capture nothing, which lets them convert to the plain function
  // pointer in Case.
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
    // Several cases leave number 1 open. Without this call, the next case's open of number 1 would
    // raise 55.
    abandonOpenFiles();
  }
  EXPECT_EQ(contents("DATA"), "1,2\r\n");
}

TEST_F(FileServiceTest, OpeningOneFileTooManyRaises67) {
  int number = 1;
  // The loop ends at the first raised code, but ++number still runs after the failing open. With
  // the 17th open refused, number is 18 and refused is 17.
  for (; number <= 255 && raisedCodes.empty(); ++number) {
    openFile("f" + std::to_string(number), number, FileMode::append);
  }
  EXPECT_EQ(raisedCodes, std::vector<int>{67});
  const int refused = number - 1;
  EXPECT_EQ(refused, 17) << "16 files may be open at once";
  EXPECT_FALSE(fileIsOpen(refused));
  // Closing number 1 makes room for number 17 itself, so the limit counts the files open at once
  // and is not a bound on the number.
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
  EXPECT_EQ(inputNumber(1, 16), 1);  // the first open stands
}

TEST_F(FileServiceTest, DirectoriesAndReadOnlyFilesRefuseAccess) {
  fs::create_directory(dir / "SUB");
  // A directory is told apart from a missing file: opening it raises 75 in these three modes,
  // where a missing file opened for input raises 53.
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
  fs::permissions(dir / "LOCKED", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  raisedCodes.clear();
  openFile("locked", 1, FileMode::output);
  openFile("locked", 1, FileMode::append);
  openFile("locked", 1, FileMode::random);
  deleteFile("locked");
  EXPECT_EQ(raisedCodes, (std::vector<int>{75, 75, 75, 75}));
  // An output open must be refused before it empties the file, so the contents are compared as
  // well as the codes.
  EXPECT_EQ(contents("LOCKED"), "keep");
  openFile("locked", 1, FileMode::random, 1, true);  // reading it is fine
  EXPECT_EQ(readRecord(1), 'k');
  closeFile(1);

  // A directory that refuses new files, to a user it binds: permission denied.
  fs::permissions(dir / "SUB", fs::perms::owner_read | fs::perms::owner_exec);
  // The bits left on SUB let its owner list and enter it but not add names. They do not hold a
  // superuser back, so the directory is handed over and the opens run as the other user. The code
  // is 70 here, against 75 for the read-only file above.
  handToUnprivilegedUser(dir);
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
  put("SUB/A.SPR", "ab");
  put("SUB/b.spr", "cd");
  fs::create_directory(dir / "SUB" / "INNER");
  handToUnprivilegedUser(dir);
  fs::permissions(dir / "SUB", fs::perms::owner_write | fs::perms::owner_exec);
  EXPECT_TRUE(asUnprivilegedUser([] {
    std::string wrong;
    // The body reports by returning text, empty for success. This helper gathers the failed
    // checks, so a single run names them all.
    auto expect = [&wrong](bool ok, const std::string& what) {
      if (!ok) wrong += what + "; ";
    };
    // Compares the codes raised since the last call and then clears them, so each check answers
    // only for the steps since the one before. A code left uncleared would make a later check
    // fail.
    auto raised = [](std::vector<int> codes) {
      const bool same = raisedCodes == codes;
      raisedCodes.clear();
      return same;
    };
    expect(fileExists("sub\\a.spr"), "a.spr not there");
    // The typed name is turned to upper case, so the lookup is for B.SPR. Without a listing, the
    // lower-case file cannot be matched to it.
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
    openFile("sub\\new", 1, FileMode::output);
    writeText(1, "n", false);
    closeFile(1);
    expect(fileExists("sub\\new") && raised({}), "a new file not saved");

    // A.SPR is still there at this point, so the 53 for the wildcard comes from the missing
    // listing and not from a lack of matching files. The delete of a.spr by its exact name
    // therefore has to come later.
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
  // The listing made by entries needs the read bit that was taken away above.
  fs::permissions(dir / "SUB", fs::perms::owner_all);
  EXPECT_EQ(entries(dir / "SUB"), (std::set<std::string>{"INNER", "NEW", "b.spr"}));
  EXPECT_EQ(contents("SUB/NEW"), "n");
  EXPECT_EQ(contents("SUB/b.spr"), "cd");
}

TEST_F(FileServiceTest, DeleteMatchesWildcardsAsDosDoes) {
  for (const char* name : {"A.SPR", "b.spr", "C.BAS", "D", "DD", "ABCDEFGH.TXT"}) put(name, "x");
  fs::create_directory(dir / "E.SPR");
  put("long name.spr", "x");  // not an 8.3 name: never matched
  // Case is ignored, so b.spr goes together with A.SPR. E.SPR fits the pattern too but stays,
  // because it is a directory.
  deleteFile("*.spr");
  EXPECT_EQ(entries(), (std::set<std::string>{"C.BAS", "D", "DD", "ABCDEFGH.TXT", "E.SPR", "long name.spr"}));
  // One ? stands for a single character here, so D goes and DD stays.
  deleteFile("?");
  EXPECT_EQ(entries(), (std::set<std::string>{"C.BAS", "DD", "ABCDEFGH.TXT", "E.SPR", "long name.spr"}));
  deleteFile("*");  // files without an extension
  EXPECT_EQ(entries(), (std::set<std::string>{"C.BAS", "ABCDEFGH.TXT", "E.SPR", "long name.spr"}));
  deleteFile("abc*.t?t");
  EXPECT_EQ(entries(), (std::set<std::string>{"C.BAS", "E.SPR", "long name.spr"}));
  deleteFile("*.*");
  EXPECT_EQ(entries(), (std::set<std::string>{"E.SPR", "long name.spr"}));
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
  openFile("palette", 1, FileMode::input);
  EXPECT_TRUE(endOfFile(1));  // the empty one: spelt as the normalised name
  closeFile(1);
  deleteFile("palette");
  EXPECT_EQ(entries(), (std::set<std::string>{"palette"}));
  EXPECT_EQ(contents("palette"), "4,63\r\n");

  put("Frog.spr", "a");
  put("frog.SPR", "b");
  openFile("FROG.SPR", 1, FileMode::random, 1, true);
  // The test does not fix which of the two files an open finds. The first byte, a or b, tells
  // which it was, and after the delete the file with the other byte must be left.
  const std::uint8_t opened = readRecord(1);
  closeFile(1);
  deleteFile("frog.spr");
  // Neither is spelt as the normalised name; the one left is the one not opened.
  const std::set<std::string> left = entries();
  ASSERT_EQ(left.size(), 2u);
  const std::string kept = left.count("Frog.spr") ? "Frog.spr" : "frog.SPR";
  EXPECT_EQ(contents(kept), opened == 'a' ? "b" : "a");
  EXPECT_TRUE(raisedCodes.empty());
}

TEST_F(FileServiceTest, ARefusedDeleteRaises75AndTheFileStays) {
  put("PALETTE", "");
  // A code other than 0 from the hook makes the operation fail with that code, and 0 lets it go
  // ahead. Here removing fails and other operations work as usual.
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
    // The hook is given the name already in upper case, so this matches the refused typed below.
    if (operation == FileOperation::open && path.ends_with("REFUSED")) return 70;
    return 0;
  });
  openFile("refused", 1, FileMode::output);
  EXPECT_EQ(raisedCodes, std::vector<int>{70});
  EXPECT_FALSE(fileIsOpen(1));
  EXPECT_EQ(entries(), (std::set<std::string>{"DATA"}));

  // A read fails once and the retry reads the same byte.
  raisedCodes.clear();
  // With this reply a failed read is tried again instead of being given up. The fault strikes
  // once, so 57 is recorded once, and a byte lost in the retry would show in the numbers 4 and 63.
  errorReplies.reply = Reply::retry;
  CountedFault fault{FileOperation::read, 2, 57};
  setFileFaultHook(faultAt(fault));
  openFile("data", 1, FileMode::input);
  EXPECT_EQ(inputNumber(1, 16), 4);
  EXPECT_EQ(inputNumber(1, 32), 63);
  EXPECT_EQ(raisedCodes, std::vector<int>{57});
}

TEST_F(FileServiceTest, AReadGivenUpCountsAsTheEndOfTheFile) {
  put("DATA", "12");
  // This fault does not wear off, so the two bytes in DATA are never delivered. The read is given
  // up after one 57 and endOfFile answers true, which lets a loop that reads until the end of the
  // file stop.
  setFileFaultHook([](FileOperation operation, std::string_view) {
    return operation == FileOperation::read ? 57 : 0;
  });
  openFile("data", 1, FileMode::input);
  EXPECT_TRUE(endOfFile(1));
  EXPECT_EQ(raisedCodes, std::vector<int>{57});
}

}  // namespace
