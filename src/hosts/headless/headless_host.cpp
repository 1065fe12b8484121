// The headless host: delivers a key script step by step and records what the program shows and sounds.
#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <utility>

#include "platform/keyboard/pc_keys.h"

namespace {

constexpr ShiftState modifierKeys =
    shiftBits::rightShift | shiftBits::leftShift | shiftBits::control | shiftBits::alt;

// The modifier and lock bits that make the shift byte `state` (Ctrl and Alt as the
// left keys); the Insert bit has none.
Modifiers modifiersFor(ShiftState state) {
  struct Bit {
    ShiftState shift;
    Modifiers mod;
  };
  constexpr Bit bits[] = {
      {shiftBits::rightShift, modifierBits::rightShift}, {shiftBits::leftShift, modifierBits::leftShift},
      {shiftBits::control, modifierBits::leftCtrl},      {shiftBits::alt, modifierBits::leftAlt},
      {shiftBits::scrollLock, modifierBits::scrollLock}, {shiftBits::numLock, modifierBits::numLock},
      {shiftBits::capsLock, modifierBits::capsLock},
  };
  Modifiers mod = 0;
  for (const Bit& bit : bits) {
    if ((state & bit.shift) != 0) mod |= bit.mod;
  }
  return mod;
}

// A pointer event through the host side of the service, as the window hosts deliver theirs.
void deliverPointer(const PointerEvent& event) {
  switch (event.kind) {
    case PointerEvent::Kind::press:
      deliverPointerPress(event.x, event.y, event.button);
      break;
    case PointerEvent::Kind::move:
      deliverPointerMove(event.x, event.y, event.button);
      break;
    case PointerEvent::Kind::release:
      deliverPointerRelease(event.x, event.y, event.button);
      break;
    case PointerEvent::Kind::wheel:
      deliverPointerWheel(event.wheelSteps);
      break;
  }
}

}  // namespace

namespace script {

std::vector<ScriptStep> typed(std::string_view text) {
  std::vector<ScriptStep> steps;
  steps.reserve(text.size());
  for (const char c : text) steps.push_back(key(characterKey(static_cast<unsigned char>(c))));
  return steps;
}

std::vector<ScriptStep> pointerDrag(std::initializer_list<std::pair<int, int>> points, PointerButton button) {
  std::vector<ScriptStep> steps;
  for (const auto& [x, y] : points) steps.push_back(steps.empty() ? pointerPress(x, y, button) : pointerMove(x, y, button));
  const auto& [x, y] = *(points.end() - 1);
  steps.push_back(pointerRelease(x, y, button));
  return steps;
}

}  // namespace script

void HeadlessHost::setScript(std::vector<ScriptStep> steps) {
  steps_.assign(std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
  shiftPolls_ = 0;
}

bool HeadlessHost::scriptDone() const { return steps_.empty() && !holding(); }

// The last shift step still holds the script for some reads of the shift state.
bool HeadlessHost::holding() const {
  return shiftStateReads() - shiftReadsAtStep_ < static_cast<std::uint64_t>(shiftPolls_);
}

void HeadlessHost::deliverNext() {
  ScriptStep step = std::move(steps_.front());
  steps_.pop_front();
  shiftPolls_ = 0;
  switch (step.kind) {
    case ScriptStep::Kind::key:
      pushKey(step.key);
      noteKeyDown();
      break;
    case ScriptStep::Kind::keys:
      for (const KeyCode& k : step.typedAhead) {
        pushKey(k);
        noteKeyDown();
      }
      break;
    case ScriptStep::Kind::keyDown:
      noteKeyDown();
      break;
    case ScriptStep::Kind::shift:
      // A Shift, Ctrl or Alt key that goes down is a key-down like any other.
      if ((step.state & ~currentShiftState() & modifierKeys) != 0) noteKeyDown();
      deliverModifiers(modifiersFor(step.state));
      shiftPolls_ = step.polls;
      shiftReadsAtStep_ = shiftStateReads();
      break;
    case ScriptStep::Kind::idle:
      break;
    case ScriptStep::Kind::close:
      requestClose();
      break;
    case ScriptStep::Kind::press:
      deliverKeyDown(step.press);
      deliverModifiers(step.press.mod);
      break;
    case ScriptStep::Kind::pointer:
      deliverPointer(step.pointer);
      break;
  }
}

void HeadlessHost::pumpEvents() {
  // A key, a close request or a pointer event not yet taken is input enough for this pump.
  if (keyWaiting() || closeRequested() || pointerEventWaiting() || holding()) return;
  if (steps_.empty()) throw ScriptEnded{};
  deliverNext();
}

// Time passes until the next event: a timed wait that the script holds over lets
// its time go by; any other wait ends the hold and takes the next step.
void HeadlessHost::waitForEvents(int timeoutMs) {
  if (timeoutMs < 0) {
    ++eventWaits;
  } else {
    ++timedEventWaits;
  }
  if (steps_.empty() && !holding()) throw ScriptEnded{};
  if (timeoutMs >= 0 && holding()) {
    clockMs_ += timeoutMs;
    return;
  }
  if (steps_.empty()) throw ScriptEnded{};  // held, but nothing comes after the hold
  deliverNext();
}

bool HeadlessHost::openGraphicsScreen() {
  if (!displayAvailable_) return false;
  graphicsOpen = true;
  return true;
}

void HeadlessHost::closeGraphicsScreen() { graphicsOpen = false; }

// Shows every frame at once: takes its changes, keeping them for tests to read.
void HeadlessHost::present() {
  ++presents;
  const FrameChanges changes = takeFrameChanges();
  shownBands.assign(changes.bands.begin(), changes.bands.end());
  shownColoursChanged = changes.coloursChanged;
}

void HeadlessHost::clearTextScreen() { ++terminalClears; }

void HeadlessHost::writeText(std::string_view text) { terminal += text; }

// The beep's tones in a row are a beep, which `tones` leaves out.
void HeadlessHost::queueTone(int frequency, double seconds) {
  sounded.push_back({frequency, seconds});
  tones.push_back({frequency, seconds});
  const auto beepStart = tones.end() - static_cast<std::ptrdiff_t>(std::min(tones.size(), beepTones.size()));
  if (std::equal(beepTones.begin(), beepTones.end(), beepStart, tones.end())) {
    tones.resize(tones.size() - beepTones.size());
    ++beeps;
  }
}
