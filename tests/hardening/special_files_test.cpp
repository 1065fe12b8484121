// Names that are not what they seem, through the whole program: a FIFO or a device
// under the name a user loads or saves, and under "PALETTE" at start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hardening_run.h"

namespace fs = std::filesystem;

namespace {

class SpecialFileRun : public HardeningRun {
 protected:
  void SetUp() override {
    HardeningRun::SetUp();
    ::alarm(60);  // an open that waits for a FIFO's writer ends the suite
  }
  void TearDown() override {
    ::alarm(0);
    HardeningRun::TearDown();
  }
  void makeFifo(const std::string& name) { ASSERT_EQ(::mkfifo((directory_ / name).c_str(), 0666), 0); }
};

// F3 on a FIFO or a device: the error panel at once, and Return keeps the grid.
TEST_F(SpecialFileRun, LoadingAFifoOrADeviceShowsTheErrorPanel) {
  makeFifo("PIPE.SPR");
  fs::create_symlink("/dev/zero", directory_ / "ZERO.SPR");
  for (const char* typed : {"pipe", "zero"}) {
    SCOPED_TRACE(typed);
    startOver();
    EXPECT_EQ(run(loadScript(typed).idle()), std::nullopt);
    EXPECT_TRUE(showsErrorPanel(75, "Path/File access error"));
    startOver();
    EXPECT_EQ(run(loadScript(typed).idle().key(keys::enter)), std::nullopt);
    EXPECT_TRUE(gridIs(patternGrid()));
    EXPECT_TRUE(backInEditMode());
  }
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"PIPE.SPR", "ZERO.SPR"}));
  EXPECT_TRUE(fs::is_fifo(directory_ / "PIPE.SPR"));
}

// Saving onto a FIFO or a device is refused as well; each stays what it was.
TEST_F(SpecialFileRun, SavingOntoAFifoOrADeviceShowsTheErrorPanel) {
  makeFifo("PIPE.BAS");
  fs::create_symlink("/dev/null", directory_ / "NULL.SPR");
  for (const auto& [format, typed] : {std::pair{keys::f5, "pipe.bas"}, std::pair{keys::f6, "null"}}) {
    SCOPED_TRACE(typed);
    startOver();
    EXPECT_EQ(run(saveScript(format, typed).idle()), std::nullopt);
    EXPECT_TRUE(showsErrorPanel(75, "Path/File access error"));
  }
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"NULL.SPR", "PIPE.BAS"}));
  EXPECT_TRUE(fs::is_fifo(directory_ / "PIPE.BAS"));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(directory_ / "NULL.SPR")));
}

// A PALETTE that is a FIFO, or a link to a device that never ends, stops the start
// with the fatal report at once rather than hanging or spinning.
TEST_F(SpecialFileRun, AFifoOrDeviceAsPaletteEndsTheStartAtOnce) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "link to /dev/zero");
    startOver();
    fs::remove(directory_ / "PALETTE");
    if (fifo) {
      makeFifo("PALETTE");
    } else {
      fs::create_symlink("/dev/zero", directory_ / "PALETTE");
    }
    const auto status = run(Script().key(keys::escape).key(keys::enter));
    expectEnding(status, host_.terminal, "Path/File access error");
    EXPECT_EQ(fileNames(), std::vector<std::string>{"PALETTE"});
  }
}

}  // namespace
