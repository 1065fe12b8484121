// Keyboard services: PC key codes, the key buffer, the shift-state byte and the wait
// for a key going down.
//
// Hosts deliver key events (the "host side" below); the program reads the keys and
// the shift byte with readKey, readShiftState and waitForKeyPress. The reads behave
// to the program as non-waiting polls, but a poll that could find nothing new (no key
// waiting, nothing drawn and the shift byte unchanged since the previous empty
// poll, and no held Shift key that the program reads between its polls to plot)
// blocks on the host's event wait, so an idle program costs nothing. While a Shift
// key is held, reads of the shift byte are paced to the display refresh, except the
// first one after the program took a key and one that finds a key waiting: the pass
// that takes a key and the one that completes its answer (plotting the cell the
// cursor moved onto) run at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A key as the PC's extended keyboard interface delivers it: empty (no key), one
// character (an ordinary key), or NUL followed by the scan code (any other key).
using KeyCode = std::string;

inline KeyCode characterKey(unsigned char c) { return KeyCode(1, static_cast<char>(c)); }
inline KeyCode extendedKey(unsigned char scan) {
  KeyCode k(2, '\0');
  k[1] = static_cast<char>(scan);
  return k;
}

// The key codes the program tests, named once.
namespace keys {
inline const KeyCode backspace = characterKey(8);
inline const KeyCode tab = characterKey(9);
inline const KeyCode ctrlEnter = characterKey(10);
inline const KeyCode enter = characterKey(13);  // Return
inline const KeyCode escape = characterKey(27);
inline const KeyCode space = characterKey(32);
inline const KeyCode f1 = extendedKey(59);
inline const KeyCode f2 = extendedKey(60);
inline const KeyCode f3 = extendedKey(61);
inline const KeyCode f5 = extendedKey(63);
inline const KeyCode f6 = extendedKey(64);
inline const KeyCode f7 = extendedKey(65);
inline const KeyCode home = extendedKey(71);
inline const KeyCode up = extendedKey(72);
inline const KeyCode pageUp = extendedKey(73);
inline const KeyCode left = extendedKey(75);
inline const KeyCode right = extendedKey(77);
inline const KeyCode end = extendedKey(79);
inline const KeyCode down = extendedKey(80);
inline const KeyCode pageDown = extendedKey(81);
inline const KeyCode insert = extendedKey(82);
inline const KeyCode del = extendedKey(83);
inline const KeyCode ctrlLeft = extendedKey(115);
inline const KeyCode ctrlRight = extendedKey(116);
inline const KeyCode ctrlEnd = extendedKey(117);
inline const KeyCode altUp = extendedKey(152);
inline const KeyCode altLeft = extendedKey(155);
inline const KeyCode altRight = extendedKey(157);
inline const KeyCode altDown = extendedKey(160);
// Letters as they come without Shift or Caps Lock (the sprite tools' keys).
inline const KeyCode letterA = characterKey('a');
inline const KeyCode letterC = characterKey('c');
inline const KeyCode letterD = characterKey('d');
inline const KeyCode letterF = characterKey('f');
inline const KeyCode letterH = characterKey('h');
inline const KeyCode letterL = characterKey('l');
inline const KeyCode letterR = characterKey('r');
inline const KeyCode letterS = characterKey('s');
inline const KeyCode letterV = characterKey('v');
inline const KeyCode letterW = characterKey('w');
// Ctrl with a letter gives the control character 1..26.
inline const KeyCode ctrlB = characterKey(2);
inline const KeyCode ctrlC = characterKey(3);  // Break
inline const KeyCode ctrlE = characterKey(5);
inline const KeyCode ctrlF = characterKey(6);
inline const KeyCode ctrlK = characterKey(11);
inline const KeyCode ctrlN = characterKey(14);
inline const KeyCode ctrlR = characterKey(18);
inline const KeyCode ctrlU = characterKey(21);
inline const KeyCode ctrlY = characterKey(25);
inline const KeyCode ctrlZ = characterKey(26);
// The function keys' scan codes: F1..F10, then F11 and F12 apart; each with Shift,
// Ctrl and Alt variants.
constexpr unsigned char f1Scan = 59, f10Scan = 68;
constexpr unsigned char shiftF1Scan = 84, altF10Scan = 113;  // Shift, Ctrl, Alt + F1..F10
constexpr unsigned char f11Scan = 133, altF12Scan = 140;     // F11, F12 and their variants
}  // namespace keys

