// Tests of the SDL host's parts that need no window: the key table, the shift byte,
// typed text in code page 437, the event rules (Alt+letter, focus, close, Alt+Enter),
// colour levels, and the tone queue on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hosts/sdl/sdl_events.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_keys.h"
#include "hosts/sdl/sdl_sound.h"

namespace {

std::string show(const KeyCode& key) {
  if (key.empty()) return "(none)";
  if (key.size() == 2 && key[0] == '\0') return "NUL+" + std::to_string(static_cast<unsigned char>(key[1]));
  std::string out;
  for (const char c : key) out += std::to_string(static_cast<unsigned char>(c)) + " ";
  return out;
}

// The keycode SDL reports for a key on the US layout.
SDL_Keycode usKeycode(SDL_Scancode key) {
  if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z) return SDLK_a + (key - SDL_SCANCODE_A);
  if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_9) return SDLK_1 + (key - SDL_SCANCODE_1);
  if (key == SDL_SCANCODE_0) return SDLK_0;
  return SDL_SCANCODE_TO_KEYCODE(key);
}

struct KeyCase {
  const char* what;
  SDL_Scancode key;
  std::uint16_t mod;
  KeyCode expected;
};

const KeyCode none;

const std::vector<KeyCase> keyCases = {
    // Plain keys: the codes the program tests.
    {"Tab", SDL_SCANCODE_TAB, 0, keys::tab},
    {"Return", SDL_SCANCODE_RETURN, 0, keys::enter},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, 0, keys::enter},
    {"Esc", SDL_SCANCODE_ESCAPE, 0, keys::escape},
    {"Backspace", SDL_SCANCODE_BACKSPACE, 0, keys::backspace},
    {"F1", SDL_SCANCODE_F1, 0, keys::f1},
    {"F2", SDL_SCANCODE_F2, 0, keys::f2},
    {"F3", SDL_SCANCODE_F3, 0, keys::f3},
    {"F5", SDL_SCANCODE_F5, 0, keys::f5},
    {"F6", SDL_SCANCODE_F6, 0, keys::f6},
    {"F7", SDL_SCANCODE_F7, 0, keys::f7},
    {"F10", SDL_SCANCODE_F10, 0, extendedKey(68)},
    {"F11", SDL_SCANCODE_F11, 0, extendedKey(133)},
    {"F12", SDL_SCANCODE_F12, 0, extendedKey(134)},
    {"Home", SDL_SCANCODE_HOME, 0, keys::home},
    {"Up", SDL_SCANCODE_UP, 0, keys::up},
    {"PgUp", SDL_SCANCODE_PAGEUP, 0, keys::pageUp},
    {"Left", SDL_SCANCODE_LEFT, 0, keys::left},
    {"Right", SDL_SCANCODE_RIGHT, 0, keys::right},
    {"End", SDL_SCANCODE_END, 0, keys::end},
    {"Down", SDL_SCANCODE_DOWN, 0, keys::down},
    {"PgDn", SDL_SCANCODE_PAGEDOWN, 0, keys::pageDown},
    {"Ins", SDL_SCANCODE_INSERT, 0, keys::insert},
    {"Del", SDL_SCANCODE_DELETE, 0, keys::del},
    // The keypad with Num Lock off gives the cursor block's codes.
    {"keypad 7", SDL_SCANCODE_KP_7, 0, keys::home},
    {"keypad 8", SDL_SCANCODE_KP_8, 0, keys::up},
    {"keypad 9", SDL_SCANCODE_KP_9, 0, keys::pageUp},
    {"keypad 4", SDL_SCANCODE_KP_4, 0, keys::left},
    {"keypad 6", SDL_SCANCODE_KP_6, 0, keys::right},
    {"keypad 1", SDL_SCANCODE_KP_1, 0, keys::end},
    {"keypad 2", SDL_SCANCODE_KP_2, 0, keys::down},
    {"keypad 3", SDL_SCANCODE_KP_3, 0, keys::pageDown},
    {"keypad 0", SDL_SCANCODE_KP_0, 0, keys::insert},
    {"keypad point", SDL_SCANCODE_KP_PERIOD, 0, keys::del},
    // Num Lock on: the digit comes as text; Shift then gives the cursor code again.
    {"keypad 8, Num Lock", SDL_SCANCODE_KP_8, KMOD_NUM, none},
    {"Shift+keypad 8, Num Lock", SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, keys::up},
    {"Shift+keypad 8", SDL_SCANCODE_KP_8, KMOD_LSHIFT, none},
    // Shift leaves the cursor keys alone; Shift+Tab is the back-tab code.
    {"Shift+Left", SDL_SCANCODE_LEFT, KMOD_LSHIFT, keys::left},
    {"Shift+Right (right Shift)", SDL_SCANCODE_RIGHT, KMOD_RSHIFT, keys::right},
    {"Shift+Tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, extendedKey(15)},
    // Ctrl with the cursor keys, both blocks, Num Lock on or off.
    {"Ctrl+Left", SDL_SCANCODE_LEFT, KMOD_LCTRL, keys::ctrlLeft},
    {"Ctrl+Right", SDL_SCANCODE_RIGHT, KMOD_RCTRL, keys::ctrlRight},
    {"Ctrl+End", SDL_SCANCODE_END, KMOD_LCTRL, keys::ctrlEnd},
    {"Ctrl+Home", SDL_SCANCODE_HOME, KMOD_LCTRL, extendedKey(119)},
    {"Ctrl+PgUp", SDL_SCANCODE_PAGEUP, KMOD_LCTRL, extendedKey(132)},
    {"Ctrl+PgDn", SDL_SCANCODE_PAGEDOWN, KMOD_LCTRL, extendedKey(118)},
    {"Ctrl+keypad 4", SDL_SCANCODE_KP_4, KMOD_LCTRL, keys::ctrlLeft},
    {"Ctrl+keypad 6, Num Lock", SDL_SCANCODE_KP_6, KMOD_LCTRL | KMOD_NUM, keys::ctrlRight},
    {"Ctrl+keypad 1", SDL_SCANCODE_KP_1, KMOD_RCTRL, keys::ctrlEnd},
    {"Ctrl+Return", SDL_SCANCODE_RETURN, KMOD_LCTRL, keys::ctrlEnter},
    // Alt with the arrows, both blocks; Alt wins over Ctrl.
    {"Alt+Up", SDL_SCANCODE_UP, KMOD_LALT, keys::altUp},
    {"Alt+Left", SDL_SCANCODE_LEFT, KMOD_LALT, keys::altLeft},
    {"Alt+Right", SDL_SCANCODE_RIGHT, KMOD_RALT, keys::altRight},
    {"Alt+Down", SDL_SCANCODE_DOWN, KMOD_LALT, keys::altDown},
    {"Alt+keypad 8", SDL_SCANCODE_KP_8, KMOD_LALT, keys::altUp},
    {"Alt+keypad 2, Num Lock", SDL_SCANCODE_KP_2, KMOD_LALT | KMOD_NUM, keys::altDown},
    {"Ctrl+Alt+Left", SDL_SCANCODE_LEFT, KMOD_LCTRL | KMOD_LALT, keys::altLeft},
    // The function keys' Shift, Ctrl and Alt variants.
    {"Shift+F1", SDL_SCANCODE_F1, KMOD_LSHIFT, extendedKey(84)},
    {"Ctrl+F1", SDL_SCANCODE_F1, KMOD_LCTRL, extendedKey(94)},
    {"Alt+F1", SDL_SCANCODE_F1, KMOD_LALT, extendedKey(104)},
    {"Shift+F10", SDL_SCANCODE_F10, KMOD_RSHIFT, extendedKey(93)},
    {"Ctrl+F10", SDL_SCANCODE_F10, KMOD_LCTRL, extendedKey(103)},
    {"Alt+F10", SDL_SCANCODE_F10, KMOD_LALT, extendedKey(113)},
    {"Shift+F11", SDL_SCANCODE_F11, KMOD_LSHIFT, extendedKey(135)},
    {"Ctrl+F11", SDL_SCANCODE_F11, KMOD_LCTRL, extendedKey(137)},
    {"Alt+F11", SDL_SCANCODE_F11, KMOD_LALT, extendedKey(139)},
    {"Shift+F12", SDL_SCANCODE_F12, KMOD_LSHIFT, extendedKey(136)},
    {"Ctrl+F12", SDL_SCANCODE_F12, KMOD_LCTRL, extendedKey(138)},
    {"Alt+F12", SDL_SCANCODE_F12, KMOD_LALT, extendedKey(140)},
    // Ctrl with a letter: the control character; Shift and Num Lock change nothing.
    {"Ctrl+A", SDL_SCANCODE_A, KMOD_LCTRL, characterKey(1)},
    {"Ctrl+C", SDL_SCANCODE_C, KMOD_LCTRL, characterKey(3)},
    {"Ctrl+K", SDL_SCANCODE_K, KMOD_RCTRL, characterKey(11)},
    {"Ctrl+Shift+U", SDL_SCANCODE_U, KMOD_LCTRL | KMOD_LSHIFT, characterKey(21)},
    {"Ctrl+Z, Num Lock", SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_NUM, characterKey(26)},
    // Alt with a letter or digit: NUL + the key's scan code.
    {"Alt+Q", SDL_SCANCODE_Q, KMOD_LALT, extendedKey(16)},
    {"Alt+A", SDL_SCANCODE_A, KMOD_LALT, extendedKey(30)},
    {"Alt+L", SDL_SCANCODE_L, KMOD_LALT, extendedKey(38)},
    {"Alt+Z", SDL_SCANCODE_Z, KMOD_LALT, extendedKey(44)},
    {"Alt+M", SDL_SCANCODE_M, KMOD_LALT, extendedKey(50)},
    {"Alt+Shift+P", SDL_SCANCODE_P, KMOD_LALT | KMOD_LSHIFT, extendedKey(25)},
    {"Alt+1", SDL_SCANCODE_1, KMOD_LALT, extendedKey(120)},
    {"Alt+0", SDL_SCANCODE_0, KMOD_LALT, extendedKey(129)},
    // Characters come from text input; modifiers alone give no code.
    {"a", SDL_SCANCODE_A, 0, none},
    {"Shift+a", SDL_SCANCODE_A, KMOD_LSHIFT, none},
    {"7", SDL_SCANCODE_7, 0, none},
    {"Space", SDL_SCANCODE_SPACE, 0, none},
    {"left Shift", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, none},
    {"Alt", SDL_SCANCODE_LALT, KMOD_LALT, none},
    {"Ctrl", SDL_SCANCODE_RCTRL, KMOD_RCTRL, none},
};

