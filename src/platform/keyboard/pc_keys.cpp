// The key table: physical keys to the codes of the PC BIOS extended keyboard interface.
//
// Keys are named by their USB usage numbers (Home 74, Right 79); the PC codes below are
// the BIOS's: scan codes for keys without a character, the character for the
// rest, and the BIOS's own codes for the Shift, Ctrl and Alt variants (Ctrl+Left
// 115, Alt+Up 152, Shift+F1 84, Alt+1 120 and so on). The separate cursor block and
// the keypad give the same codes.
#include "platform/keyboard/pc_keys.h"

#include <array>

namespace {

constexpr PcCode none = noCode;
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

bool isKeypadDigitKey(KeyId key) {
  return (key >= keyIds::kp1 && key <= keyIds::kp0) || key == keyIds::kpPeriod;
}

// Letters and digits by what the layout prints on the key (`printed`, lower case for
// letters), so that Ctrl+C is Ctrl+C on any layout; their table rows are those of
// the US positions.
KeyId positionOf(KeyId key, char32_t printed) {
  if (printed >= U'a' && printed <= U'z') return static_cast<KeyId>(keyIds::a + (printed - U'a'));
  if (printed >= U'1' && printed <= U'9') return static_cast<KeyId>(keyIds::digit1 + (printed - U'1'));
  if (printed == U'0') return keyIds::digit0;
  return key;
}

const PcKey* rowOf(KeyId key) {
  for (const PcKey& row : pcKeys) {
    if (row.key == key) return &row;
  }
  return nullptr;
}

struct ModifierKey {
  KeyId key;
  Modifiers bit;
};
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

// Code page 437 from 128 to 255, as Unicode code points.
constexpr std::array<char16_t, 128> cp437Upper{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};
constexpr char32_t greekSmallBeta = 0x03B2;  // E1's shape serves as both sharp s and beta

// The next code point of `text` from `i` on, advancing `i`; 0xFFFD for a broken sequence.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    value = (value << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return value;
}

}  // namespace

KeyCode keyCodeOf(PcCode code) {
  const auto value = static_cast<unsigned char>(code & 0xFF);
  if ((code & 0x100) != 0) return characterKey(value);
  if ((code & 0x200) != 0) return extendedKey(value);
  return {};
}

std::span<const PcKey> pcKeyTable() { return pcKeys; }

KeyCode pcKeyFor(KeyId physical, char32_t printed, Modifiers mod) {
  const KeyId key = positionOf(physical, printed);
  const PcKey* row = rowOf(key);
  if (row == nullptr) return {};
  const bool shift = (mod & modifierBits::shift) != 0;
  if ((mod & modifierBits::alt) != 0) return keyCodeOf(row->alt);
  if ((mod & modifierBits::ctrl) != 0) return keyCodeOf(row->ctrl);
  if (isKeypadDigitKey(key)) {
    // Num Lock on, or Shift with it off, makes these keys type their digit.
    const bool numLock = (mod & modifierBits::numLock) != 0;
    return numLock == shift ? keyCodeOf(row->plain) : KeyCode{};
  }
  return keyCodeOf(shift ? row->shift : row->plain);
}

bool isModifierKey(KeyId key) { return modifierBitOf(key) != 0; }

Modifiers modifierBitOf(KeyId key) {
  for (const ModifierKey& m : modifierKeys) {
    if (m.key == key) return m.bit;
  }
  return 0;
}

ShiftState shiftStateFor(Modifiers mod, bool insertOn) {
  ShiftState state = 0;
  if (mod & modifierBits::rightShift) state |= shiftBits::rightShift;
  if (mod & modifierBits::leftShift) state |= shiftBits::leftShift;
  if (mod & modifierBits::ctrl) state |= shiftBits::control;
  if (mod & modifierBits::alt) state |= shiftBits::alt;
  if (mod & modifierBits::scrollLock) state |= shiftBits::scrollLock;
  if (mod & modifierBits::numLock) state |= shiftBits::numLock;
  if (mod & modifierBits::capsLock) state |= shiftBits::capsLock;
  if (insertOn) state |= shiftBits::insert;
  return state;
}

unsigned char cp437For(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint <= 0x7E) return static_cast<unsigned char>(codePoint);
  if (codePoint == greekSmallBeta) return 0xE1;
  for (std::size_t i = 0; i < cp437Upper.size(); ++i) {
    if (cp437Upper[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
  }
  return 0;
}

std::string cp437FromUtf8(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = cp437For(nextCodePoint(utf8, i));
    if (c != 0) out += static_cast<char>(c);
  }
  return out;
}

std::string utf8FromCp437(std::string_view cp437) {
  std::string out;
  for (const char byte : cp437) {
    const auto c = static_cast<unsigned char>(byte);
    if (c < 0x80) {
      out += byte;
      continue;
    }
    const char32_t u = cp437Upper[c - 0x80];
    if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
  return out;
}
