// The small interface through which the platform services reach the machine.
//
// Three hosts implement it: the SDL2 host (a window, key events, audio, the
// terminal), the web host (a canvas, the page's key events, WebAudio, a text area)
// and the headless host that tests and benchmarks script and inspect. Everything
// the program's rules decide lives in the platform services over this interface:
// the display holds the frame shown and works out what changed in it, the keyboard
// turns physical keys into PC codes and makes the shift byte, the sound service
// decides which tones sound. A host only shows pixels, delivers key and pointer
// events, sounds tones and talks to the terminal.
#pragma once

#include <string_view>

class Host {
 public:
  virtual ~Host() = default;

  // Graphics screen. openGraphicsScreen returns false when no 256-colour display
  // can be had (then nothing may have changed). present says that the picture or
  // the palette differs from the frame shown: the host takes the changes from the
  // display (takeFrameChanges: bands of changed rows of the frame, shownFrame, and
  // the palette as a colour table, shownColours) and shows them, at once or before
  // the program next blocks in one of the waits below. The platform calls it only
  // when the program looks for input or waits.
  virtual bool openGraphicsScreen() = 0;
  virtual void closeGraphicsScreen() = 0;
  virtual void present() = 0;

  // Text screen: the terminal the program was started from. clearTextScreen clears
  // it with the cursor at the top left (only when it is a terminal); writeText
  // writes characters, '\n' for a line end.
  virtual void clearTextScreen() = 0;
  virtual void writeText(std::string_view text) = 0;
  // True when neither standard input nor standard output is redirected.
  virtual bool terminalInteractive() = 0;
  // Waits for one key typed on the terminal (raw, then restored), discarding keys
  // typed ahead first.
  virtual void waitForTerminalKey() = 0;

  // Events. pumpEvents delivers every pending host event without waiting: to the
  // keyboard service (physical keys going down and up, typed characters, the lock
  // bits, the focus, a request to close the window) and to the pointer service
  // (presses, moves, releases and wheel turns in picture pixels). waitForEvents blocks until at
  // least one event is pending or `timeoutMs` passes (-1: no timeout), then pumps.
  virtual void pumpEvents() = 0;
  virtual void waitForEvents(int timeoutMs) = 0;
  // Milliseconds on a monotonic clock.
  virtual double nowMs() = 0;
  // The program reads a typed line (the line input) from true until false: a host
  // whose keyboard appears only when asked for (a phone's) asks for it. Nothing by
  // default.
  virtual void readingLine(bool reading) { static_cast<void>(reading); }

  // Sound. queueTone appends a square-wave tone (frequency 0: silence) of
  // `seconds`, to sound after those already queued; waitForTones blocks until fewer
  // than `count` tones are waiting or sounding; stopSound drops them all at once.
  virtual void queueTone(int frequency, double seconds) = 0;
  virtual void waitForTones(int count) = 0;
  virtual void stopSound() = 0;
};

// The host in force; set once by the program's main (or a test) before anything runs.
namespace platform {
void setHost(Host& host);
Host& host();
}  // namespace platform