TEST(PcKeyTable, GivesThePcCodeOfEachKeyAndModifier) {
  for (const KeyCase& c : keyCases) {
    EXPECT_EQ(show(pcKeyFor(c.key, usKeycode(c.key), c.mod)), show(c.expected)) << c.what;
  }
}

// Letters go by the layout's keycode, so Ctrl+Q is Ctrl+Q wherever Q sits (here the
// AZERTY layout, whose A position prints Q).
TEST(PcKeyTable, LettersFollowTheLayout) {
  EXPECT_EQ(show(pcKeyFor(SDL_SCANCODE_A, SDLK_q, KMOD_LCTRL)), show(characterKey(17)));
  EXPECT_EQ(show(pcKeyFor(SDL_SCANCODE_Q, SDLK_a, KMOD_LALT)), show(extendedKey(30)));
}

// The keypad's cursor keys share their codes with the cursor block; apart from those
// twins no two keys, and no two variants of one key, share an extended code.
TEST(PcKeyTable, NoTwoDistinctKeysOrVariantsCollide) {
  const std::map<SDL_Scancode, SDL_Scancode> twinOf = {
      {SDL_SCANCODE_KP_7, SDL_SCANCODE_HOME},   {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP},
      {SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP}, {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT},
      {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT},  {SDL_SCANCODE_KP_1, SDL_SCANCODE_END},
      {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN},   {SDL_SCANCODE_KP_3, SDL_SCANCODE_PAGEDOWN},
      {SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT}, {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_DELETE},
  };
  auto physical = [&](SDL_Scancode key) {
    const auto twin = twinOf.find(key);
    return twin == twinOf.end() ? key : twin->second;
  };
  const char* variantNames[] = {"plain", "shift", "ctrl", "alt"};
  std::map<PcCode, std::pair<SDL_Scancode, int>> owner;
  std::set<KeyId> seen;
  for (const PcKey& row : pcKeyTable()) {
    EXPECT_TRUE(seen.insert(row.key).second) << "key listed twice: " << row.key;
    const PcCode variants[] = {row.plain, row.shift, row.ctrl, row.alt};
    for (int v = 0; v < 4; ++v) {
      if ((variants[v] & 0x200) == 0) continue;  // characters may coincide, as on the PC
      // Shift leaves most keys as they are; Ctrl and Alt always change an extended code.
      const int variantClass = v <= 1 ? 0 : v;
      const auto [it, fresh] = owner.emplace(variants[v], std::pair{physical(static_cast<SDL_Scancode>(row.key)), variantClass});
      if (fresh) continue;
      EXPECT_TRUE(it->second.first == physical(static_cast<SDL_Scancode>(row.key)) && it->second.second == variantClass)
          << variantNames[v] << " of key " << row.key << " gives " << show(keyCodeOf(variants[v]))
          << ", as does key " << it->second.first;
    }
  }
}

