// The key buffer, the shift byte and Insert toggle, the keys hosts deliver, and the polls.
#include "platform/keyboard/keyboard.h"

#include <cmath>
#include <deque>

#include "platform/display/display.h"
#include "platform/host/host.h"
#include "platform/keyboard/pc_keys.h"
#include "platform/pointer/pointer.h"

namespace {

// A PC buffer holds 15 keys; this one is generous so that a burst typed ahead is
// never lost, yet bounded against a host that floods it.
constexpr std::size_t bufferCapacity = 64;
constexpr ShiftState heldShiftKeys = shiftBits::leftShift | shiftBits::rightShift;
constexpr Modifiers lockBits = modifierBits::numLock | modifierBits::capsLock | modifierBits::scrollLock;

// The module's state; its default value is the state at program start.
struct KeyboardState {
  std::deque<KeyCode> buffer;
  ShiftState shiftState = 0;
  bool insertOn = false;  // switched by every press of Ins, as the PC keeps it
  // The keyboard as the host reports it: the modifier keys held, the lock keys'
  // bits, and whether the program has the keyboard's focus.
  Modifiers held = 0;
  Modifiers locks = 0;
  bool focused = true;
  std::uint64_t keyDowns = 0;
  std::uint64_t shiftReads = 0;
  bool closePending = false;  // the user asked to close and pressed no key since

  // What the previous readKey saw, so that a poll that can find nothing new blocks.
  bool previousPollEmpty = false;
  std::uint64_t changeCountAtPreviousPoll = 0;
  ShiftState shiftAtPreviousPoll = 0;
  std::uint64_t shiftReadsAtPreviousPoll = 0;
  // When the previous paced shift-state read returned.
  double previousPacedReadMs = -refreshMs;
  // The program took a key since it last read the shift byte. The read that follows
  // is not paced: with a Shift key held, the pass after a key plots the cell the
  // cursor moved onto, and that is part of the key's answer, shown with it at once.
  bool keyTakenSinceShiftRead = false;
};
KeyboardState keyboard;

bool shiftKeyHeld() { return (keyboard.shiftState & heldShiftKeys) != 0; }

// The shift byte made anew from the keyboard as it stands.
void makeShiftState() {
  keyboard.shiftState = keyboard.focused ? shiftStateFor(keyboard.held | keyboard.locks, keyboard.insertOn) : 0;
}

// Nothing can have changed for the program since its previous empty poll: it saw
// the same screen and the same shift byte, and no Shift key makes it plot. A held
// Shift counts only for a program that reads the shift byte between its polls (the
// edit loop); a wait for a key alone (a dialog, the line input) gets nothing from it.
bool pollWouldFindNothingNew() {
  const bool shiftMakesItPlot = shiftKeyHeld() && keyboard.shiftReads != keyboard.shiftReadsAtPreviousPoll;
  return keyboard.previousPollEmpty && displayChangeCount() == keyboard.changeCountAtPreviousPoll &&
         keyboard.shiftState == keyboard.shiftAtPreviousPoll && !shiftMakesItPlot;
}

KeyCode takeKey() {
  if (keyboard.buffer.empty()) return {};
  KeyCode key = std::move(keyboard.buffer.front());
  keyboard.buffer.pop_front();
  return key;
}

void waitForNextRefresh() {
  const double remaining = keyboard.previousPacedReadMs + refreshMs - platform::host().nowMs();
  if (remaining > 0) platform::host().waitForEvents(static_cast<int>(std::ceil(remaining)));
  keyboard.previousPacedReadMs = platform::host().nowMs();
}

}  // namespace

KeyCode readKey(CloseRequest close, PointerInput pointer) {
  presentIfChanged();
  platform::host().pumpEvents();
  const bool closeTaken = close == CloseRequest::asEscape && keyboard.closePending;
  const bool pointerTaken = pointer == PointerInput::keep && pointerEventWaiting();
  if (keyboard.buffer.empty() && !closeTaken && !pointerTaken && pollWouldFindNothingNew())
    platform::host().waitForEvents(-1);
  if (pointer == PointerInput::drop) dropPointerEvents();
  KeyCode key = takeKey();
  if (close == CloseRequest::ignore) {
    keyboard.closePending = false;
  } else if (key.empty() && keyboard.closePending) {
    keyboard.closePending = false;
    key = keys::escape;
  }
  keyboard.previousPollEmpty = key.empty();
  if (!key.empty()) keyboard.keyTakenSinceShiftRead = true;
  keyboard.changeCountAtPreviousPoll = displayChangeCount();
  keyboard.shiftAtPreviousPoll = keyboard.shiftState;
  keyboard.shiftReadsAtPreviousPoll = keyboard.shiftReads;
  return key;
}

