// The terminal: clearing, writing, one raw key.
#include "hosts/sdl/sdl_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/stop_signals/stop_signals.h"

namespace {

constexpr std::string_view clearAndHome = "\x1b[H\x1b[2J";

// Valid only while rawModeOn is true: waitForTerminalByte fills it before setting the flag, and
// restoreTerminal reads it only after finding the flag set.
termios savedTermios{};
std::atomic<bool> rawModeOn{false};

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
  // Fails when standard input is not a terminal; the function then returns without waiting, and
  // nothing needs restoring.
  if (tcgetattr(STDIN_FILENO, &savedTermios) != 0) return;
  tcflush(STDIN_FILENO, TCIFLUSH);
  raw = savedTermios;
  // Without ISIG, Ctrl+C arrives as an ordinary byte instead of raising a signal.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Set before the mode changes, so that a stop signal arriving between the two lines still
  // restores the terminal.
  rawModeOn = true;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);

  const int stopFd = stopSignalWakeFd();
  // Without a stop descriptor only the first entry is polled, and the second keeps its revents of
  // 0.
  pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {stopFd, POLLIN, 0}};
  for (;;) {
    const int ready = poll(waits, stopFd >= 0 ? 2 : 1, -1);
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
  // The exchange clears the flag, so a second call changes nothing.
  if (rawModeOn.exchange(false)) tcsetattr(STDIN_FILENO, TCSANOW, &savedTermios);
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
  // Text still buffered must go to /dev/null before the descriptor is switched back.
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}
