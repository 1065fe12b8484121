// Names that are not what they seem, through the whole program: a FIFO or a device
// under the name a user loads or saves, and under "PALETTE" at start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hardening_run.h"
#include "platform/display/display.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;

namespace {

class NonRegularFileRun : public HardeningRun {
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
TEST_F(NonRegularFileRun, LoadingAFifoOrADeviceShowsTheErrorPanel) {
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
TEST_F(NonRegularFileRun, SavingOntoAFifoOrADeviceShowsTheErrorPanel) {
  makeFifo("PIPE.BAS");
  fs::create_symlink("/dev/null", directory_ / "NULL.SPR");
  for (const auto& [format, typed] : {std::pair{keys::f5, "pipe.bas"}, std::pair{keys::f6, "null"}}) {
    SCOPED_TRACE(typed);
    startOver();
    EXPECT_EQ(run(Script().save(format, typed).idle()), std::nullopt);
    EXPECT_TRUE(showsErrorPanel(75, "Path/File access error"));
  }
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"NULL.SPR", "PIPE.BAS"}));
  EXPECT_TRUE(fs::is_fifo(directory_ / "PIPE.BAS"));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(directory_ / "NULL.SPR")));
}

// A PALETTE that is a FIFO, or a link to a device that never ends, stops the start
// with the fatal report at once rather than hanging or spinning.
TEST_F(NonRegularFileRun, AFifoOrDeviceAsPaletteEndsTheStartAtOnce) {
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

// A PALETTE link to a file that does not exist (say /etc/nologin) is never
// followed to create it, and the link stays.
TEST_F(NonRegularFileRun, ADanglingPaletteLinkCreatesNothing) {
  fs::create_directory(directory_ / "victim");
  fs::create_symlink(directory_ / "victim" / "NOLOGIN", directory_ / "PALETTE");
  const auto status = run(Script().key(keys::escape).key(keys::enter));
  expectEnding(status, host_.terminal, "Path/File access error");
  EXPECT_TRUE(fs::is_empty(directory_ / "victim"));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(directory_ / "PALETTE")));
}

// The start reads PALETTE and writes nothing, so it needs no write access: a
// read-only PALETTE, and a directory without write permission and without PALETTE,
// both start the editor for an ordinary user.
TEST_F(NonRegularFileRun, TheStartNeedsNoWriteAccess) {
  writeFile("PALETTE", "4,63\r\n");
  ::chmod((directory_ / "PALETTE").c_str(), 0444);
  handToUnprivilegedUser(directory_);
  EXPECT_TRUE(asUnprivilegedUser([this]() -> std::string {
    const auto status = run(Script().key(keys::escape).key(keys::enter));
    if (status != 0) return "read-only PALETTE: the start ended with " + std::to_string(status.value_or(-1));
    if (display::palette()[4].red != 63) return "read-only PALETTE: entry 4 not set";
    return {};
  }));
  EXPECT_EQ(readFile("PALETTE"), "4,63\r\n");

  fs::remove(directory_ / "PALETTE");
  ::chmod(directory_.c_str(), 0555);
  startOver();
  EXPECT_TRUE(asUnprivilegedUser([this]() -> std::string {
    const auto status = run(Script().key(keys::escape).key(keys::enter));
    if (status != 0) return "directory without write permission: the start ended with " + std::to_string(status.value_or(-1));
    return {};
  }));
  ::chmod(directory_.c_str(), 0700);
  EXPECT_TRUE(fileNames().empty());
}