ShiftState readShiftState() {
  presentIfChanged();
  platform::host().pumpEvents();
  // Only a read that follows no key is paced: neither the one after a key was taken
  // nor one that finds a key waiting, which the pass is about to take.
  if (shiftKeyHeld() && !keyboard.keyTakenSinceShiftRead && keyboard.buffer.empty()) waitForNextRefresh();
  keyboard.keyTakenSinceShiftRead = false;
  ++keyboard.shiftReads;
  return keyboard.shiftState;
}

KeyCode nextKey() {
  KeyCode key;
  while (key.empty()) key = readKey();
  return key;
}

void waitForKeyPress() {
  presentIfChanged();
  const std::uint64_t before = keyboard.keyDowns;
  while (keyboard.keyDowns == before) platform::host().waitForEvents(-1);
}

void pushKey(const KeyCode& key) {
  if (keyboard.buffer.size() < bufferCapacity) keyboard.buffer.push_back(key);
}

bool deliverKeyDown(const KeyPress& press) {
  noteKeyDown();
  const KeyCode key = pcKeyFor(press.key, press.printed, press.mod);
  if (key.empty()) return false;
  if (key == keys::insert && !press.repeat) keyboard.insertOn = !keyboard.insertOn;
  pushKey(key);
  return true;
}

void deliverTypedText(std::string_view characters) {
  if (!keyboard.focused) return;
  for (const char c : characters) pushKey(characterKey(static_cast<unsigned char>(c)));
}

bool keyWentDown(KeyId key, Modifiers locks, char32_t printed, bool repeat, char32_t typed) {
  if (!keyboard.focused) return false;
  keyboard.held |= modifierBitOf(key);
  keyboard.locks = locks & lockBits;
  const Modifiers mod = keyboard.held | keyboard.locks;
  const bool ownCode = deliverKeyDown({key, mod, printed, repeat});
  makeShiftState();
  if (ownCode || typed == 0 || (mod & (modifierBits::ctrl | modifierBits::alt)) != 0) return ownCode;
  const char c = static_cast<char>(cp437For(typed));
  if (c != 0) pushKey(characterKey(static_cast<unsigned char>(c)));
  return false;
}

void keyWentUp(KeyId key, Modifiers locks) {
  keyboard.held = static_cast<Modifiers>(keyboard.held & ~modifierBitOf(key));
  keyboard.locks = locks & lockBits;
  makeShiftState();
}

void keyboardFocus(bool focused) {
  keyboard.focused = focused;
  keyboard.held = 0;
  makeShiftState();
}

void keyboardLocks(Modifiers locks) {
  keyboard.locks = locks & lockBits;
  makeShiftState();
}

Modifiers heldModifierKeys() { return keyboard.held; }

void deliverModifiers(Modifiers mod, bool focused) {
  keyboard.held = mod & ~lockBits;
  keyboard.locks = mod & lockBits;
  keyboard.focused = focused;
  makeShiftState();
}

void noteKeyDown() {
  ++keyboard.keyDowns;
  keyboard.closePending = false;  // the user went on with a key: the close request lapses
}
void requestClose() { keyboard.closePending = true; }
bool closeRequested() { return keyboard.closePending; }
ShiftState currentShiftState() { return keyboard.shiftState; }
bool keyWaiting() { return !keyboard.buffer.empty(); }
void clearKeyBuffer() { keyboard.buffer.clear(); }
std::uint64_t keyDownCount() { return keyboard.keyDowns; }
std::uint64_t shiftStateReads() { return keyboard.shiftReads; }

void resetKeyboard() { keyboard = {}; }