struct ShiftCase {
  const char* what;
  std::uint16_t mod;
  bool insertOn;
  ShiftState expected;
};

TEST(ShiftStateByte, MapsSdlModifiersThroughMasks) {
  const std::vector<ShiftCase> cases = {
      {"nothing", 0, false, 0x00},
      {"right Shift", KMOD_RSHIFT, false, 0x01},
      {"left Shift", KMOD_LSHIFT, false, 0x02},
      {"both Shifts", KMOD_LSHIFT | KMOD_RSHIFT, false, 0x03},
      {"left Ctrl", KMOD_LCTRL, false, 0x04},
      {"right Ctrl", KMOD_RCTRL, false, 0x04},
      {"left Alt", KMOD_LALT, false, 0x08},
      {"right Alt", KMOD_RALT, false, 0x08},
      {"Scroll Lock", KMOD_SCROLL, false, 0x10},
      {"Num Lock", KMOD_NUM, false, 0x20},
      {"Caps Lock", KMOD_CAPS, false, 0x40},
      {"Insert on", 0, true, 0x80},
      {"left Shift, Num Lock", KMOD_LSHIFT | KMOD_NUM, false, 0x22},
      {"right Shift, Num Lock, Caps Lock", KMOD_RSHIFT | KMOD_NUM | KMOD_CAPS, false, 0x61},
      {"Alt, Num Lock", KMOD_LALT | KMOD_NUM, false, 0x28},
      {"Ctrl, Alt, Num Lock, Insert", KMOD_RCTRL | KMOD_LALT | KMOD_NUM, true, 0xAC},
      {"GUI key only", KMOD_LGUI, false, 0x00},
  };
  for (const ShiftCase& c : cases) EXPECT_EQ(shiftStateFor(c.mod, c.insertOn), c.expected) << c.what;
}

