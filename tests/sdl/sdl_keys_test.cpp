// Tests of the SDL host's parts that need no window: SDL's input events as the
// keyboard service gets them (Alt+letter, Insert, focus, close, Alt+Enter) and the
// tone queue on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "hosts/sdl/sdl_events.h"
#include "hosts/sdl/sdl_sound.h"
#include "platform/keyboard/keyboard.h"
#include "support/headless_test.h"

namespace {

// The keycode SDL reports for a key on the US layout.
SDL_Keycode usKeycode(SDL_Scancode key) {
  if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z) return SDLK_a + (key - SDL_SCANCODE_A);
  if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_9) return SDLK_1 + (key - SDL_SCANCODE_1);
  if (key == SDL_SCANCODE_0) return SDLK_0;
  return SDL_SCANCODE_TO_KEYCODE(key);
}

const KeyCode none;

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
SDL_Event quitEvent() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

// SDL's events through KeyEvents into the keyboard service, with what each event
// delivered taken out of the key buffer again.
class KeyEventsTest : public HeadlessTest {
 protected:
  struct Delivered {
    KeyCode keys;                   // the keys it put in the buffer, one after another
    bool keyDown = false;           // it went down as a key-down
    bool toggleFullScreen = false;  // the host's own Alt+Enter
  };

  Delivered handle(const SDL_Event& e) {
    const std::uint64_t downs = keyDownCount();
    Delivered delivered;
    delivered.toggleFullScreen = events.handle(e).toggleFullScreen;
    delivered.keyDown = keyDownCount() != downs;
    while (keyWaiting()) delivered.keys += readKey();
    return delivered;
  }

  // The shift byte the service makes of the keys reported and SDL's modifier state
  // after a pump.
  ShiftState shiftState(std::uint16_t modState) {
    KeyEvents::deliverLocks(modState);
    return currentShiftState();
  }

  KeyEvents events;
};

TEST_F(KeyEventsTest, AltLetterGivesItsScanCodeAndNoCharacter) {
  handle(keyDownEvent(SDL_SCANCODE_LALT, KMOD_LALT));
  auto down = handle(keyDownEvent(SDL_SCANCODE_A, KMOD_LALT));
  EXPECT_EQ(down.keys, extendedKey(30));
  EXPECT_TRUE(down.keyDown);
  EXPECT_EQ(handle(textEvent("a")).keys, "");
  // Alt released, the next key types again.
  handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_LALT, 0));
  down = handle(keyDownEvent(SDL_SCANCODE_B, 0));
  EXPECT_EQ(down.keys, none);
  EXPECT_TRUE(down.keyDown);
  EXPECT_EQ(handle(textEvent("b")).keys, "b");
}

// Letters go by the layout's keycode (here the AZERTY layout, whose A position
// prints Q): Ctrl+Q is Ctrl+Q wherever Q sits.
TEST_F(KeyEventsTest, LettersFollowTheLayoutsKeycode) {
  handle(keyDownEvent(SDL_SCANCODE_LCTRL, KMOD_LCTRL));
  SDL_Event ctrlQ = keyDownEvent(SDL_SCANCODE_A, KMOD_LCTRL);
  ctrlQ.key.keysym.sym = SDLK_q;
  EXPECT_EQ(handle(ctrlQ).keys, characterKey(17));
}

// AltGr where the layout makes it Mode (SDL's keycode SDLK_MODE) is not Alt: AltGr+Q
// types the layout's character, as SDL's own modifier state has it.
TEST_F(KeyEventsTest, AltGrAsModeIsNoAlt) {
  SDL_Event altGr = keyDownEvent(SDL_SCANCODE_RALT, KMOD_MODE);
  altGr.key.keysym.sym = SDLK_MODE;
  handle(altGr);
  EXPECT_EQ(shiftState(KMOD_MODE), 0);
  const auto q = handle(keyDownEvent(SDL_SCANCODE_Q, KMOD_MODE));
  EXPECT_TRUE(q.keys.empty());
  EXPECT_EQ(handle(textEvent("@")).keys, "@");
}

TEST_F(KeyEventsTest, TypedTextComesInCodePage437) {
  handle(keyDownEvent(SDL_SCANCODE_E, 0));
  EXPECT_EQ(handle(textEvent("\xC3\xA9")).keys, "\x82");  // é
  EXPECT_EQ(handle(textEvent("a\xE2\x82\xAC" "b")).keys, "ab");  // the euro sign has no place
}

TEST_F(KeyEventsTest, ModifierAloneIsAKeyDownWithoutAKey) {
  const auto down = handle(keyDownEvent(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT));
  EXPECT_TRUE(down.keyDown);
  EXPECT_TRUE(down.keys.empty());
}

TEST_F(KeyEventsTest, HeldKeyRepeatsAsSdlRepeatsIt) {
  for (int i = 0; i < 3; ++i) {
    const auto down = handle(keyDownEvent(SDL_SCANCODE_RIGHT, 0, 5000 + 30 * i, i > 0));
    EXPECT_EQ(down.keys, keys::right) << i;
    EXPECT_TRUE(down.keyDown) << i;
  }
}

