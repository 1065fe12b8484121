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
#include "support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

class SpecialFiles : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "varnoke-special-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    setFileRoot(dir.string());
    raisedCodes.clear();
    setErrorHandler(recordAndResume);
    // An open that waits for a FIFO's writer would hang the suite: end it instead.
    ::alarm(60);
  }
  void TearDown() override {
    ::alarm(0);
    HeadlessTest::TearDown();
    setFileRoot(".");
    std::error_code ignored;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
  }

  void put(const std::string& name, const std::string& bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out << bytes;
  }
  std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string contents(const char* name) { return contents(dir / name); }
  std::set<std::string> entries() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path dir;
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
TEST_F(SpecialFiles, NoModeOpensAnythingButARegularFile) {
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
TEST_F(SpecialFiles, ALinkToARegularFileIsThatFile) {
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

}  // namespace