TEST(TypedText, MapsUtf8ToCodePage437) {
  EXPECT_EQ(cp437FromUtf8("frog.bas"), "frog.bas");
  EXPECT_EQ(cp437FromUtf8("\xC3\xA9"), "\x82");      // é
  EXPECT_EQ(cp437FromUtf8("\xC3\xBC"), "\x81");      // ü
  EXPECT_EQ(cp437FromUtf8("\xC3\x87"), "\x80");      // Ç
  EXPECT_EQ(cp437FromUtf8("\xC2\xA3"), "\x9C");      // £
  EXPECT_EQ(cp437FromUtf8("\xC3\x9F"), "\xE1");      // ß
  EXPECT_EQ(cp437FromUtf8("\xC2\xB0"), "\xF8");      // °
  EXPECT_EQ(cp437FromUtf8("\xE2\x96\x91"), "\xB0");  // light shade
  EXPECT_EQ(cp437FromUtf8("\xC2\xA0"), "\xFF");      // no-break space
  // No place in code page 437: dropped, the rest kept.
  EXPECT_EQ(cp437FromUtf8("a\xE2\x82\xAC" "b"), "ab");      // euro sign
  EXPECT_EQ(cp437FromUtf8("\xF0\x9F\x90\xB8!"), "!");       // a four-byte character
  EXPECT_EQ(cp437FromUtf8("x\xC3"), "x");                   // cut short
  EXPECT_EQ(cp437FromUtf8("\x7F\t"), "");                    // control characters
}

// --- Events ----------------------------------------------------------------------

SDL_Event keyEvent(Uint32 type, SDL_Scancode key, std::uint16_t mod, Uint32 time = 5000, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.timestamp = time;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = key;
  e.key.keysym.sym = usKeycode(key);
  e.key.keysym.mod = mod;
  return e;
}
SDL_Event keyDownEvent(SDL_Scancode key, std::uint16_t mod, Uint32 time = 5000, Uint8 repeat = 0) {
  return keyEvent(SDL_KEYDOWN, key, mod, time, repeat);
}
SDL_Event textEvent(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof e.text.text);
  return e;
}
SDL_Event windowEvent(SDL_WindowEventID id, Uint32 time = 5000) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  e.window.timestamp = time;
  return e;
}