// The shift-state byte as the PC keeps it.
using ShiftState = std::uint8_t;
namespace shiftBits {
constexpr ShiftState rightShift = 0x01;
constexpr ShiftState leftShift = 0x02;
constexpr ShiftState control = 0x04;
constexpr ShiftState alt = 0x08;
constexpr ShiftState scrollLock = 0x10;
constexpr ShiftState numLock = 0x20;
constexpr ShiftState capsLock = 0x40;
constexpr ShiftState insert = 0x80;
}  // namespace shiftBits

// --- Program side -------------------------------------------------------------

// What a read of the keys does with the user's request to close the window (the
// host's close button): the edit loop takes it as Esc, and so asks the quit
// question; every other wait ignores it, so that a dialog, the quit panel or the
// error panel (whose Esc ends the program without asking) never loses the sprite.
enum class CloseRequest { ignore, asEscape };
// What a read of the keys does with the pointer's events (pointer.h): the edit loop
// keeps them, and its read then does not block while one waits; every other read
// drops them, so that a click never answers a question.
enum class PointerInput { drop, keep };

// Never waits (see above); takes the key from the buffer. A pending close request
// is dropped with ignore; with asEscape it gives Esc once the buffer is empty.
KeyCode readKey(CloseRequest close = CloseRequest::ignore, PointerInput pointer = PointerInput::drop);
KeyCode nextKey();             // readKey until it gives a key; nothing else is looked at
ShiftState readShiftState();   // the byte at the moment of the call (paced, see above)
void waitForKeyPress();        // until the next key goes down; takes nothing

// --- Host side ----------------------------------------------------------------

// Hosts report the keyboard as they see it: physical keys going down and up, by
// their USB usage numbers, with the lock keys' state as it stands with each; the
// characters their text input types; the keyboard's focus; and the user's request to
// close the window. The service keeps which modifier keys are held, turns the keys
// into PC codes through the key table (pc_keys.h), keeps the Insert toggle and makes
// the shift byte.

// A physical key: its usage number on the USB keyboard page (keyIds, pc_keys.h).
using KeyId = std::uint16_t;
// Modifier and lock bits as hosts report them (modifierBits, pc_keys.h).
using Modifiers = std::uint16_t;

// A key went down, as the keyboard reports it (nothing without the focus): a held
// modifier key counts from now on, and the key goes to the buffer as deliverKeyDown
// puts it, with the held modifiers and `locks`, the lock keys' bits. A key without a
// code of its own types `typed` (a character, 0 for none) unless Ctrl or Alt is
// held; a host whose text input types apart (deliverTypedText) gives none. True when
// the key gave a code of its own (Alt+A gives NUL + 30 only).
bool keyWentDown(KeyId key, Modifiers locks, char32_t printed = 0, bool repeat = false, char32_t typed = 0);
// A key went up: a modifier key is held no longer.
void keyWentUp(KeyId key, Modifiers locks);
// The keyboard's focus came or went: without it nothing is held (keys released
// elsewhere send no key-up), keys and typed text are not the program's and the shift
// byte is 0.
void keyboardFocus(bool focused);
// The lock keys' bits as they now stand (they may change without a key event).
void keyboardLocks(Modifiers locks);
// The modifier keys held now, as their modifier bits.
Modifiers heldModifierKeys();

struct KeyPress {
  KeyId key;
  Modifiers mod;         // the modifier and lock bits as they stand with it
  char32_t printed = 0;  // what the layout prints on a letter or digit key, lower case; 0: unknown
  bool repeat = false;   // the keyboard repeating a held key
};
// A key went down with the bits `press.mod`: a key-down (see noteKeyDown), its PC
// code into the buffer, and Ins (not a repeat) switches Insert. True when the key
// gave a code of its own: a character it also types is then not the program's.
bool deliverKeyDown(const KeyPress& press);
// Characters typed through the host's text input, in code page 437: each a key
// (nothing without the focus).
void deliverTypedText(std::string_view characters);
void requestClose();                    // the user asked to close the window

// For a host that scripts the keyboard's state rather than reporting keys (the
// headless host): the modifier and lock bits as they now stand, all at once; without
// the keyboard's focus (`focused` false) nothing held counts and the byte is 0.
void deliverModifiers(Modifiers mod, bool focused = true);

// For a host that scripts keys by their PC codes (the headless host).
void pushKey(const KeyCode& key);       // appends to the key buffer
void noteKeyDown();                     // a key went down (modifiers included); a close request lapses

ShiftState currentShiftState();         // without pumping
bool keyWaiting();
void clearKeyBuffer();
void resetKeyboard();                   // the state at program start: empty buffer, byte 0, Insert off
std::uint64_t keyDownCount();           // key-downs noted so far
std::uint64_t shiftStateReads();        // readShiftState calls so far
bool closeRequested();                  // a close request is pending
