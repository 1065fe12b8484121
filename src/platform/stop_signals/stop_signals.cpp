// The stop signals: the set in force, and the two ways of taking them (a handler
// that ends the process at once, a watcher thread that wakes the main thread).
#include "platform/stop_signals/stop_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/files/files.h"

namespace {

constexpr std::array<int, 3> stopSignals = {SIGINT, SIGTERM, SIGHUP};
// How long the watcher leaves the main thread to stop the program itself.
constexpr auto mainThreadGrace = std::chrono::seconds(3);

// The module's state: set once, before a stop signal can come.
struct StopSignalState {
  StopCleanup cleanup = nullptr;
  std::atomic<int> caught{0};
  int wakePipe[2] = {-1, -1};
  bool held = false;
  bool watched = false;
  sigset_t inForce{};
};
StopSignalState stops;

// The stop signals the program takes: those it was not started ignoring. One that
// was is left out, and left ignored (a blocked signal would reach sigwait even while
// its disposition ignores it).
sigset_t signalsInForce() {
  sigset_t set;
  sigemptyset(&set);
  for (const int stop : stopSignals) {
    struct sigaction before {};
    if (::sigaction(stop, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaddset(&set, stop);
  }
  return set;
}

// Ends the process at once, leaving no half-written file; async-signal-safe.
[[noreturn]] void endAtOnce(int signal) {
  dropUnfinishedSaves();
  if (stops.cleanup != nullptr) stops.cleanup();
  ::_exit(128 + signal);
}

extern "C" void onStopSignal(int signal) { endAtOnce(signal); }

}  // namespace

void endAtStopSignals(StopCleanup cleanup) {
  stops.cleanup = cleanup;
  const sigset_t inForce = signalsInForce();
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int stop : stopSignals) sigaddset(&action.sa_mask, stop);
  for (const int stop : stopSignals)
    if (sigismember(&inForce, stop) == 1) ::sigaction(stop, &action, nullptr);
}

void holdStopSignals() {
  if (stops.held) return;
  stops.held = true;
  stops.inForce = signalsInForce();
  pthread_sigmask(SIG_BLOCK, &stops.inForce, nullptr);
}

void watchStopSignals(void (*wake)(), StopCleanup cleanup) {
  if (stops.watched) return;
  stops.watched = true;
  holdStopSignals();
  stops.cleanup = cleanup;
  const sigset_t inForce = stops.inForce;
  if (pipe2(stops.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) stops.wakePipe[0] = stops.wakePipe[1] = -1;

  std::thread([inForce, wake] {
    int signal = 0;
    while (sigwait(&inForce, &signal) != 0) {
    }
    stops.caught = signal;
    if (stops.wakePipe[1] >= 0) {
      [[maybe_unused]] const ssize_t put = ::write(stops.wakePipe[1], "!", 1);
    }
    wake();
    // The main thread stops the program; this is only for a main thread that
    // never comes back to a wait.
    std::this_thread::sleep_for(mainThreadGrace);
    endAtOnce(signal);
  }).detach();
}

int pendingStopSignal() { return stops.caught; }

int stopSignalWakeFd() { return stops.wakePipe[0]; }

void endForStopSignal(int signal) {
  abandonOpenFiles();
  std::fflush(stdout);
  std::_Exit(128 + signal);
}
