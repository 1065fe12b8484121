// Tests of the PC key table: physical keys with their modifiers to PC codes, the
// shift-state byte made from the modifier bits, and the browser's names of the keys
// by which the web page numbers them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard/keyboard.h"
#include "platform/keyboard/pc_keys.h"

namespace {

std::string show(const KeyCode& key) {
  if (key.empty()) return "(none)";
  if (key.size() == 2 && key[0] == '\0') return "NUL+" + std::to_string(static_cast<unsigned char>(key[1]));
  std::string out;
  for (const char c : key) out += std::to_string(static_cast<unsigned char>(c)) + " ";
  return out;
}

// What the US layout prints on a letter or digit key; 0 for the others.
char32_t usPrinted(KeyId key) {
  if (key >= keyIds::a && key <= keyIds::z) return U'a' + (key - keyIds::a);
  if (key >= keyIds::digit1 && key <= keyIds::digit9) return U'1' + (key - keyIds::digit1);
  if (key == keyIds::digit0) return U'0';
  return 0;
}

struct KeyCase {
  const char* what;
  KeyId key;
  Modifiers mod;
  KeyCode expected;
};

const KeyCode none;

const std::vector<KeyCase> keyCases = {
    // Plain keys: the codes the program tests.
    {"Tab", keyIds::tab, 0, keys::tab},
    {"Return", keyIds::enter, 0, keys::enter},
    {"keypad Enter", keyIds::kpEnter, 0, keys::enter},
    {"Esc", keyIds::escape, 0, keys::escape},
    {"Backspace", keyIds::backspace, 0, keys::backspace},
    {"F1", keyIds::f1, 0, keys::f1},
    {"F2", keyIds::f2, 0, keys::f2},
    {"F3", keyIds::f3, 0, keys::f3},
    {"F5", keyIds::f5, 0, keys::f5},
    {"F6", keyIds::f6, 0, keys::f6},
    {"F7", keyIds::f7, 0, keys::f7},
    {"F10", keyIds::f10, 0, extendedKey(68)},
    {"F11", keyIds::f11, 0, extendedKey(133)},
    {"F12", keyIds::f12, 0, extendedKey(134)},
    {"Home", keyIds::home, 0, keys::home},
    {"Up", keyIds::up, 0, keys::up},
    {"PgUp", keyIds::pageUp, 0, keys::pageUp},
    {"Left", keyIds::left, 0, keys::left},
    {"Right", keyIds::right, 0, keys::right},
    {"End", keyIds::end, 0, keys::end},
    {"Down", keyIds::down, 0, keys::down},
    {"PgDn", keyIds::pageDown, 0, keys::pageDown},
    {"Ins", keyIds::insert, 0, keys::insert},
    {"Del", keyIds::del, 0, keys::del},
    // The keypad with Num Lock off gives the cursor block's codes.
    {"keypad 7", keyIds::kp7, 0, keys::home},
    {"keypad 8", keyIds::kp8, 0, keys::up},
    {"keypad 9", keyIds::kp9, 0, keys::pageUp},
    {"keypad 4", keyIds::kp4, 0, keys::left},
    {"keypad 6", keyIds::kp6, 0, keys::right},
    {"keypad 1", keyIds::kp1, 0, keys::end},
    {"keypad 2", keyIds::kp2, 0, keys::down},
    {"keypad 3", keyIds::kp3, 0, keys::pageDown},
    {"keypad 0", keyIds::kp0, 0, keys::insert},
    {"keypad point", keyIds::kpPeriod, 0, keys::del},
    // Num Lock on: the digit comes as text; Shift then gives the cursor code again.
    {"keypad 8, Num Lock", keyIds::kp8, modifierBits::numLock, none},
    {"Shift+keypad 8, Num Lock", keyIds::kp8, modifierBits::numLock | modifierBits::leftShift, keys::up},
    {"Shift+keypad 8", keyIds::kp8, modifierBits::leftShift, none},
    // Shift leaves the cursor keys alone; Shift+Tab is the back-tab code.
    {"Shift+Left", keyIds::left, modifierBits::leftShift, keys::left},
    {"Shift+Right (right Shift)", keyIds::right, modifierBits::rightShift, keys::right},
    {"Shift+Tab", keyIds::tab, modifierBits::leftShift, extendedKey(15)},
    // Ctrl with the cursor keys, both blocks, Num Lock on or off.
    {"Ctrl+Left", keyIds::left, modifierBits::leftCtrl, keys::ctrlLeft},
    {"Ctrl+Right", keyIds::right, modifierBits::rightCtrl, keys::ctrlRight},
    {"Ctrl+End", keyIds::end, modifierBits::leftCtrl, keys::ctrlEnd},
    {"Ctrl+Home", keyIds::home, modifierBits::leftCtrl, extendedKey(119)},
    {"Ctrl+PgUp", keyIds::pageUp, modifierBits::leftCtrl, extendedKey(132)},
    {"Ctrl+PgDn", keyIds::pageDown, modifierBits::leftCtrl, extendedKey(118)},
    {"Ctrl+keypad 4", keyIds::kp4, modifierBits::leftCtrl, keys::ctrlLeft},
    {"Ctrl+keypad 6, Num Lock", keyIds::kp6, modifierBits::leftCtrl | modifierBits::numLock, keys::ctrlRight},
    {"Ctrl+keypad 1", keyIds::kp1, modifierBits::rightCtrl, keys::ctrlEnd},
    {"Ctrl+Return", keyIds::enter, modifierBits::leftCtrl, keys::ctrlEnter},
    // Alt with the arrows, both blocks; Alt wins over Ctrl.
    {"Alt+Up", keyIds::up, modifierBits::leftAlt, keys::altUp},
    {"Alt+Left", keyIds::left, modifierBits::leftAlt, keys::altLeft},
    {"Alt+Right", keyIds::right, modifierBits::rightAlt, keys::altRight},
    {"Alt+Down", keyIds::down, modifierBits::leftAlt, keys::altDown},
    {"Alt+keypad 8", keyIds::kp8, modifierBits::leftAlt, keys::altUp},
    {"Alt+keypad 2, Num Lock", keyIds::kp2, modifierBits::leftAlt | modifierBits::numLock, keys::altDown},
    {"Ctrl+Alt+Left", keyIds::left, modifierBits::leftCtrl | modifierBits::leftAlt, keys::altLeft},
    // The function keys' Shift, Ctrl and Alt variants.
    {"Shift+F1", keyIds::f1, modifierBits::leftShift, extendedKey(84)},
    {"Ctrl+F1", keyIds::f1, modifierBits::leftCtrl, extendedKey(94)},
    {"Alt+F1", keyIds::f1, modifierBits::leftAlt, extendedKey(104)},
    {"Shift+F10", keyIds::f10, modifierBits::rightShift, extendedKey(93)},
    {"Ctrl+F10", keyIds::f10, modifierBits::leftCtrl, extendedKey(103)},
    {"Alt+F10", keyIds::f10, modifierBits::leftAlt, extendedKey(113)},
    {"Shift+F11", keyIds::f11, modifierBits::leftShift, extendedKey(135)},
    {"Ctrl+F11", keyIds::f11, modifierBits::leftCtrl, extendedKey(137)},
    {"Alt+F11", keyIds::f11, modifierBits::leftAlt, extendedKey(139)},
    {"Shift+F12", keyIds::f12, modifierBits::leftShift, extendedKey(136)},
    {"Ctrl+F12", keyIds::f12, modifierBits::leftCtrl, extendedKey(138)},
    {"Alt+F12", keyIds::f12, modifierBits::leftAlt, extendedKey(140)},
    // Ctrl with a letter: the control character; Shift and Num Lock change nothing.
    {"Ctrl+A", keyIds::a, modifierBits::leftCtrl, characterKey(1)},
    {"Ctrl+C", keyIds::c, modifierBits::leftCtrl, characterKey(3)},
    {"Ctrl+K", keyIds::k, modifierBits::rightCtrl, characterKey(11)},
    {"Ctrl+Shift+U", keyIds::u, modifierBits::leftCtrl | modifierBits::leftShift, characterKey(21)},
    {"Ctrl+Z, Num Lock", keyIds::z, modifierBits::leftCtrl | modifierBits::numLock, characterKey(26)},
    // Alt with a letter or digit: NUL + the key's scan code.
    {"Alt+Q", keyIds::q, modifierBits::leftAlt, extendedKey(16)},
    {"Alt+A", keyIds::a, modifierBits::leftAlt, extendedKey(30)},
    {"Alt+L", keyIds::l, modifierBits::leftAlt, extendedKey(38)},
    {"Alt+Z", keyIds::z, modifierBits::leftAlt, extendedKey(44)},
    {"Alt+M", keyIds::m, modifierBits::leftAlt, extendedKey(50)},
    {"Alt+Shift+P", keyIds::p, modifierBits::leftAlt | modifierBits::leftShift, extendedKey(25)},
    {"Alt+1", keyIds::digit1, modifierBits::leftAlt, extendedKey(120)},
    {"Alt+0", keyIds::digit0, modifierBits::leftAlt, extendedKey(129)},
    // Characters come from text input; modifiers alone give no code.
    {"a", keyIds::a, 0, none},
    {"Shift+a", keyIds::a, modifierBits::leftShift, none},
    {"7", keyIds::digit7, 0, none},
    {"Space", keyIds::space, 0, none},
    {"left Shift", keyIds::leftShift, modifierBits::leftShift, none},
    {"Alt", keyIds::leftAlt, modifierBits::leftAlt, none},
    {"Ctrl", keyIds::rightCtrl, modifierBits::rightCtrl, none},
};

TEST(PcKeyTable, GivesThePcCodeOfEachKeyAndModifier) {
  for (const KeyCase& c : keyCases) {
    EXPECT_EQ(show(pcKeyFor(c.key, usPrinted(c.key), c.mod)), show(c.expected)) << c.what;
  }
}

// Letters go by what the layout prints on the key, so Ctrl+Q is Ctrl+Q wherever Q
// sits (here the AZERTY layout, whose A position prints Q).
TEST(PcKeyTable, LettersFollowTheLayout) {
  EXPECT_EQ(show(pcKeyFor(keyIds::a, U'q', modifierBits::leftCtrl)), show(characterKey(17)));
  EXPECT_EQ(show(pcKeyFor(keyIds::q, U'a', modifierBits::leftAlt)), show(extendedKey(30)));
}

// The keypad's cursor keys share their codes with the cursor block; apart from those
// twins no two keys, and no two variants of one key, share an extended code.
TEST(PcKeyTable, NoTwoDistinctKeysOrVariantsCollide) {
  const std::map<KeyId, KeyId> twinOf = {
      {keyIds::kp7, keyIds::home},   {keyIds::kp8, keyIds::up},
      {keyIds::kp9, keyIds::pageUp}, {keyIds::kp4, keyIds::left},
      {keyIds::kp6, keyIds::right},  {keyIds::kp1, keyIds::end},
      {keyIds::kp2, keyIds::down},   {keyIds::kp3, keyIds::pageDown},
      {keyIds::kp0, keyIds::insert}, {keyIds::kpPeriod, keyIds::del},
  };
  auto physical = [&](KeyId key) {
    const auto twin = twinOf.find(key);
    return twin == twinOf.end() ? key : twin->second;
  };
  const char* variantNames[] = {"plain", "shift", "ctrl", "alt"};
  std::map<PcCode, std::pair<KeyId, int>> owner;
  std::set<KeyId> seen;
  for (const PcKey& row : pcKeyTable()) {
    EXPECT_TRUE(seen.insert(row.key).second) << "key listed twice: " << row.key;
    const PcCode variants[] = {row.plain, row.shift, row.ctrl, row.alt};
    for (int v = 0; v < 4; ++v) {
      if ((variants[v] & 0x200) == 0) continue;  // characters may coincide, as on the PC
      // Shift leaves most keys as they are; Ctrl and Alt always change an extended code.
      const int variantClass = v <= 1 ? 0 : v;
      const auto [it, fresh] = owner.emplace(variants[v], std::pair{physical(row.key), variantClass});
      if (fresh) continue;
      EXPECT_TRUE(it->second.first == physical(row.key) && it->second.second == variantClass)
          << variantNames[v] << " of key " << row.key << " gives " << show(keyCodeOf(variants[v]))
          << ", as does key " << it->second.first;
    }
  }
}

struct ShiftCase {
  const char* what;
  Modifiers mod;
  bool insertOn;
  ShiftState expected;
};

TEST(ShiftStateByte, MapsModifierBitsThroughMasks) {
  const std::vector<ShiftCase> cases = {
      {"nothing", 0, false, 0x00},
      {"right Shift", modifierBits::rightShift, false, 0x01},
      {"left Shift", modifierBits::leftShift, false, 0x02},
      {"both Shifts", modifierBits::leftShift | modifierBits::rightShift, false, 0x03},
      {"left Ctrl", modifierBits::leftCtrl, false, 0x04},
      {"right Ctrl", modifierBits::rightCtrl, false, 0x04},
      {"left Alt", modifierBits::leftAlt, false, 0x08},
      {"right Alt", modifierBits::rightAlt, false, 0x08},
      {"Scroll Lock", modifierBits::scrollLock, false, 0x10},
      {"Num Lock", modifierBits::numLock, false, 0x20},
      {"Caps Lock", modifierBits::capsLock, false, 0x40},
      {"Insert on", 0, true, 0x80},
      {"left Shift, Num Lock", modifierBits::leftShift | modifierBits::numLock, false, 0x22},
      {"right Shift, Num Lock, Caps Lock",
       modifierBits::rightShift | modifierBits::numLock | modifierBits::capsLock, false, 0x61},
      {"Alt, Num Lock", modifierBits::leftAlt | modifierBits::numLock, false, 0x28},
      {"Ctrl, Alt, Num Lock, Insert",
       modifierBits::rightCtrl | modifierBits::leftAlt | modifierBits::numLock, true, 0xAC},
      {"GUI key only", modifierBits::leftGui, false, 0x00},
  };
  for (const ShiftCase& c : cases) EXPECT_EQ(shiftStateFor(c.mod, c.insertOn), c.expected) << c.what;
}

// --- The browser's names of the keys

// The page numbers the keys it sends by this table alone: every key that gives a
// code, every modifier key and the lock keys need a name, and no name or number
// may be there twice.
TEST(KeyboardEventCodes, NameEveryKeyTheProgramKnowsOnce) {
  std::set<KeyId> named;
  std::set<std::string_view> names;
  for (const KeyName& name : keyboardEventCodes()) {
    EXPECT_TRUE(named.insert(name.key).second) << "key named twice: " << name.key;
    EXPECT_TRUE(names.insert(name.code).second) << "name given twice: " << name.code;
  }
  for (const PcKey& row : pcKeyTable()) {
    EXPECT_TRUE(named.contains(row.key)) << "key without a name: " << row.key;
  }
  for (const KeyId key : {keyIds::leftShift, keyIds::rightShift, keyIds::leftCtrl, keyIds::rightCtrl,
                          keyIds::leftAlt, keyIds::rightAlt, keyIds::leftGui, keyIds::rightGui,
                          keyIds::capsLock, keyIds::numLock, keyIds::scrollLock}) {
    EXPECT_TRUE(named.contains(key)) << "key without a name: " << key;
  }
}

// Names of the UI Events KeyboardEvent code values against the key's usage number in
// the USB HID usage tables (keyboard page): letters, digits, the cursor block, the
// keypad, the function keys, the lock keys and the modifiers on both sides.
TEST(KeyboardEventCodes, GiveEachNameItsUsbUsageNumber) {
  const std::map<std::string_view, int> usage = {
      {"KeyA", 4},          {"KeyZ", 29},           {"Digit1", 30},        {"Digit0", 39},
      {"Enter", 40},        {"Escape", 41},         {"Backspace", 42},     {"Tab", 43},
      {"Space", 44},        {"Minus", 45},          {"Equal", 46},         {"BracketLeft", 47},
      {"Backslash", 49},    {"Semicolon", 51},      {"Quote", 52},         {"Backquote", 53},
      {"Slash", 56},        {"CapsLock", 57},       {"F1", 58},            {"F12", 69},
      {"PrintScreen", 70},  {"ScrollLock", 71},     {"Pause", 72},         {"Insert", 73},
      {"Home", 74},         {"PageUp", 75},         {"Delete", 76},        {"End", 77},
      {"PageDown", 78},     {"ArrowRight", 79},     {"ArrowLeft", 80},     {"ArrowDown", 81},
      {"ArrowUp", 82},      {"NumLock", 83},        {"NumpadDivide", 84},  {"NumpadMultiply", 85},
      {"NumpadSubtract", 86}, {"NumpadAdd", 87},    {"NumpadEnter", 88},   {"Numpad1", 89},
      {"Numpad9", 97},      {"Numpad0", 98},        {"NumpadDecimal", 99}, {"IntlBackslash", 100},
      {"ControlLeft", 224}, {"ShiftLeft", 225},     {"AltLeft", 226},      {"MetaLeft", 227},
      {"ControlRight", 228}, {"ShiftRight", 229},   {"AltRight", 230},     {"MetaRight", 231},
  };
  std::map<std::string_view, int> table;
  for (const KeyName& name : keyboardEventCodes()) table[name.code] = name.key;
  for (const auto& [code, number] : usage) EXPECT_EQ(table[code], number) << code;
}

}  // namespace
