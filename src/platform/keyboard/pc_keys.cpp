// The key table: physical keys to the PC BIOS extended keyboard's codes; their browser names.
//
// Keys are named by their USB usage numbers (Home 74, Right 79); the PC codes below are
// the BIOS's: scan codes for keys without a character, the character for the
// rest, and the BIOS's own codes for the Shift, Ctrl and Alt variants (Ctrl+Left
// 115, Alt+Up 152, Shift+F1 84, Alt+1 120 and so on). The separate cursor block and
// the keypad give the same codes.
#include "platform/keyboard/pc_keys.h"

#include <array>

namespace {

// Turns a physical key and the modifiers held with it into the code the program reads, by lookup
// in constant tables. A key is first moved to the row of the letter or digit its layout prints,
// then its row is found, one column is picked by the modifiers, and that cell is unpacked into a
// key code. An empty code is a normal answer: the key has no row, its cell is blank, or the keypad
// is typing a digit. Modifier keys have a table of their own, which gives their bits, and a
// further function folds such bits into the shift-state byte. Nothing here changes at run time, so
// the functions can be called in any order.
constexpr PcCode none = noCode;
// The short names keep the table in columns. Which of the two is used matters as much as the
// number: ch(30) under Ctrl+6 is the single character 30, while sc(30) under Alt+A is NUL followed
// by 30.
constexpr PcCode ch(unsigned char c) { return character(c); }
constexpr PcCode sc(unsigned char s) { return scan(s); }

// key                     plain     shift     ctrl      alt
constexpr std::array pcKeys{
    PcKey{keyIds::escape,       ch(27),   ch(27),   ch(27),   sc(1)},
    PcKey{keyIds::digit1,       none,     none,     none,     sc(120)},
    PcKey{keyIds::digit2,       none,     none,     sc(3),    sc(121)},
    PcKey{keyIds::digit3,       none,     none,     none,     sc(122)},
    PcKey{keyIds::digit4,       none,     none,     none,     sc(123)},
    PcKey{keyIds::digit5,       none,     none,     none,     sc(124)},
    PcKey{keyIds::digit6,       none,     none,     ch(30),   sc(125)},
    PcKey{keyIds::digit7,       none,     none,     none,     sc(126)},
    PcKey{keyIds::digit8,       none,     none,     none,     sc(127)},
    PcKey{keyIds::digit9,       none,     none,     none,     sc(128)},
    PcKey{keyIds::digit0,       none,     none,     none,     sc(129)},
    PcKey{keyIds::minus,        none,     none,     ch(31),   sc(130)},
    PcKey{keyIds::equals,       none,     none,     none,     sc(131)},
    PcKey{keyIds::backspace,    ch(8),    ch(8),    ch(127),  sc(14)},
    PcKey{keyIds::tab,          ch(9),    sc(15),   sc(148),  sc(165)},
    PcKey{keyIds::q,            none,     none,     ch(17),   sc(16)},
    PcKey{keyIds::w,            none,     none,     ch(23),   sc(17)},
    PcKey{keyIds::e,            none,     none,     ch(5),    sc(18)},
    PcKey{keyIds::r,            none,     none,     ch(18),   sc(19)},
    PcKey{keyIds::t,            none,     none,     ch(20),   sc(20)},
    PcKey{keyIds::y,            none,     none,     ch(25),   sc(21)},
    PcKey{keyIds::u,            none,     none,     ch(21),   sc(22)},
    PcKey{keyIds::i,            none,     none,     ch(9),    sc(23)},
    PcKey{keyIds::o,            none,     none,     ch(15),   sc(24)},
    PcKey{keyIds::p,            none,     none,     ch(16),   sc(25)},
    PcKey{keyIds::leftBracket,  none,     none,     ch(27),   sc(26)},
    PcKey{keyIds::rightBracket, none,     none,     ch(29),   sc(27)},
    PcKey{keyIds::enter,        ch(13),   ch(13),   ch(10),   sc(28)},
    PcKey{keyIds::a,            none,     none,     ch(1),    sc(30)},
    PcKey{keyIds::s,            none,     none,     ch(19),   sc(31)},
    PcKey{keyIds::d,            none,     none,     ch(4),    sc(32)},
    PcKey{keyIds::f,            none,     none,     ch(6),    sc(33)},
    PcKey{keyIds::g,            none,     none,     ch(7),    sc(34)},
    PcKey{keyIds::h,            none,     none,     ch(8),    sc(35)},
    PcKey{keyIds::j,            none,     none,     ch(10),   sc(36)},
    PcKey{keyIds::k,            none,     none,     ch(11),   sc(37)},
    PcKey{keyIds::l,            none,     none,     ch(12),   sc(38)},
    PcKey{keyIds::semicolon,    none,     none,     none,     sc(39)},
    PcKey{keyIds::apostrophe,   none,     none,     none,     sc(40)},
    PcKey{keyIds::grave,        none,     none,     none,     sc(41)},
    PcKey{keyIds::backslash,    none,     none,     ch(28),   sc(43)},
    PcKey{keyIds::z,            none,     none,     ch(26),   sc(44)},
    PcKey{keyIds::x,            none,     none,     ch(24),   sc(45)},
    PcKey{keyIds::c,            none,     none,     ch(3),    sc(46)},
    PcKey{keyIds::v,            none,     none,     ch(22),   sc(47)},
    PcKey{keyIds::b,            none,     none,     ch(2),    sc(48)},
    PcKey{keyIds::n,            none,     none,     ch(14),   sc(49)},
    PcKey{keyIds::m,            none,     none,     ch(13),   sc(50)},
    PcKey{keyIds::comma,        none,     none,     none,     sc(51)},
    PcKey{keyIds::period,       none,     none,     none,     sc(52)},
    PcKey{keyIds::slash,        none,     none,     none,     sc(53)},
    PcKey{keyIds::kpMultiply,   none,     none,     sc(150),  sc(55)},
    PcKey{keyIds::space,        none,     none,     ch(32),   ch(32)},
    PcKey{keyIds::f1,           sc(59),   sc(84),   sc(94),   sc(104)},
    PcKey{keyIds::f2,           sc(60),   sc(85),   sc(95),   sc(105)},
    PcKey{keyIds::f3,           sc(61),   sc(86),   sc(96),   sc(106)},
    PcKey{keyIds::f4,           sc(62),   sc(87),   sc(97),   sc(107)},
    PcKey{keyIds::f5,           sc(63),   sc(88),   sc(98),   sc(108)},
    PcKey{keyIds::f6,           sc(64),   sc(89),   sc(99),   sc(109)},
    PcKey{keyIds::f7,           sc(65),   sc(90),   sc(100),  sc(110)},
    PcKey{keyIds::f8,           sc(66),   sc(91),   sc(101),  sc(111)},
    PcKey{keyIds::f9,           sc(67),   sc(92),   sc(102),  sc(112)},
    PcKey{keyIds::f10,          sc(68),   sc(93),   sc(103),  sc(113)},
    PcKey{keyIds::f11,          sc(133),  sc(135),  sc(137),  sc(139)},
    PcKey{keyIds::f12,          sc(134),  sc(136),  sc(138),  sc(140)},
    // The keypad; its digit keys follow Num Lock (see pcKeyFor).
    PcKey{keyIds::kp7,          sc(71),   sc(71),   sc(119),  sc(151)},
    PcKey{keyIds::kp8,          sc(72),   sc(72),   sc(141),  sc(152)},
    PcKey{keyIds::kp9,          sc(73),   sc(73),   sc(132),  sc(153)},
    PcKey{keyIds::kpMinus,      none,     none,     sc(142),  sc(74)},
    PcKey{keyIds::kp4,          sc(75),   sc(75),   sc(115),  sc(155)},
    PcKey{keyIds::kp5,          sc(76),   sc(76),   sc(143),  none},
    PcKey{keyIds::kp6,          sc(77),   sc(77),   sc(116),  sc(157)},
    PcKey{keyIds::kpPlus,       none,     none,     sc(144),  sc(78)},
    PcKey{keyIds::kp1,          sc(79),   sc(79),   sc(117),  sc(159)},
    PcKey{keyIds::kp2,          sc(80),   sc(80),   sc(145),  sc(160)},
    PcKey{keyIds::kp3,          sc(81),   sc(81),   sc(118),  sc(161)},
    PcKey{keyIds::kp0,          sc(82),   sc(82),   sc(146),  sc(162)},
    PcKey{keyIds::kpPeriod,     sc(83),   sc(83),   sc(147),  sc(163)},
    PcKey{keyIds::kpDivide,     none,     none,     sc(149),  sc(164)},
    PcKey{keyIds::kpEnter,      ch(13),   ch(13),   ch(10),   sc(166)},
    // The separate cursor block.
    PcKey{keyIds::insert,       sc(82),   sc(82),   sc(146),  sc(162)},
    PcKey{keyIds::del,          sc(83),   sc(83),   sc(147),  sc(163)},
    PcKey{keyIds::home,         sc(71),   sc(71),   sc(119),  sc(151)},
    PcKey{keyIds::end,          sc(79),   sc(79),   sc(117),  sc(159)},
    PcKey{keyIds::pageUp,       sc(73),   sc(73),   sc(132),  sc(153)},
    PcKey{keyIds::pageDown,     sc(81),   sc(81),   sc(118),  sc(161)},
    PcKey{keyIds::up,           sc(72),   sc(72),   sc(141),  sc(152)},
    PcKey{keyIds::down,         sc(80),   sc(80),   sc(145),  sc(160)},
    PcKey{keyIds::left,         sc(75),   sc(75),   sc(115),  sc(155)},
    PcKey{keyIds::right,        sc(77),   sc(77),   sc(116),  sc(157)},
};

// What the browser calls each key (the UI Events KeyboardEvent code values).
constexpr std::array keyNames{
    KeyName{keyIds::a, "KeyA"}, KeyName{keyIds::b, "KeyB"}, KeyName{keyIds::c, "KeyC"},
    KeyName{keyIds::d, "KeyD"}, KeyName{keyIds::e, "KeyE"}, KeyName{keyIds::f, "KeyF"},
    KeyName{keyIds::g, "KeyG"}, KeyName{keyIds::h, "KeyH"}, KeyName{keyIds::i, "KeyI"},
    KeyName{keyIds::j, "KeyJ"}, KeyName{keyIds::k, "KeyK"}, KeyName{keyIds::l, "KeyL"},
    KeyName{keyIds::m, "KeyM"}, KeyName{keyIds::n, "KeyN"}, KeyName{keyIds::o, "KeyO"},
    KeyName{keyIds::p, "KeyP"}, KeyName{keyIds::q, "KeyQ"}, KeyName{keyIds::r, "KeyR"},
    KeyName{keyIds::s, "KeyS"}, KeyName{keyIds::t, "KeyT"}, KeyName{keyIds::u, "KeyU"},
    KeyName{keyIds::v, "KeyV"}, KeyName{keyIds::w, "KeyW"}, KeyName{keyIds::x, "KeyX"},
    KeyName{keyIds::y, "KeyY"}, KeyName{keyIds::z, "KeyZ"},
    KeyName{keyIds::digit1, "Digit1"}, KeyName{keyIds::digit2, "Digit2"}, KeyName{keyIds::digit3, "Digit3"},
    KeyName{keyIds::digit4, "Digit4"}, KeyName{keyIds::digit5, "Digit5"}, KeyName{keyIds::digit6, "Digit6"},
    KeyName{keyIds::digit7, "Digit7"}, KeyName{keyIds::digit8, "Digit8"}, KeyName{keyIds::digit9, "Digit9"},
    KeyName{keyIds::digit0, "Digit0"},
    KeyName{keyIds::enter, "Enter"}, KeyName{keyIds::escape, "Escape"},
    KeyName{keyIds::backspace, "Backspace"}, KeyName{keyIds::tab, "Tab"}, KeyName{keyIds::space, "Space"},
    KeyName{keyIds::minus, "Minus"},
    KeyName{keyIds::equals, "Equal"}, KeyName{keyIds::leftBracket, "BracketLeft"},
    KeyName{keyIds::rightBracket, "BracketRight"}, KeyName{keyIds::backslash, "Backslash"},
    KeyName{keyIds::semicolon, "Semicolon"}, KeyName{keyIds::apostrophe, "Quote"},
    KeyName{keyIds::grave, "Backquote"}, KeyName{keyIds::comma, "Comma"}, KeyName{keyIds::period, "Period"},
    KeyName{keyIds::slash, "Slash"}, KeyName{keyIds::capsLock, "CapsLock"},
    KeyName{keyIds::f1, "F1"}, KeyName{keyIds::f2, "F2"}, KeyName{keyIds::f3, "F3"},
    KeyName{keyIds::f4, "F4"}, KeyName{keyIds::f5, "F5"}, KeyName{keyIds::f6, "F6"},
    KeyName{keyIds::f7, "F7"}, KeyName{keyIds::f8, "F8"}, KeyName{keyIds::f9, "F9"},
    KeyName{keyIds::f10, "F10"}, KeyName{keyIds::f11, "F11"}, KeyName{keyIds::f12, "F12"},
    KeyName{keyIds::printScreen, "PrintScreen"}, KeyName{keyIds::scrollLock, "ScrollLock"},
    KeyName{keyIds::pause, "Pause"}, KeyName{keyIds::insert, "Insert"}, KeyName{keyIds::home, "Home"},
    KeyName{keyIds::pageUp, "PageUp"}, KeyName{keyIds::del, "Delete"}, KeyName{keyIds::end, "End"},
    KeyName{keyIds::pageDown, "PageDown"}, KeyName{keyIds::right, "ArrowRight"},
    KeyName{keyIds::left, "ArrowLeft"}, KeyName{keyIds::down, "ArrowDown"}, KeyName{keyIds::up, "ArrowUp"},
    KeyName{keyIds::numLock, "NumLock"}, KeyName{keyIds::kpDivide, "NumpadDivide"},
    KeyName{keyIds::kpMultiply, "NumpadMultiply"}, KeyName{keyIds::kpMinus, "NumpadSubtract"},
    KeyName{keyIds::kpPlus, "NumpadAdd"}, KeyName{keyIds::kpEnter, "NumpadEnter"},
    KeyName{keyIds::kp1, "Numpad1"}, KeyName{keyIds::kp2, "Numpad2"}, KeyName{keyIds::kp3, "Numpad3"},
    KeyName{keyIds::kp4, "Numpad4"}, KeyName{keyIds::kp5, "Numpad5"}, KeyName{keyIds::kp6, "Numpad6"},
    KeyName{keyIds::kp7, "Numpad7"}, KeyName{keyIds::kp8, "Numpad8"}, KeyName{keyIds::kp9, "Numpad9"},
    KeyName{keyIds::kp0, "Numpad0"}, KeyName{keyIds::kpPeriod, "NumpadDecimal"},
    KeyName{keyIds::intlBackslash, "IntlBackslash"},
    KeyName{keyIds::leftCtrl, "ControlLeft"}, KeyName{keyIds::leftShift, "ShiftLeft"},
    KeyName{keyIds::leftAlt, "AltLeft"}, KeyName{keyIds::leftGui, "MetaLeft"},
    KeyName{keyIds::rightCtrl, "ControlRight"}, KeyName{keyIds::rightShift, "ShiftRight"},
    KeyName{keyIds::rightAlt, "AltRight"}, KeyName{keyIds::rightGui, "MetaRight"},
};

// Relies on the keypad's usage numbers running 1 to 9 and then 0 (89 to 98), so kp0 is the upper
// end of the range and not the lower. The period key, 99, counts as well because it too switches
// between a cursor code and a typed character.
bool isKeypadDigitKey(KeyId key) {
  return (key >= keyIds::kp1 && key <= keyIds::kp0) || key == keyIds::kpPeriod;
}

// Letters and digits by what the layout prints on the key (`printed`, lower case for
// letters), so that Ctrl+C is Ctrl+C on any layout; their table rows are those of
// the US positions.
KeyId positionOf(KeyId key, char32_t printed) {
  // Letters have consecutive usage numbers from a = 4, so a printed 'c' gives 4 + 2 = 6. On a
  // French layout the key in the US Q position prints 'a' and so takes the row of A, where Ctrl
  // gives character 1.
  if (printed >= U'a' && printed <= U'z') return static_cast<KeyId>(keyIds::a + (printed - U'a'));
  // Digits 1 to 9 are 30 to 38, so a printed '7' gives 30 + 6 = 36. The physical key is not looked
  // at: a keypad key passed with a printed digit would land on the main row's digit and lose its
  // cursor code, so `printed` has to be 0 for it.
  if (printed >= U'1' && printed <= U'9') return static_cast<KeyId>(keyIds::digit1 + (printed - U'1'));
  // Zero needs its own case because its usage number, 39, follows that of 9 instead of preceding
  // that of 1.
  if (printed == U'0') return keyIds::digit0;
  // An unknown (0), upper-case or other printed character leaves the key at its physical position.
  // A digit key whose layout prints '&' therefore still uses its digit's row.
  return key;
}

// Searches from the top, so the order of the rows is free, but a second row for the same key would
// never be reached. The pointer refers to the constant table and stays valid.
const PcKey* rowOf(KeyId key) {
  for (const PcKey& row : pcKeys) {
    if (row.key == key) return &row;
  }
  // Lock keys, modifier keys, Print Screen, Pause and the extra key beside left Shift have no row
  // and end here, so callers must test for null.
  return nullptr;
}

// Left and right keys are paired with different bits, so a set of held keys can lose one of them
// while the other still counts.
struct ModifierKey {
  KeyId key;
  Modifiers bit;
};
// Caps Lock, Num Lock and Scroll Lock are left out although they have modifier bits: those bits
// tell whether a lock is on, not whether its key is held. Each bit listed must be nonzero, since
// isModifierKey takes 0 to mean "not a modifier".
constexpr std::array modifierKeys{
    ModifierKey{keyIds::leftShift, modifierBits::leftShift},
    ModifierKey{keyIds::rightShift, modifierBits::rightShift},
    ModifierKey{keyIds::leftCtrl, modifierBits::leftCtrl},
    ModifierKey{keyIds::rightCtrl, modifierBits::rightCtrl},
    ModifierKey{keyIds::leftAlt, modifierBits::leftAlt},
    ModifierKey{keyIds::rightAlt, modifierBits::rightAlt},
    ModifierKey{keyIds::leftGui, modifierBits::leftGui},
    ModifierKey{keyIds::rightGui, modifierBits::rightGui},
    ModifierKey{keyIds::mode, modifierBits::mode},
};

}  // namespace