TEST(KeyEvents, AltLetterGivesItsScanCodeAndNoCharacter) {
  KeyEvents events;
  auto down = events.handle(keyDownEvent(SDL_SCANCODE_A, KMOD_LALT));
  EXPECT_EQ(show(down.key), show(extendedKey(30)));
  EXPECT_TRUE(down.keyDown);
  EXPECT_EQ(events.handle(textEvent("a")).typed, "");
  // The next key types again.
  down = events.handle(keyDownEvent(SDL_SCANCODE_B, 0));
  EXPECT_EQ(show(down.key), show(none));
  EXPECT_TRUE(down.keyDown);
  EXPECT_EQ(events.handle(textEvent("b")).typed, "b");
}

TEST(KeyEvents, ModifierAloneIsAKeyDownWithoutAKey) {
  KeyEvents events;
  const auto down = events.handle(keyDownEvent(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT));
  EXPECT_TRUE(down.keyDown);
  EXPECT_TRUE(down.key.empty());
  EXPECT_TRUE(down.typed.empty());
}

TEST(KeyEvents, HeldKeyRepeatsAsSdlRepeatsIt) {
  KeyEvents events;
  for (int i = 0; i < 3; ++i) {
    const auto down = events.handle(keyDownEvent(SDL_SCANCODE_RIGHT, 0, 5000 + 30 * i, i > 0));
    EXPECT_EQ(show(down.key), show(keys::right)) << i;
    EXPECT_TRUE(down.keyDown) << i;
  }
}

TEST(KeyEvents, InsertTogglesTheInsertBitOncePerPress) {
  KeyEvents events;
  EXPECT_EQ(show(events.handle(keyDownEvent(SDL_SCANCODE_INSERT, 0)).key), show(keys::insert));
  EXPECT_EQ(events.shiftState(0), shiftBits::insert);
  events.handle(keyDownEvent(SDL_SCANCODE_INSERT, 0, 5500, 1));  // held: a repeat
  EXPECT_EQ(events.shiftState(0), shiftBits::insert);
  events.handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_INSERT, 0));
  events.handle(keyDownEvent(SDL_SCANCODE_KP_0, 0, 6000));  // the keypad's Ins
  EXPECT_EQ(events.shiftState(0), 0);
}

TEST(KeyEvents, AltEnterTogglesFullScreenAndNeverReachesTheProgram) {
  KeyEvents events;
  for (const SDL_Scancode enter : {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}) {
    const auto outcome = events.handle(keyDownEvent(enter, KMOD_LALT));
    EXPECT_TRUE(outcome.toggleFullScreen);
    EXPECT_FALSE(outcome.keyDown);
    EXPECT_TRUE(outcome.key.empty());
  }
  EXPECT_FALSE(events.handle(keyDownEvent(SDL_SCANCODE_RETURN, 0)).toggleFullScreen);
}

SDL_Event quitEvent() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

// The close button is a request to close, once per click though SDL may report
// one click twice; a later click asks again. What the program makes of it is the
// keyboard service's (see the editor's and the keyboard's tests).
TEST(KeyEvents, CloseButtonIsOneCloseRequestPerClick) {
  KeyEvents events;
  const auto windowClose = events.handle(windowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(windowClose.close);
  EXPECT_FALSE(windowClose.keyDown);
  EXPECT_TRUE(windowClose.key.empty());
  EXPECT_FALSE(events.handle(quitEvent()).close);  // the same click as a quit
  events.endOfBatch();

  EXPECT_TRUE(events.handle(windowEvent(SDL_WINDOWEVENT_CLOSE)).close);
}

TEST(KeyEvents, LosingFocusReleasesEverything) {
  KeyEvents events;
  EXPECT_EQ(events.shiftState(KMOD_LSHIFT | KMOD_NUM), 0x22);
  events.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_EQ(events.shiftState(KMOD_LSHIFT | KMOD_NUM), 0);
}

// Regaining focus with Shift or Ctrl still held in another window: SDL makes up
// their key-downs right after the focus event. They neither end a wait for a key
// nor plot, nor change a key, until the user releases them and presses them again.
TEST(KeyEvents, ModifiersHeldAtFocusGainAreNotTheUsersUntilPressedAgain) {
  KeyEvents events;
  events.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 1000));
  events.endOfBatch();
  events.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 3000));
  const auto shift = events.handle(keyDownEvent(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 3000));
  const auto ctrl = events.handle(keyDownEvent(SDL_SCANCODE_LCTRL, KMOD_LSHIFT | KMOD_LCTRL, 3001));
  events.endOfBatch();
  EXPECT_FALSE(shift.keyDown);
  EXPECT_FALSE(ctrl.keyDown);
  EXPECT_EQ(events.shiftState(KMOD_LSHIFT | KMOD_LCTRL | KMOD_NUM), shiftBits::numLock);

  // A key pressed now is the user's, but the stale Ctrl does not make it Ctrl+Left.
  const auto left = events.handle(keyDownEvent(SDL_SCANCODE_LEFT, KMOD_LSHIFT | KMOD_LCTRL, 3400));
  EXPECT_TRUE(left.keyDown);
  EXPECT_EQ(show(left.key), show(keys::left));

  // Released and pressed again, Shift counts.
  events.handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_LSHIFT, KMOD_LCTRL, 3500));
  events.endOfBatch();
  const auto again = events.handle(keyDownEvent(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT | KMOD_LCTRL, 3600));
  EXPECT_TRUE(again.keyDown);
  EXPECT_EQ(events.shiftState(KMOD_LSHIFT | KMOD_LCTRL), shiftBits::leftShift);
}