// An append-only PALETTE (chattr +a) is read like any other.
TEST_F(NonRegularFileRun, AnAppendOnlyPaletteIsRead) {
  writeFile("PALETTE", "4,63\r\n");
  const std::string path = (directory_ / "PALETTE").string();
  if (std::system(("chattr +a '" + path + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "this file system or user cannot set the append-only attribute";
  }
  const auto status = run(Script().key(keys::escape).key(keys::enter));
  [[maybe_unused]] const int ignored = std::system(("chattr -a '" + path + "'").c_str());
  expectEnding(status, host_.terminal, nullptr);
  EXPECT_EQ(display::palette()[4].red, 63);
  EXPECT_EQ(readFile("PALETTE"), "4,63\r\n");
}

// The id of a process that has ended.
pid_t endedProcess() {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  if (ended > 0) ::waitpid(ended, nullptr, 0);
  return ended;
}

// A process that runs until the object goes.
class RunningProcess {
 public:
  RunningProcess() : id_(::fork()) {
    if (id_ == 0) {
      for (;;) ::pause();
    }
  }
  ~RunningProcess() {
    if (id_ <= 0) return;
    ::kill(id_, SIGKILL);
    ::waitpid(id_, nullptr, 0);
  }
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;
  pid_t id() const { return id_; }

 private:
  pid_t id_;
};

// The name of the temporary file of process `id`'s save number `n`.
std::string temporaryOf(pid_t id, int n) { return ".varnoke=" + std::to_string(id) + "=" + std::to_string(n); }

// A save's temporary file left by a process that was killed (SIGKILL, its display
// gone) is removed at the next start; one of a process still running, another
// instance saving, stays, as do names that only look alike.
TEST_F(NonRegularFileRun, TheStartRemovesTemporariesOfEndedProcessesOnly) {
  const pid_t ended = endedProcess();
  ASSERT_GT(ended, 0);
  const RunningProcess running;
  ASSERT_GT(running.id(), 0);
  const std::string endedSave = temporaryOf(ended, 0);
  const std::string runningSave = temporaryOf(running.id(), 3);
  const std::vector<std::string> lookAlikes = {".varnoke=" + std::to_string(ended), ".varnoke=x=0",
                                               temporaryOf(ended, 0) + "=1"};
  writeFile("FROG.BAS", "the earlier file\r\n");
  writeFile(endedSave, "half a save");
  writeFile(runningSave, "a save going on");
  for (const std::string& name : lookAlikes) writeFile(name, "x");

  const auto status = run(Script().key(keys::escape).key(keys::enter));
  expectEnding(status, host_.terminal, nullptr);
  std::vector<std::string> expected = {"FROG.BAS", runningSave};
  expected.insert(expected.end(), lookAlikes.begin(), lookAlikes.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(fileNames(), expected);
  EXPECT_EQ(readFile("FROG.BAS"), "the earlier file\r\n");
}

// A save killed in a subdirectory, or through a link whose target lies in another
// directory, leaves its temporary there, where the start does not look: the next
// save into that directory removes it, and keeps one of a process still running.
TEST_F(NonRegularFileRun, ASaveRemovesTemporariesOfEndedProcessesBesideItsFile) {
  const pid_t ended = endedProcess();
  ASSERT_GT(ended, 0);
  const RunningProcess running;
  ASSERT_GT(running.id(), 0);
  fs::create_directory(directory_ / "SUB");
  fs::create_directory(directory_ / "other");
  writeFile("other/REAL.SPR", "the earlier sprite");
  fs::create_symlink(directory_ / "other" / "REAL.SPR", directory_ / "LINK.SPR");
  for (const char* where : {"SUB/", "other/"}) {
    writeFile(where + temporaryOf(ended, 0), "half a save");
    writeFile(where + temporaryOf(running.id(), 1), "a save going on");
  }

  for (const char* typed : {"sub\\frog", "link"}) {
    SCOPED_TRACE(typed);
    startOver();
    EXPECT_EQ(run(Script().save(keys::f6, typed).idle()), std::nullopt);
    EXPECT_TRUE(backInEditMode());
  }
  EXPECT_EQ(fileNames("SUB"), (std::vector<std::string>{temporaryOf(running.id(), 1), "FROG.SPR"}));
  EXPECT_EQ(fileNames("other"), (std::vector<std::string>{temporaryOf(running.id(), 1), "REAL.SPR"}));
  EXPECT_EQ(readFile("other/REAL.SPR")->size(), 2u + 32 * 32);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(directory_ / "LINK.SPR")));
}

}  // namespace