// The tag above the low byte decides the form of the result, not the value itself. character(13)
// is 0x10D and gives one character, 13; scan(75) is 0x24B and gives two, NUL and 75.
KeyCode keyCodeOf(PcCode code) {
  // Drops the tag, leaving the 0 to 255 that was packed in.
  const auto value = static_cast<unsigned char>(code & 0xFF);
  if ((code & 0x100) != 0) return characterKey(value);
  if ((code & 0x200) != 0) return extendedKey(value);
  // Reached by noCode, which has neither tag. The empty string is the same value that stands for
  // "no key".
  return {};
}

// The span looks straight into the constant table and copies nothing, so it may be kept for as
// long as the program runs.
std::span<const PcKey> pcKeyTable() { return pcKeys; }

// Entries must be matched by their `key` and not by index: the list starts with usage number 4 and
// does not follow numeric order throughout.
std::span<const KeyName> keyboardEventCodes() { return keyNames; }

// The view returned points at a string literal, so it outlives the call. The "mode" key is one
// that has a modifier bit but no name, and gives an empty view.
std::string_view keyboardEventCodeOf(KeyId key) {
  for (const KeyName& name : keyNames) {
    if (name.key == key) return name.code;
  }
  return {};
}

// Traced for Ctrl with the key that prints 'z' on a German layout (the US Y position): the key
// becomes z, its row is found, Alt is not held, and the Ctrl column gives character 26. An empty
// result does not tell which of its causes applied.
KeyCode pcKeyFor(KeyId physical, char32_t printed, Modifiers mod) {
  const KeyId key = positionOf(physical, printed);
  const PcKey* row = rowOf(key);
  // A modifier key going down by itself leaves here, as it has no row.
  if (row == nullptr) return {};
  const bool shift = (mod & modifierBits::shift) != 0;
  // Returns even when the cell is blank, so Alt with keypad 5 gives nothing and does not fall back
  // to another column. Either Alt key counts, but the "mode" bit does not: with that bit alone a
  // letter stays in its blank plain or Shift cell and is left to typed text.
  if ((mod & modifierBits::alt) != 0) return keyCodeOf(row->alt);
  // Tested ahead of the keypad rule, so Ctrl with keypad 4 gives NUL + 115 whether Num Lock is on
  // or off.
  if ((mod & modifierBits::ctrl) != 0) return keyCodeOf(row->ctrl);
  if (isKeypadDigitKey(key)) {
    // Num Lock on, or Shift with it off, makes these keys type their digit.
    const bool numLock = (mod & modifierBits::numLock) != 0;
    // Shift reverses Num Lock, so equal flags mean cursor movement and different flags mean a
    // digit. Keypad 8 gives NUL + 72 with both off or both on, and an empty code with just one on.
    // The plain column serves both equal cases because these rows hold the same code under Shift.
    return numLock == shift ? keyCodeOf(row->plain) : KeyCode{};
  }
  // Shift+Tab gives NUL + 15 here, while Shift+A finds a blank cell and gives an empty code.
  return keyCodeOf(shift ? row->shift : row->plain);
}