// With the focus elsewhere X may still hand keys to the window (focus on the root
// window, the pointer over ours): they are not the user's keys for the program.
TEST(KeyEvents, KeysWithoutTheFocusAreNotTyped) {
  KeyEvents events;
  events.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 1000));
  EXPECT_FALSE(events.handle(keyDownEvent(SDL_SCANCODE_LCTRL, KMOD_LCTRL, 1100)).keyDown);
  const auto x = events.handle(keyDownEvent(SDL_SCANCODE_X, KMOD_LCTRL, 1200));
  EXPECT_FALSE(x.keyDown);
  EXPECT_TRUE(x.key.empty());
  EXPECT_EQ(events.handle(textEvent("x")).typed, "");
  events.endOfBatch();

  // Focus back with that Ctrl still held: it counts nowhere until pressed again.
  events.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 1300));
  events.endOfBatch();
  EXPECT_EQ(events.shiftState(KMOD_LCTRL), 0);
  EXPECT_EQ(show(events.handle(keyDownEvent(SDL_SCANCODE_RIGHT, KMOD_LCTRL, 1500)).key), show(keys::right));
  events.handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_LCTRL, 0, 1600));
  EXPECT_TRUE(events.handle(keyDownEvent(SDL_SCANCODE_LCTRL, KMOD_LCTRL, 1700)).keyDown);
  EXPECT_EQ(events.shiftState(KMOD_LCTRL), shiftBits::control);
}

TEST(KeyEvents, ModifierPressedAfterTheFocusGainCounts) {
  KeyEvents events;
  events.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 3000));
  events.endOfBatch();
  const auto shift = events.handle(keyDownEvent(SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, 3010));
  EXPECT_TRUE(shift.keyDown);
  EXPECT_EQ(events.shiftState(KMOD_RSHIFT), shiftBits::rightShift);
}

// --- Colours -------------------------------------------------------------------

TEST(ColourLevels, SixBitLevelsScaleTo255Rounded) {
  // The levels of the default palette's greys: 0, 21, 42, 63.
  EXPECT_EQ(eightBitLevel(0), 0);
  EXPECT_EQ(eightBitLevel(21), 85);
  EXPECT_EQ(eightBitLevel(42), 170);
  EXPECT_EQ(eightBitLevel(63), 255);
  for (int v = 0; v < 64; ++v) {
    EXPECT_EQ(eightBitLevel(v), static_cast<int>(std::lround(v * 255.0 / 63.0))) << v;
  }
}

// --- Tones ----------------------------------------------------------------------

// On SDL's dummy driver (no sound card needed): tones count as pending until they
// have played, waits end once they have, and stopping drops the queue at once.
TEST(SdlSoundQueue, TonesPlayOutAndStopDropsThem) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlSound sound;
  sound.queue(1000, 2.0);
  sound.queue(0, 2.0);
  sound.queue(440, 0.0);  // no samples: not a tone
  EXPECT_EQ(sound.pending(), 2);
  sound.stop();
  EXPECT_EQ(sound.pending(), 0);

  for (int i = 0; i < 3; ++i) sound.queue(1500, 0.01);
  sound.waitUntilFewer(2);
  EXPECT_LT(sound.pending(), 2);
  sound.waitUntilFewer(1);
  EXPECT_EQ(sound.pending(), 0);

  for (const Tone& tone : beepTones) sound.queue(tone.frequency, tone.seconds);  // a beep
  EXPECT_EQ(sound.pending(), 2);  // the tone and the silence after it
  sound.waitUntilFewer(1);
  EXPECT_EQ(sound.pending(), 0);
  sound.shutDown();
}

}  // namespace
