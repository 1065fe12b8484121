// A real full disk: a 64 KiB tmpfs mounted in the test's directory and filled, then
// saves into it through the whole program. Needs root and the right to mount;
// skipped with a message elsewhere.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hardening_run.h"
#include "platform/files/files.h"

namespace fs = std::filesystem;

namespace {

const std::string earlierContent = "an earlier file of the same name\r\n";

class FullDisk : public HardeningRun {
 protected:
  void SetUp() override {
    HardeningRun::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "not running as root: no tmpfs can be mounted for a real full disk";
    disk_ = directory_ / "DISK";
    fs::create_directory(disk_);
    if (::mount("varnoke-full", disk_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") != 0) {
      const int error = errno;
      GTEST_SKIP() << "mounting a tmpfs is not allowed here (" << std::strerror(error) << ")";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
    HardeningRun::TearDown();
  }

  // Writes the earlier file, then fills what is left of the disk.
  void fillDisk() {
    writeFile("DISK/SPRITE.BAS", earlierContent);
    const std::string block(4096, 'f');
    std::FILE* filler = std::fopen((disk_ / "FILLER").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    std::setvbuf(filler, nullptr, _IONBF, 0);
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
    }
    std::fputc('f', filler);
    while (std::fputc('f', filler) != EOF) {
    }
    std::fclose(filler);
  }

  fs::path disk_;
  bool mounted_ = false;
};

TEST_F(FullDisk, SaveRaises61AndLeavesTheEarlierFile) {
  fillDisk();
  const Script save = Script().save(keys::f5, "disk/sprite.bas");

  EXPECT_EQ(run(Script(save).idle()), std::nullopt);
  EXPECT_TRUE(showsErrorPanel(61, "Disk full"));

  startOver();
  EXPECT_EQ(run(Script(save).idle().key(keys::enter)), std::nullopt);
  EXPECT_EQ(host_.beeps, 3);
  EXPECT_TRUE(backInEditMode());
  EXPECT_TRUE(gridIs(patternGrid()));
  EXPECT_EQ(readFile("DISK/SPRITE.BAS"), earlierContent);
  EXPECT_EQ(fileNames("DISK"), (std::vector<std::string>{"FILLER", "SPRITE.BAS"})) << "a temporary was left";

  // Once there is room again, the same save goes through, and writes what the same
  // save writes where the disk never filled.
  fs::remove(disk_ / "FILLER");
  startOver();
  EXPECT_EQ(run(save), std::nullopt);
  EXPECT_EQ(host_.beeps, 0);
  EXPECT_EQ(fileNames("DISK"), std::vector<std::string>{"SPRITE.BAS"});
  startOver();
  EXPECT_EQ(run(Script().save(keys::f5, "sprite.bas")), std::nullopt);
  EXPECT_EQ(host_.beeps, 0);
  const std::optional<std::string> undisturbed = readFile("SPRITE.BAS");
  ASSERT_TRUE(undisturbed.has_value());
  EXPECT_EQ(readFile("DISK/SPRITE.BAS"), undisturbed);
}

TEST_F(FullDisk, SprSaveRaises61AndLeavesTheEarlierFile) {
  writeFile("DISK/SPRITE.SPR", earlierContent);
  fillDisk();
  EXPECT_EQ(run(Script().save(keys::f6, "disk\\sprite").idle().key(keys::enter)), std::nullopt);
  EXPECT_EQ(host_.beeps, 3);
  EXPECT_TRUE(backInEditMode());
  EXPECT_EQ(readFile("DISK/SPRITE.SPR"), earlierContent);
  EXPECT_EQ(fileNames("DISK"), (std::vector<std::string>{"FILLER", "SPRITE.BAS", "SPRITE.SPR"}));
}

}  // namespace
