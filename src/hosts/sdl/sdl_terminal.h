// The terminal the program was started from, which a stop signal must never leave in
// raw mode.
#pragma once

#include <string_view>

void clearTerminal();                  // only when standard output is a terminal
void writeTerminal(std::string_view text);
bool terminalIsInteractive();          // neither standard input nor output redirected
// Discards keys typed ahead, then reads one key raw and restores the terminal.
// Returns early when a stop signal arrives (platform/stop_signals).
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
