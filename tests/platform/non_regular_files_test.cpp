// Names that are not plain files: FIFOs, devices, links and links to nothing, in
// every mode; and files that are read-only for everyone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/errors/errors.h"
#include "platform/files/files.h"
#include "support/headless_test.h"
#include "support/recorded_errors.h"
#include "support/scratch_folder.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

class NonRegularFiles : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    setFileRoot(dir.string());
    setErrorHandler(recordAndResume);
    // An open that waits for a FIFO's writer would hang the suite: end it instead.
    ::alarm(60);
  }
  void TearDown() override {
    ::alarm(0);
    HeadlessTest::TearDown();
    setFileRoot(".");
  }

  void put(const std::string& name, const std::string& bytes) { folder.write(name, bytes); }
  std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string contents(const char* name) { return contents(dir / name); }
  std::set<std::string> entries() {
    const std::vector<std::string> names = folder.names();
    return {names.begin(), names.end()};
  }

  ScratchFolder folder{"special"};
  const fs::path dir = folder.path();
};

const FileMode everyMode[] = {FileMode::input, FileMode::output, FileMode::append, FileMode::random};
const char* modeName(FileMode mode) {
  switch (mode) {
    case FileMode::input: return "input";
    case FileMode::output: return "output";
    case FileMode::append: return "append";
    case FileMode::random: return "random";
  }
  return "?";
}

// A FIFO, a device and links to them or to nothing are refused in every mode with
// 75, at once (no open waits for a writer), and stay what they were.
TEST_F(NonRegularFiles, NoModeOpensAnythingButARegularFile) {
  ASSERT_EQ(::mkfifo((dir / "PIPE.SPR").c_str(), 0666), 0);
  fs::create_symlink("/dev/zero", dir / "ZERO");
  fs::create_symlink(dir / "PIPE.SPR", dir / "TOPIPE");
  fs::create_symlink(dir / "NOWHERE", dir / "LOST");
  std::vector<std::string> names = {"PIPE.SPR", "ZERO", "TOPIPE", "LOST"};
  // A device node of its own where the file system allows one (as root).
  if (::mknod((dir / "NULLDEV").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) names.push_back("NULLDEV");
  const std::set<std::string> before = entries();

  for (const std::string& name : names) {
    for (FileMode mode : everyMode) {
      SCOPED_TRACE(name + " for " + modeName(mode));
      raisedCodes.clear();
      openFile(name, 1, mode, 1, mode == FileMode::random);
      EXPECT_EQ(raisedCodes, std::vector<int>{75});
      EXPECT_FALSE(fileIsOpen(1));
      abandonOpenFiles();
    }
  }
  EXPECT_EQ(entries(), before);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "PIPE.SPR")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "ZERO")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "LOST")));
  EXPECT_FALSE(fs::exists(dir / "NOWHERE"));
}

// A link to a regular file is that file, for reading and in place.
TEST_F(NonRegularFiles, ALinkToARegularFileIsThatFile) {
  put("REAL", "4,63\r\n");
  fs::create_symlink(dir / "REAL", dir / "LINK");
  openFile("link", 1, FileMode::input);
  EXPECT_EQ(inputNumber(1, 16), 4);
  closeFile(1);
  openFile("link", 1, FileMode::append);
  writeText(1, "5,7", true);
  closeFile(1);
  EXPECT_TRUE(raisedCodes.empty());
  EXPECT_EQ(contents("REAL"), "4,63\r\n5,7\r\n");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "LINK")));
}

// --- Saving over links and into a directory that refuses new files -------------

void save(const std::string& name, const std::string& line) {
  openFile(name, 1, FileMode::output);
  if (!fileIsOpen(1)) return;
  writeText(1, line, true);
  closeFile(1);
}

// A save through a link, or a chain of links, writes the final target, beside
// which its temporary file is made: the links stay links.
TEST_F(NonRegularFiles, ASaveThroughALinkWritesItsTargetAndKeepsTheLink) {
  fs::create_directory(dir / "SUB");
  put("SUB/REAL.BAS", "old\r\n");
  fs::permissions(dir / "SUB" / "REAL.BAS", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(dir / "SUB" / "REAL.BAS", dir / "LINK.BAS");
  fs::create_symlink("LINK.BAS", dir / "CHAIN.BAS");
  save("link.bas", "new");
  EXPECT_TRUE(raisedCodes.empty());
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "LINK.BAS")));
  EXPECT_EQ(contents("SUB/REAL.BAS"), "new\r\n");
  EXPECT_EQ(fs::status(dir / "SUB" / "REAL.BAS").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  save("chain.bas", "newer");
  EXPECT_TRUE(raisedCodes.empty());
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "CHAIN.BAS")));
  EXPECT_EQ(contents("SUB/REAL.BAS"), "newer\r\n");
  EXPECT_EQ(entries(), (std::set<std::string>{"CHAIN.BAS", "LINK.BAS", "SUB"}));
  EXPECT_EQ(fs::directory_iterator(dir / "SUB")->path().filename(), "REAL.BAS");

  // A link to a directory is refused as the directory is.
  fs::create_directory(dir / "INNER");
  fs::create_symlink(dir / "INNER", dir / "TODIR");
  save("todir", "x");
  EXPECT_EQ(raisedCodes, std::vector<int>{75});
  EXPECT_TRUE(fs::is_empty(dir / "INNER"));
}

// Where the directory refuses a temporary file but the file itself is writable,
// the save goes into the file; an unfinished one puts the earlier bytes back. A new
// file there, or a read-only one, is still refused.
// A directory that refuses the temporary refuses the save with the host's own
// code, even when the file itself is writable: a file written in place could be left
// torn by a process killed or a power cut in the middle of the save.
TEST_F(NonRegularFiles, ADirectoryThatRefusesNewFilesRefusesEverySave) {
  put("FROG.BAS", "the earlier content, longer than the new\r\n");
  put("LOCKED.BAS", "kept\r\n");
  fs::permissions(dir / "LOCKED.BAS", fs::perms::owner_read);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  handToUnprivilegedUser(dir);
  EXPECT_TRUE(asUnprivilegedUser([] {
    std::string failures;
    save("frog.bas", "new");
    if (raisedCodes != std::vector<int>{70}) failures += "a writable file was not refused with 70; ";
    if (fileIsOpen(1)) failures += "the refused save left its file open; ";
    raisedCodes.clear();
    save("new.bas", "x");
    if (raisedCodes != std::vector<int>{70}) failures += "a new file was not refused with 70; ";
    raisedCodes.clear();
    save("locked.bas", "x");
    if (raisedCodes != std::vector<int>{75}) failures += "a read-only file was not refused with 75; ";
    return failures;
  }));
  EXPECT_EQ(contents("FROG.BAS"), "the earlier content, longer than the new\r\n");
  EXPECT_EQ(contents("LOCKED.BAS"), "kept\r\n");
  EXPECT_EQ(entries(), (std::set<std::string>{"FROG.BAS", "LOCKED.BAS"}));
}

// A saved file is a new file under its name: another hard link to the earlier
// file keeps the earlier bytes (the file layer's README says why).
TEST_F(NonRegularFiles, ASaveGivesTheNameANewFileApartFromItsHardLinks) {
  put("FROG.BAS", "old\r\n");
  fs::create_hard_link(dir / "FROG.BAS", dir / "COPY.BAS");
  save("frog.bas", "new");
  EXPECT_EQ(contents("FROG.BAS"), "new\r\n");
  EXPECT_EQ(contents("COPY.BAS"), "old\r\n");
}

}  // namespace
