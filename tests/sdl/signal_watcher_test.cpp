// The stop-signal watcher when the main thread never comes back to a wait (stuck in
// a slow write, say): it must drop the unfinished save itself before it ends the
// process, leaving the earlier file and no temporary; and a signal held before the
// watcher starts.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "platform/errors/errors.h"
#include "platform/files/files.h"
#include "platform/stop_signals/stop_signals.h"
#include "support/scratch_folder.h"

namespace {

void noWake() {}
void noCleanup() {}
ErrorAnswer giveUp(int) { return ErrorAnswer::resume; }

// In the child: a save of FROG.BAS begun in `folder`, its temporary beside the file.
void startHalfASave(const ScratchFolder& folder) {
  setFileRoot(folder.path().string());
  setErrorHandler(giveUp);
  openFile("frog.bas", 1, FileMode::output);
  writeText(1, "half a save", true);
}

// The child ended by SIGTERM's 128 + 15, the earlier FROG.BAS as it was and nothing else.
void expectEndedWithTheEarlierFile(pid_t child, const ScratchFolder& folder) {
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"FROG.BAS"});
  EXPECT_EQ(folder.read("FROG.BAS"), std::optional<std::string>("the earlier file\r\n"));
}

TEST(SignalWatcher, DropsAnUnfinishedSaveWhenTheMainThreadIsStuck) {
  const ScratchFolder folder("watcher");
  folder.write("FROG.BAS", "the earlier file\r\n");

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    watchStopSignals(&noWake, &noCleanup);
    startHalfASave(folder);
    const bool saving = fileIsOpen(1) && folder.names().size() == 2;
    [[maybe_unused]] const ssize_t put = ::write(ready[1], saving ? "1" : "0", 1);
    for (;;) ::pause();  // the stop signals are blocked here: this never returns
  }
  ::close(ready[1]);
  char saving = 0;
  ASSERT_EQ(::read(ready[0], &saving, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(saving, '1') << "the save did not start with its temporary";
  ::kill(child, SIGTERM);
  expectEndedWithTheEarlierFile(child, folder);
}

// A stop signal that comes after the signals are held and before the watcher starts
// (while SDL's video starts) waits for the watcher, and then ends the program as any
// other: the main thread, woken, drops the unfinished save and exits with 128 + it.
TEST(SignalWatcher, ASignalBeforeTheWatcherStartsWaitsForIt) {
  const ScratchFolder folder("watcher-early");
  folder.write("FROG.BAS", "the earlier file\r\n");

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    holdStopSignals();
    ::kill(::getpid(), SIGTERM);  // held: it waits
    startHalfASave(folder);
    if (pendingStopSignal() != 0 || folder.names().size() != 2) ::_exit(1);
    watchStopSignals(&noWake, &noCleanup);
    pollfd woken{stopSignalWakeFd(), POLLIN, 0};
    while (pendingStopSignal() == 0) ::poll(&woken, 1, -1);
    endForStopSignal(pendingStopSignal());
  }
  expectEndedWithTheEarlierFile(child, folder);
}

}  // namespace
