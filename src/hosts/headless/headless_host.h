// The headless host: the platform services with no window, driven by a key script,
// for tests and benchmarks. Tests read the picture, the palette and the text
// screen from display.h, and the frames shown, tones, beeps and terminal output
// from here.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/display/display.h"
#include "platform/host/host.h"
#include "platform/keyboard/keyboard.h"
#include "platform/pointer/pointer.h"
#include "platform/sound/sound.h"

// Thrown when the program looks for input and the key script is used up, so that
// the test can inspect the state the script left.
struct ScriptEnded {};

// One step of a key script. Steps are delivered one at a time when the program
// pumps events and the key buffer is empty (and no close request is pending), and by any blocking wait for events
// whatever the buffer holds (the program can do nothing until the next event).
//   key      pushed into the buffer with a key-down
//   keys     several keys pushed at once, typed ahead, with a key-down each
//   keyDown  a key-down alone: a modifier pressed by itself
//   press    a physical key going down with modifier and lock bits, delivered as
//            the SDL and web hosts deliver theirs (the keyboard service gives its
//            code and makes the shift byte, Insert toggle included)
//   shift    the shift byte from now on, until the next shift step; the next step
//            comes after `polls` reads of the shift state (or at a blocking wait);
//            a Shift, Ctrl or Alt bit that it sets counts as a key-down. It is
//            delivered as the modifier bits that make it (Ctrl and Alt as the left
//            ones); the Insert bit is the keyboard's own, switched by presses of Ins
//   idle     nothing: one pump finds no event (before a key that must not be
//            swallowed by a read that discards what is typed ahead)
//   close    the user asks to close the window (the close button)
//   pointer  a pointer event (pointer.h) in picture pixels, as the SDL and web
//            hosts deliver theirs; like a key, the next step waits until the
//            program has taken it
// When the script is used up, a pump that finds the buffer empty, or any wait for
// events, throws ScriptEnded; so does a loop that keeps a Shift key held.
struct ScriptStep {
  enum class Kind { key, shift, keyDown, keys, idle, close, press, pointer } kind;
  KeyCode key;
  ShiftState state = 0;
  int polls = 0;
  std::vector<KeyCode> typedAhead = {};
  KeyPress press = {0, 0};
  PointerEvent pointer = {PointerEvent::Kind::move};
};

namespace script {
inline ScriptStep key(const KeyCode& k) { return {ScriptStep::Kind::key, k, 0, 0}; }
inline ScriptStep shift(ShiftState s, int polls) { return {ScriptStep::Kind::shift, {}, s, polls}; }
inline ScriptStep keyDown() { return {ScriptStep::Kind::keyDown, {}, 0, 0}; }  // a modifier alone
inline ScriptStep idle() { return {ScriptStep::Kind::idle, {}, 0, 0}; }
inline ScriptStep closeRequest() { return {ScriptStep::Kind::close, {}, 0, 0}; }
inline ScriptStep typedAhead(std::vector<KeyCode> ks) {
  return {ScriptStep::Kind::keys, {}, 0, 0, std::move(ks)};
}
inline ScriptStep press(KeyId key, Modifiers mod = 0, bool repeat = false) {
  return {ScriptStep::Kind::press, {}, 0, 0, {}, {key, mod, 0, repeat}};
}
// Each character of `text` as an ordinary key.
std::vector<ScriptStep> typed(std::string_view text);
// The pointer at picture pixel (x, y): a button going down, moving held, going up.
inline ScriptStep pointerPress(int x, int y, PointerButton button = PointerButton::primary) {
  return {ScriptStep::Kind::pointer, {}, 0, 0, {}, {0, 0}, {PointerEvent::Kind::press, x, y, button}};
}
inline ScriptStep pointerMove(int x, int y, PointerButton held = PointerButton::primary) {
  return {ScriptStep::Kind::pointer, {}, 0, 0, {}, {0, 0}, {PointerEvent::Kind::move, x, y, held}};
}
inline ScriptStep pointerRelease(int x, int y, PointerButton button = PointerButton::primary) {
  return {ScriptStep::Kind::pointer, {}, 0, 0, {}, {0, 0}, {PointerEvent::Kind::release, x, y, button}};
}
inline ScriptStep wheel(int steps) {
  return {ScriptStep::Kind::pointer, {}, 0, 0, {}, {0, 0}, {PointerEvent::Kind::wheel, 0, 0, PointerButton::none, steps}};
}
// A press at `from`, moves to each of `through`, and the release at the last.
std::vector<ScriptStep> pointerDrag(std::initializer_list<std::pair<int, int>> points,
                                    PointerButton button = PointerButton::primary);
}  // namespace script

class HeadlessHost final : public Host {
 public:
  // --- Scripting and inspection
  void setScript(std::vector<ScriptStep> steps);
  bool scriptDone() const;
  void setDisplayAvailable(bool available) { displayAvailable_ = available; }
  void setTerminalInteractive(bool interactive) { interactive_ = interactive; }

  std::vector<Tone> sounded;    // every tone queued, in order, the beeps' included
  std::vector<Tone> tones;      // the same but for the beeps
  std::vector<int> toneWaits;   // the count of every waitForTones, in order
  int soundStops = 0;
  int beeps = 0;                // standard beeps given: beepTones queued in a row
  std::string terminal;         // everything written to the text screen
  int terminalClears = 0;
  int presents = 0;             // frames shown, each at once
  std::vector<RowBand> shownBands;  // the changes of the last frame shown
  bool shownColoursChanged = false;
  int terminalKeyWaits = 0;
  bool graphicsOpen = false;
  std::vector<bool> lineReadings;  // every readingLine call, in order
  int eventWaits = 0;           // waitForEvents calls without a timeout
  int timedEventWaits = 0;      // waitForEvents calls with one

  // --- Host
  bool openGraphicsScreen() override;
  void closeGraphicsScreen() override;
  void present() override;
  void clearTextScreen() override;
  void writeText(std::string_view text) override;
  bool terminalInteractive() override { return interactive_; }
  void waitForTerminalKey() override { ++terminalKeyWaits; }
  void pumpEvents() override;
  void waitForEvents(int timeoutMs) override;
  double nowMs() override { return clockMs_; }
  void readingLine(bool reading) override { lineReadings.push_back(reading); }
  void queueTone(int frequency, double seconds) override;
  void waitForTones(int count) override { toneWaits.push_back(count); }
  void stopSound() override { ++soundStops; }

 private:
  bool holding() const;
  void deliverNext();
  std::deque<ScriptStep> steps_;
  int shiftPolls_ = 0;                // reads the last shift step holds for
  std::uint64_t shiftReadsAtStep_ = 0;
  bool displayAvailable_ = true;
  bool interactive_ = false;
  double clockMs_ = 0;
};

// Writes the current picture through the current palette as a PNG file (for
// debugging and failing tests). Returns false when the file cannot be written.
bool writeScreenPng(const std::string& path);

// A rectangle of the picture in pixels.
struct ScreenArea {
  int left, top, width, height;
};
// Writes `area` of the picture (which must lie on the screen) as a PNG file, each
// pixel a `scale` x `scale` square. Returns false when the file cannot be written.
bool writeScreenPng(const std::string& path, const ScreenArea& area, int scale);
