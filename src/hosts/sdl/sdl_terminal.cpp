// The terminal: clearing, writing, one raw key; and the watcher for stop signals.
#include "hosts/sdl/sdl_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr std::string_view clearAndHome = "\x1b[H\x1b[2J";
constexpr auto mainThreadGrace = std::chrono::seconds(3);

termios savedTermios{};
std::atomic<bool> rawModeOn{false};
std::atomic<int> caughtSignal{0};
int wakePipe[2] = {-1, -1};

}  // namespace

void clearTerminal() {
  if (isatty(STDOUT_FILENO)) writeTerminal(clearAndHome);
}

void writeTerminal(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

bool terminalIsInteractive() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

void waitForTerminalByte() {
  termios raw{};
  if (tcgetattr(STDIN_FILENO, &savedTermios) != 0) return;
  tcflush(STDIN_FILENO, TCIFLUSH);
  raw = savedTermios;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  rawModeOn = true;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);

  pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
  for (;;) {
    const int ready = poll(waits, wakePipe[0] >= 0 ? 2 : 1, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (waits[1].revents != 0) break;
    if (waits[0].revents != 0) {
      char byte = 0;
      [[maybe_unused]] const ssize_t got = read(STDIN_FILENO, &byte, 1);
      break;
    }
  }
  restoreTerminal();
}

void restoreTerminal() {
  if (rawModeOn.exchange(false)) tcsetattr(STDIN_FILENO, TCSANOW, &savedTermios);
}

void startSignalWatcher(void (*wake)(), void (*beforeForcedExit)()) {
  if (wakePipe[0] >= 0) return;
  // A reader of standard output that has gone away must not end the program: the
  // write fails instead, and the program ends as it would have.
  ::signal(SIGPIPE, SIG_IGN);
  // A stop signal the program was started ignoring (nohup's SIGHUP, a background
  // job's SIGINT) stays ignored, as whoever started it asked: it is left out of the
  // set, since a blocked signal reaches sigwait even while its disposition ignores it.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  for (const int stop : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    if (::sigaction(stop, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaddset(&stopSignals, stop);
  }
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;

  std::thread([stopSignals, wake, beforeForcedExit] {
    int signal = 0;
    while (sigwait(&stopSignals, &signal) != 0) {
    }
    caughtSignal = signal;
    if (wakePipe[1] >= 0) {
      [[maybe_unused]] const ssize_t put = write(wakePipe[1], "!", 1);
    }
    wake();
    // The main thread stops the program; this is only for a main thread that
    // never comes back to a wait.
    std::this_thread::sleep_for(mainThreadGrace);
    beforeForcedExit();
    restoreTerminal();
    _exit(128 + signal);
  }).detach();
}

QuietStandardError::QuietStandardError() {
  std::fflush(stderr);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0) return;
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ >= 0) dup2(nowhere, STDERR_FILENO);
  close(nowhere);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

int pendingSignal() { return caughtSignal; }

int signalWakeFd() { return wakePipe[0]; }
