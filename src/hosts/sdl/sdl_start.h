// The SDL2 host as an entry point sees it: no SDL header comes with it.
#pragma once

#include "platform/host/host.h"

// What a benchmark build observes of the host's work, on the monotonic clock
// (CLOCK_MONOTONIC, std::chrono::steady_clock) in milliseconds. The program itself
// starts the host without one.
class HostTimings {
 public:
  virtual ~HostTimings() = default;
  virtual void keyTaken(double takenMs) = 0;  // a key-down handed to the keyboard service
  virtual void pointerPressTaken(double takenMs) = 0;  // a press handed to the pointer service
  virtual void presented(double issuedMs, double doneMs) = 0;  // changed rows sent to the window
  virtual void hostShutDown() = 0;  // the host shuts down (the last call, also at a stop signal)
};

// Makes the SDL2 host, for the life of the process. Call it first in main: it blocks
// the stop signals before any thread starts.
Host& startSdlHost(HostTimings* timings = nullptr);
// Closes the window and the audio and quits SDL.
void shutDownSdlHost();
