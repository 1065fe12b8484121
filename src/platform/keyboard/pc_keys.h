// The PC keyboard as the program knows it, for every host: physical keys by their
// USB usage numbers (the numbering of SDL's scancodes and of the browser's
// KeyboardEvent.code names), the one key table of PC codes, the modifier bits, the
// shift-state byte, and typed text in code page 437. Pure functions.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/code_page/code_page.h"
#include "platform/keyboard/keyboard.h"

// Physical keys (KeyId, keyboard.h) by their usage numbers on the USB keyboard page
// (AltGr's "mode" key, which has none, is 257 as in SDL).
namespace keyIds {
constexpr KeyId a = 4;
constexpr KeyId b = 5;
constexpr KeyId c = 6;
constexpr KeyId d = 7;
constexpr KeyId e = 8;
constexpr KeyId f = 9;
constexpr KeyId g = 10;
constexpr KeyId h = 11;
constexpr KeyId i = 12;
constexpr KeyId j = 13;
constexpr KeyId k = 14;
constexpr KeyId l = 15;
constexpr KeyId m = 16;
constexpr KeyId n = 17;
constexpr KeyId o = 18;
constexpr KeyId p = 19;
constexpr KeyId q = 20;
constexpr KeyId r = 21;
constexpr KeyId s = 22;
constexpr KeyId t = 23;
constexpr KeyId u = 24;
constexpr KeyId v = 25;
constexpr KeyId w = 26;
constexpr KeyId x = 27;
constexpr KeyId y = 28;
constexpr KeyId z = 29;
constexpr KeyId digit1 = 30;
constexpr KeyId digit2 = 31;
constexpr KeyId digit3 = 32;
constexpr KeyId digit4 = 33;
constexpr KeyId digit5 = 34;
constexpr KeyId digit6 = 35;
constexpr KeyId digit7 = 36;
constexpr KeyId digit8 = 37;
constexpr KeyId digit9 = 38;
constexpr KeyId digit0 = 39;
constexpr KeyId enter = 40;
constexpr KeyId escape = 41;
constexpr KeyId backspace = 42;
constexpr KeyId tab = 43;
constexpr KeyId space = 44;
constexpr KeyId minus = 45;
constexpr KeyId equals = 46;
constexpr KeyId leftBracket = 47;
constexpr KeyId rightBracket = 48;
constexpr KeyId backslash = 49;
constexpr KeyId semicolon = 51;
constexpr KeyId apostrophe = 52;
constexpr KeyId grave = 53;
constexpr KeyId comma = 54;
constexpr KeyId period = 55;
constexpr KeyId slash = 56;
constexpr KeyId f1 = 58;
constexpr KeyId f2 = 59;
constexpr KeyId f3 = 60;
constexpr KeyId f4 = 61;
constexpr KeyId f5 = 62;
constexpr KeyId f6 = 63;
constexpr KeyId f7 = 64;
constexpr KeyId f8 = 65;
constexpr KeyId f9 = 66;
constexpr KeyId f10 = 67;
constexpr KeyId f11 = 68;
constexpr KeyId f12 = 69;
constexpr KeyId capsLock = 57;
constexpr KeyId printScreen = 70;
constexpr KeyId scrollLock = 71;
constexpr KeyId pause = 72;
constexpr KeyId insert = 73;
constexpr KeyId home = 74;
constexpr KeyId pageUp = 75;
constexpr KeyId del = 76;
constexpr KeyId end = 77;
constexpr KeyId pageDown = 78;
constexpr KeyId right = 79;
constexpr KeyId left = 80;
constexpr KeyId down = 81;
constexpr KeyId up = 82;
constexpr KeyId numLock = 83;
constexpr KeyId kpDivide = 84;
constexpr KeyId kpMultiply = 85;
constexpr KeyId kpMinus = 86;
constexpr KeyId kpPlus = 87;
constexpr KeyId kpEnter = 88;
constexpr KeyId kp1 = 89;
constexpr KeyId kp2 = 90;
constexpr KeyId kp3 = 91;
constexpr KeyId kp4 = 92;
constexpr KeyId kp5 = 93;
constexpr KeyId kp6 = 94;
constexpr KeyId kp7 = 95;
constexpr KeyId kp8 = 96;
constexpr KeyId kp9 = 97;
constexpr KeyId kp0 = 98;
constexpr KeyId kpPeriod = 99;
constexpr KeyId intlBackslash = 100;  // the key beside left Shift on 102-key keyboards
constexpr KeyId leftCtrl = 224;
constexpr KeyId leftShift = 225;
constexpr KeyId leftAlt = 226;
constexpr KeyId leftGui = 227;
constexpr KeyId rightCtrl = 228;
constexpr KeyId rightShift = 229;
constexpr KeyId rightAlt = 230;
constexpr KeyId rightGui = 231;
constexpr KeyId mode = 257;
}  // namespace keyIds

