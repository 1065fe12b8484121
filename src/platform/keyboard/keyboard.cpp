// The key buffer, the shift-state byte and the key-down count, and the polls over them.
#include "platform/keyboard/keyboard.h"

#include <cmath>
#include <deque>

#include "platform/display/display.h"
#include "platform/host.h"

namespace {

// A PC buffer holds 15 keys; this one is generous so that a burst typed ahead is
// never lost, yet bounded against a host that floods it.
constexpr std::size_t bufferCapacity = 64;
// Polls while a Shift key is held are paced to the display refresh.
constexpr double refreshMs = 1000.0 / 60.0;
constexpr ShiftState heldShiftKeys = shiftBits::leftShift | shiftBits::rightShift;

std::deque<KeyCode> buffer;
ShiftState shiftState = 0;
std::uint64_t keyDowns = 0;
std::uint64_t shiftReads = 0;
bool closePending = false;  // the user asked to close and went on with no key since

// What the previous readKey saw, so that a poll that can find nothing new blocks.
bool previousPollEmpty = false;
std::uint64_t changeCountAtPreviousPoll = 0;
ShiftState shiftAtPreviousPoll = 0;
std::uint64_t shiftReadsAtPreviousPoll = 0;
// When the previous paced shift-state read returned.
double previousPacedReadMs = -refreshMs;

bool shiftKeyHeld() { return (shiftState & heldShiftKeys) != 0; }

// Nothing can have changed for the program since its previous empty poll: it saw
// the same screen and the same shift byte, and no Shift key makes it plot. A held
// Shift counts only for a program that reads the shift byte between its polls (the
// edit loop); a wait for a key alone (a dialog, the line input) gets nothing from it.
bool pollWouldFindNothingNew() {
  const bool shiftMakesItPlot = shiftKeyHeld() && shiftReads != shiftReadsAtPreviousPoll;
  return previousPollEmpty && displayChangeCount() == changeCountAtPreviousPoll &&
         shiftState == shiftAtPreviousPoll && !shiftMakesItPlot;
}

KeyCode takeKey() {
  if (buffer.empty()) return {};
  KeyCode key = std::move(buffer.front());
  buffer.pop_front();
  return key;
}

void waitForNextRefresh() {
  const double remaining = previousPacedReadMs + refreshMs - host().nowMs();
  if (remaining > 0) host().waitForEvents(static_cast<int>(std::ceil(remaining)));
  previousPacedReadMs = host().nowMs();
}

}  // namespace

KeyCode readKey(CloseRequest close) {
  presentIfChanged();
  host().pumpEvents();
  const bool closeTaken = close == CloseRequest::asEscape && closePending;
  if (buffer.empty() && !closeTaken && pollWouldFindNothingNew()) host().waitForEvents(-1);
  KeyCode key = takeKey();
  if (close == CloseRequest::ignore) {
    closePending = false;
  } else if (key.empty() && closePending) {
    closePending = false;
    key = keys::escape;
  }
  previousPollEmpty = key.empty();
  changeCountAtPreviousPoll = displayChangeCount();
  shiftAtPreviousPoll = shiftState;
  shiftReadsAtPreviousPoll = shiftReads;
  return key;
}

ShiftState readShiftState() {
  presentIfChanged();
  host().pumpEvents();
  if (shiftKeyHeld()) waitForNextRefresh();
  ++shiftReads;
  return shiftState;
}

KeyCode nextKey() {
  KeyCode key;
  while (key.empty()) key = readKey();
  return key;
}

void waitForKeyPress() {
  presentIfChanged();
  const std::uint64_t before = keyDowns;
  while (keyDowns == before) host().waitForEvents(-1);
}

void pushKey(const KeyCode& key) {
  if (buffer.size() < bufferCapacity) buffer.push_back(key);
}

void setShiftState(ShiftState state) { shiftState = state; }
void noteKeyDown() {
  ++keyDowns;
  closePending = false;  // the user went on with a key: the close request lapses
}
void requestClose() { closePending = true; }
bool closeRequested() { return closePending; }
ShiftState currentShiftState() { return shiftState; }
bool keyWaiting() { return !buffer.empty(); }
void clearKeyBuffer() { buffer.clear(); }
std::uint64_t keyDownCount() { return keyDowns; }
std::uint64_t shiftStateReads() { return shiftReads; }

void resetKeyboard() {
  buffer.clear();
  shiftState = 0;
  keyDowns = 0;
  shiftReads = 0;
  closePending = false;
  previousPollEmpty = false;
  changeCountAtPreviousPoll = 0;
  shiftAtPreviousPoll = 0;
  shiftReadsAtPreviousPoll = 0;
  previousPacedReadMs = -refreshMs;
}