TEST_F(KeyEventsTest, InsertTogglesTheInsertBitOncePerPress) {
  EXPECT_EQ(handle(keyDownEvent(SDL_SCANCODE_INSERT, 0)).keys, keys::insert);
  EXPECT_EQ(shiftState(0), shiftBits::insert);
  handle(keyDownEvent(SDL_SCANCODE_INSERT, 0, 5500, 1));  // held: a repeat
  EXPECT_EQ(shiftState(0), shiftBits::insert);
  handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_INSERT, 0));
  handle(keyDownEvent(SDL_SCANCODE_KP_0, 0, 6000));  // the keypad's Ins
  EXPECT_EQ(shiftState(0), 0);
}

TEST_F(KeyEventsTest, AltEnterTogglesFullScreenAndNeverReachesTheProgram) {
  handle(keyDownEvent(SDL_SCANCODE_LALT, KMOD_LALT));
  for (const SDL_Scancode enter : {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}) {
    const auto outcome = handle(keyDownEvent(enter, KMOD_LALT));
    EXPECT_TRUE(outcome.toggleFullScreen);
    EXPECT_FALSE(outcome.keyDown);
    EXPECT_TRUE(outcome.keys.empty());
  }
  handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_LALT, 0));
  EXPECT_FALSE(handle(keyDownEvent(SDL_SCANCODE_RETURN, 0)).toggleFullScreen);
}

// The close button is a request to close, once per click though SDL may report
// one click twice; a later click asks again. What the program makes of it is the
// keyboard service's (see the editor's and the keyboard's tests).
TEST_F(KeyEventsTest, CloseButtonIsOneCloseRequestPerClick) {
  const auto windowClose = handle(windowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(closeRequested());
  EXPECT_FALSE(windowClose.keyDown);
  EXPECT_TRUE(windowClose.keys.empty());
  resetKeyboard();  // the program has taken the request
  handle(quitEvent());  // the same click as a quit
  EXPECT_FALSE(closeRequested());
  events.endOfBatch();

  handle(windowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(closeRequested());
}

TEST_F(KeyEventsTest, LosingFocusReleasesEverything) {
  handle(keyDownEvent(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT | KMOD_NUM));
  EXPECT_EQ(shiftState(KMOD_LSHIFT | KMOD_NUM), 0x22);
  handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_EQ(shiftState(KMOD_LSHIFT | KMOD_NUM), 0);
}

// Regaining focus with Shift or Ctrl still held in another window: SDL makes up
// their key-downs right after the focus event. They neither end a wait for a key
// nor plot, nor change a key, until the user releases them and presses them again.
TEST_F(KeyEventsTest, ModifiersHeldAtFocusGainAreNotTheUsersUntilPressedAgain) {
  handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 1000));
  events.endOfBatch();
  handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 3000));
  const auto shift = handle(keyDownEvent(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 3000));
  const auto ctrl = handle(keyDownEvent(SDL_SCANCODE_LCTRL, KMOD_LSHIFT | KMOD_LCTRL, 3001));
  events.endOfBatch();
  EXPECT_FALSE(shift.keyDown);
  EXPECT_FALSE(ctrl.keyDown);
  EXPECT_EQ(shiftState(KMOD_LSHIFT | KMOD_LCTRL | KMOD_NUM), shiftBits::numLock);

  // A key pressed now is the user's, but the stale Ctrl does not make it Ctrl+Left.
  const auto left = handle(keyDownEvent(SDL_SCANCODE_LEFT, KMOD_LSHIFT | KMOD_LCTRL, 3400));
  EXPECT_TRUE(left.keyDown);
  EXPECT_EQ(left.keys, keys::left);

  // Released and pressed again, Shift counts.
  handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_LSHIFT, KMOD_LCTRL, 3500));
  events.endOfBatch();
  const auto again = handle(keyDownEvent(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT | KMOD_LCTRL, 3600));
  EXPECT_TRUE(again.keyDown);
  EXPECT_EQ(shiftState(KMOD_LSHIFT | KMOD_LCTRL), shiftBits::leftShift);
}

// With the focus elsewhere X may still hand keys to the window (focus on the root
// window, the pointer over ours): they are not the user's keys for the program.
TEST_F(KeyEventsTest, KeysWithoutTheFocusAreNotTyped) {
  handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, 1000));
  EXPECT_FALSE(handle(keyDownEvent(SDL_SCANCODE_LCTRL, KMOD_LCTRL, 1100)).keyDown);
  const auto x = handle(keyDownEvent(SDL_SCANCODE_X, KMOD_LCTRL, 1200));
  EXPECT_FALSE(x.keyDown);
  EXPECT_TRUE(x.keys.empty());
  EXPECT_EQ(handle(textEvent("x")).keys, "");
  events.endOfBatch();

  // Focus back with that Ctrl still held: it counts nowhere until pressed again.
  handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 1300));
  events.endOfBatch();
  EXPECT_EQ(shiftState(KMOD_LCTRL), 0);
  EXPECT_EQ(handle(keyDownEvent(SDL_SCANCODE_RIGHT, KMOD_LCTRL, 1500)).keys, keys::right);
  handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_LCTRL, 0, 1600));
  EXPECT_TRUE(handle(keyDownEvent(SDL_SCANCODE_LCTRL, KMOD_LCTRL, 1700)).keyDown);
  EXPECT_EQ(shiftState(KMOD_LCTRL), shiftBits::control);
}

TEST_F(KeyEventsTest, ModifierPressedAfterTheFocusGainCounts) {
  handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, 3000));
  events.endOfBatch();
  const auto shift = handle(keyDownEvent(SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, 3010));
  EXPECT_TRUE(shift.keyDown);
  EXPECT_EQ(shiftState(KMOD_RSHIFT), shiftBits::rightShift);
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