// Modifier bits (Modifiers, keyboard.h) as hosts report them (the values SDL's
// KMOD_ bits have).
namespace modifierBits {
constexpr Modifiers leftShift = 0x0001, rightShift = 0x0002;
constexpr Modifiers leftCtrl = 0x0040, rightCtrl = 0x0080;
constexpr Modifiers leftAlt = 0x0100, rightAlt = 0x0200;
constexpr Modifiers leftGui = 0x0400, rightGui = 0x0800;
constexpr Modifiers numLock = 0x1000, capsLock = 0x2000, mode = 0x4000, scrollLock = 0x8000;
constexpr Modifiers shift = leftShift | rightShift, ctrl = leftCtrl | rightCtrl, alt = leftAlt | rightAlt,
                    gui = leftGui | rightGui;
}  // namespace modifierBits

// One cell of the key table: no code, a character, or NUL + a scan code.
using PcCode = std::uint16_t;
constexpr PcCode noCode = 0;
constexpr PcCode character(unsigned char c) { return static_cast<PcCode>(0x100 | c); }
constexpr PcCode scan(unsigned char s) { return static_cast<PcCode>(0x200 | s); }
KeyCode keyCodeOf(PcCode code);

// One physical key with what the PC's extended keyboard interface delivers for it
// alone and with Shift, Ctrl or Alt. Characters that hosts deliver as typed text
// (letters, digits, punctuation, Space) are noCode in the plain and Shift columns.
struct PcKey {
  KeyId key;
  PcCode plain, shift, ctrl, alt;
};
std::span<const PcKey> pcKeyTable();

// The code of key `physical` going down with the modifier bits `mod`, or empty when
// the key's character comes from typed text or the key gives no code. Letters and
// digits are taken by what the layout prints on the key (`printed`, lower case; 0
// when unknown), every other key by its position. Alt wins over Ctrl, Ctrl over
// Shift. The keypad's digit keys give the cursor block's codes unless Num Lock (or
// Shift with Num Lock off) makes them type digits.
KeyCode pcKeyFor(KeyId physical, char32_t printed, Modifiers mod);

// The browser's name of each physical key the program knows (its KeyboardEvent.code,
// "KeyA", "ArrowRight", "NumpadEnter"), for the web page, which numbers the keys it
// sends the program by this table: every key of the key table, every modifier key
// but AltGr's "mode" (which browsers name AltRight) and the lock keys, each once.
struct KeyName {
  KeyId key;
  std::string_view code;
};
std::span<const KeyName> keyboardEventCodes();
// The browser's name of `key` in that table; empty for a key it does not name.
std::string_view keyboardEventCodeOf(KeyId key);

// True for Shift, Ctrl, Alt, the GUI keys and AltGr: keys that only modify.
bool isModifierKey(KeyId key);
// The modifier bit a modifier key sets (0 for other keys).
Modifiers modifierBitOf(KeyId key);

// The PC shift-state byte for the modifier bits, with the Insert toggle that the
// keyboard service keeps. Bits are tested through masks: Num Lock may be on with
// anything else.
ShiftState shiftStateFor(Modifiers mod, bool insertOn);

// Typed text in code page 437: cp437For, cp437FromUtf8 and utf8FromCp437 of
// platform/code_page/code_page.h, the one table of the code page.
