// The headless host: the platform services with no window, driven by a key script,
// for tests and benchmarks. Tests read the picture, the palette and the text
// screen from display.h, and the tones, beeps and terminal output from here.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/keyboard.h"

// Thrown when the program looks for input and the key script is used up, so that
// the test can inspect the state the script left.
struct ScriptEnded {};

// One step of a key script. Steps are delivered one at a time when the program
// pumps events and the key buffer is empty; a shift step sets the shift byte and
// holds the script for `polls` reads of the shift state before the next step.
struct ScriptStep {
  enum class Kind { key, shift, keyDown } kind;
  KeyCode key;             // kind key: pushed into the buffer with a key-down
  ShiftState state = 0;    // kind shift: the shift byte from now on, until the next
  int polls = 0;           // shift step; the next step comes after this many reads
};

namespace script {
inline ScriptStep key(const KeyCode& k) { return {ScriptStep::Kind::key, k, 0, 0}; }
inline ScriptStep shift(ShiftState s, int polls) { return {ScriptStep::Kind::shift, {}, s, polls}; }
inline ScriptStep keyDown() { return {ScriptStep::Kind::keyDown, {}, 0, 0}; }  // a modifier alone
// Each character of `text` as an ordinary key.
std::vector<ScriptStep> typed(std::string_view text);
}  // namespace script

class HeadlessHost final : public Host {
 public:
  // --- Scripting and inspection
  void setScript(std::vector<ScriptStep> steps);
  void addSteps(const std::vector<ScriptStep>& steps);
  bool scriptDone() const;
  void setDisplayAvailable(bool available) { displayAvailable_ = available; }
  void setTerminalInteractive(bool interactive) { interactive_ = interactive; }

  struct Tone {
    int frequency;
    double seconds;
  };
  std::vector<Tone> tones;      // every tone queued, in order
  int beeps = 0;                // standard beeps given
  std::string terminal;         // everything written to the text screen
  int terminalClears = 0;
  int presents = 0;             // pictures presented
  int terminalKeyWaits = 0;
  bool graphicsOpen = false;

  // --- Host
  bool openGraphicsScreen() override;
  void closeGraphicsScreen() override;
  void present(const std::uint8_t* pixels, const PaletteEntry* palette) override;
  void clearTextScreen() override;
  void writeText(std::string_view text) override;
  bool terminalInteractive() override { return interactive_; }
  void waitForTerminalKey() override { ++terminalKeyWaits; }
  void pumpEvents() override;
  void waitForEvents(int timeoutMs) override;
  double nowMs() override { return clockMs_; }
  void queueTone(int frequency, double seconds) override;
  int tonesPending() override { return 0; }
  void waitForTones(int) override {}
  void stopSound() override {}
  void beep() override { ++beeps; }

 private:
  void deliverNext();
  std::deque<ScriptStep> steps_;
  int shiftPollsLeft_ = 0;
  bool displayAvailable_ = true;
  bool interactive_ = false;
  double clockMs_ = 0;
};

// Writes the current picture through the current palette as a PNG file (for
// debugging and failing tests). Returns false when the file cannot be written.
bool writeScreenPng(const std::string& path);