// Follows the modifier table through modifierBitOf, so a key added there is recognised here too.
// Lock keys give false.
bool isModifierKey(KeyId key) { return modifierBitOf(key) != 0; }

Modifiers modifierBitOf(KeyId key) {
  for (const ModifierKey& m : modifierKeys) {
    if (m.key == key) return m.bit;
  }
  // Zero is free to mean "no modifier" because every entry in the table has a bit set.
  return 0;
}

// The bits have to be translated one by one, as the two layouts differ. Left Shift with Num Lock
// on arrives as 0x1001; with Insert on, the result is 0x02 + 0x20 + 0x80 = 0xA2. The GUI and
// "mode" bits have no place in the byte and are ignored.
ShiftState shiftStateFor(Modifiers mod, bool insertOn) {
  ShiftState state = 0;
  // The Shift keys are in opposite order in the two layouts: right is 0x0002 coming in and 0x01
  // going out, left is 0x0001 and 0x02. Copying the low bits across would swap them.
  if (mod & modifierBits::rightShift) state |= shiftBits::rightShift;
  if (mod & modifierBits::leftShift) state |= shiftBits::leftShift;
  // This mask and the Alt one below cover both sides of the keyboard, so holding left and right
  // together still sets a single bit.
  if (mod & modifierBits::ctrl) state |= shiftBits::control;
  if (mod & modifierBits::alt) state |= shiftBits::alt;
  if (mod & modifierBits::scrollLock) state |= shiftBits::scrollLock;
  if (mod & modifierBits::numLock) state |= shiftBits::numLock;
  if (mod & modifierBits::capsLock) state |= shiftBits::capsLock;
  // Insert has no modifier bit to read, so its state must come from the caller.
  if (insertOn) state |= shiftBits::insert;
  return state;
}
