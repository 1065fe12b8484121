// The terminal the program was started from, and the stop signals (SIGINT, SIGTERM,
// SIGHUP) that must never leave it in raw mode or leave a half-written file behind.
#pragma once

#include <string_view>

void clearTerminal();                  // only when standard output is a terminal
void writeTerminal(std::string_view text);
bool terminalIsInteractive();          // neither standard input nor output redirected
// Discards keys typed ahead, then reads one key raw and restores the terminal.
// Returns early when a stop signal arrives.
void waitForTerminalByte();
// Puts the terminal back as it was before raw mode (async-signal-safe).
void restoreTerminal();

// Keeps what libraries print on standard error while SDL looks for a display or a
// sound device (Wayland without a runtime directory, ALSA without a sound card) off
// the terminal, which is the program's text screen. For the scope of one object.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

// Stop signals are taken by a watcher thread instead of a handler: the process
// blocks them (in the calling thread and every thread started after it, so call
// this first in main), and the watcher records the signal and calls `wake`, which
// must end the main thread's waits; the main thread then stops the program with
// the ordinary calls that are not signal-safe. Should the main thread not
// get there within a few seconds (stuck in a slow write, say), the watcher calls
// `beforeForcedExit` (which must be async-signal-safe: it drops unfinished saves),
// restores the terminal and exits. SIGPIPE is ignored from then on.
void startSignalWatcher(void (*wake)(), void (*beforeForcedExit)());
int pendingSignal();   // 0 while none has come
int signalWakeFd();    // becomes readable when a signal has come (-1 before the watcher)
