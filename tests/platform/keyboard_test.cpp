// Tests of the keyboard service and the headless host's key script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "platform/keyboard/keyboard.h"
#include "platform/keyboard/pc_keys.h"
#include "support/headless_test.h"
#include "support/recorded_errors.h"

namespace {

using KeyboardTest = HeadlessTest;

// --- readKey, readShiftState, waitForKeyPress

TEST_F(KeyboardTest, ReadKeyIsEmptyAtOnceAndGivesExtendedKeysAsNulAndScanCode) {
  host_.setScript({script::idle(), script::key(keys::altRight)});
  EXPECT_EQ(readKey(), "");
  EXPECT_EQ(host_.eventWaits, 0);

  const KeyCode k = readKey();
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k[0], '\0');
  EXPECT_EQ(static_cast<unsigned char>(k[1]), 157);
}

TEST_F(KeyboardTest, KeysTypedAheadComeOutInOrder) {
  host_.setScript({script::typedAhead({keys::f1, characterKey('a'), keys::enter})});
  EXPECT_EQ(readKey(), keys::f1);
  EXPECT_EQ(readKey(), "a");
  EXPECT_EQ(readKey(), "\r");
  EXPECT_THROW(readKey(), ScriptEnded);
}

TEST_F(KeyboardTest, WaitForKeyPressLeavesTheKeyThatEndedItInTheBuffer) {
  host_.setScript({script::key(keys::enter)});
  waitForKeyPress();
  EXPECT_EQ(readKey(), keys::enter);
}

TEST_F(KeyboardTest, WaitForKeyPressEndsOnAModifierAloneAndReadKeyThenFindsNothing) {
  const std::vector<std::vector<ScriptStep>> modifierPresses = {
      {script::keyDown(), script::idle()},
      {script::shift(shiftBits::leftShift, 1)},
  };
  for (const auto& steps : modifierPresses) {
    resetKeyboard();
    host_.setScript(steps);
    waitForKeyPress();
    EXPECT_EQ(readKey(), "");
  }
}

TEST_F(KeyboardTest, WaitForKeyPressIgnoresAKeyAlreadyWaiting) {
  pushKey(characterKey('a'));
  host_.setScript({script::key(characterKey('b'))});
  waitForKeyPress();
  EXPECT_TRUE(host_.scriptDone());  // it waited for the new key to go down
  EXPECT_EQ(readKey(), "a");
  EXPECT_EQ(readKey(), "b");

  pushKey(characterKey('c'));
  EXPECT_THROW(waitForKeyPress(), ScriptEnded);  // nothing goes down any more
}

TEST_F(KeyboardTest, ShiftStateIsTheByteAsItStandsWhateverTheBuffer) {
  host_.setScript({script::typedAhead({characterKey('x')}), script::shift(0x0b, 1)});
  EXPECT_EQ(readShiftState(), 0);
  EXPECT_EQ(readKey(), "x");
  EXPECT_EQ(readShiftState(), 0x0b);  // both shifts and Alt
}

// --- The close request

// A read that takes it gives Esc, once; any other read drops it; a key going down
// first makes it lapse.
TEST_F(KeyboardTest, ACloseRequestIsEscOnlyToAReadThatTakesIt) {
  host_.setScript({script::closeRequest()});
  EXPECT_EQ(readKey(CloseRequest::asEscape), keys::escape);
  EXPECT_FALSE(closeRequested());
  EXPECT_THROW(readKey(CloseRequest::asEscape), ScriptEnded);  // one click, one Esc

  // Dropped by the read that ignored it: the next read finds nothing, no Esc.
  host_.setScript({script::closeRequest()});
  EXPECT_EQ(readKey(), "");
  EXPECT_THROW(readKey(CloseRequest::asEscape), ScriptEnded);

  host_.setScript({script::closeRequest(), script::keyDown()});
  waitForKeyPress();
  EXPECT_FALSE(closeRequested()) << "the key that went down after it";
  EXPECT_THROW(readKey(CloseRequest::asEscape), ScriptEnded);
}

// A key typed before the request comes first; the request then gives Esc.
TEST_F(KeyboardTest, ACloseRequestComesAfterTheKeysTypedBeforeIt) {
  pushKey(characterKey('a'));
  host_.setScript({script::closeRequest()});
  EXPECT_EQ(readKey(CloseRequest::asEscape), "a");
  EXPECT_EQ(readKey(CloseRequest::asEscape), keys::escape);
}

// --- Polls that could find nothing new block on the host's event wait

TEST_F(KeyboardTest, ARepeatedEmptyPollBlocksUntilTheNextEvent) {
  host_.setScript({script::idle(), script::idle(), script::key(keys::tab)});
  EXPECT_EQ(readKey(), "");
  EXPECT_EQ(readKey(), keys::tab);
  EXPECT_EQ(host_.eventWaits, 1);
}

TEST_F(KeyboardTest, APollAfterDrawingNeverBlocks) {
  setGraphicsMode();
  host_.setScript({script::idle(), script::idle(), script::idle()});
  EXPECT_EQ(readKey(), "");
  setPixel(3, 4, 9);
  EXPECT_EQ(readKey(), "");
  EXPECT_EQ(host_.eventWaits, 0);
}

TEST_F(KeyboardTest, APollAfterTheShiftByteChangedNeverBlocks) {
  // The program must see an Alt release before the poll may block.
  host_.setScript({script::idle(), script::shift(shiftBits::alt, 0), script::idle()});
  EXPECT_EQ(readKey(), "");
  EXPECT_EQ(readKey(), "");
  EXPECT_EQ(host_.eventWaits, 0);
}

TEST_F(KeyboardTest, PollsWhileAShiftKeyIsHeldNeverBlockAndArePacedToTheRefresh) {
  for (const ShiftState held : {shiftBits::leftShift, shiftBits::rightShift}) {
    resetKeyboard();
    HeadlessHost h;
    platform::setHost(h);
    h.setScript({script::shift(held, 3)});
    int reads = 0;
    try {
      for (;;) {
        EXPECT_EQ(readShiftState(), held);
        ++reads;
        EXPECT_EQ(readKey(), "");
      }
    } catch (const ScriptEnded&) {
    }
    platform::setHost(host_);
    EXPECT_EQ(reads, 3);  // then the script is used up and the loop ends
    EXPECT_EQ(h.eventWaits, 0);
    // Three reads, each at least one refresh (1/60 s) after the one before.
    EXPECT_EQ(h.timedEventWaits, 2);
    EXPECT_GE(h.nowMs(), 2 * 1000.0 / 60.0);
  }
}

TEST_F(KeyboardTest, WithAShiftKeyHeldTheReadAfterATakenKeyIsNotPaced) {
  // The key comes while the program waits out a refresh; the read that follows it
  // (the pass that completes the key's answer) goes on at once, the next is paced.
  for (const ShiftState held : {shiftBits::leftShift, shiftBits::rightShift}) {
    resetKeyboard();
    HeadlessHost h;
    platform::setHost(h);
    h.setScript({script::shift(held, 2), script::key(keys::right), script::shift(held, 3)});
    EXPECT_EQ(readShiftState(), held);
    EXPECT_EQ(readKey(), "");
    EXPECT_EQ(readShiftState(), held);
    EXPECT_EQ(h.timedEventWaits, 1);
    EXPECT_EQ(readKey(), keys::right);

    const double takenAtMs = h.nowMs();
    EXPECT_EQ(readShiftState(), held);
    EXPECT_EQ(h.timedEventWaits, 1) << "the read after the key waited";
    EXPECT_EQ(h.nowMs(), takenAtMs);
    EXPECT_EQ(readKey(), "");
    EXPECT_EQ(readShiftState(), held);
    EXPECT_EQ(h.timedEventWaits, 2) << "a read that follows no key is paced";
    EXPECT_EQ(h.eventWaits, 0);
    platform::setHost(host_);
  }
}

TEST_F(KeyboardTest, WithAShiftKeyHeldAReadThatFindsAKeyWaitingIsNotPaced) {
  // The key arrives just before the read of the shift byte, not in its wait.
  host_.setScript({script::shift(shiftBits::leftShift, 1), script::idle(), script::key(keys::right)});
  EXPECT_EQ(readShiftState(), shiftBits::leftShift);
  EXPECT_EQ(readKey(), "");
  EXPECT_EQ(readShiftState(), shiftBits::leftShift);
  EXPECT_TRUE(keyWaiting());
  EXPECT_EQ(host_.timedEventWaits, 0) << "the read waited with a key in the buffer";
  EXPECT_EQ(readKey(), keys::right);
}

TEST_F(KeyboardTest, AShiftKeyHeldWhileOnlyKeysArePolledStillLetThePollBlock) {
  // A dialog or the line input waits for a key without looking at the shift byte:
  // a Shift held for a capital letter brings nothing new, so the wait must not spin.
  for (const ShiftState held : {shiftBits::leftShift, shiftBits::rightShift}) {
    resetKeyboard();
    HeadlessHost h;
    platform::setHost(h);
    h.setScript({script::shift(held, 1000), script::key(characterKey('A'))});
    EXPECT_EQ(readKey(), "");
    EXPECT_EQ(readKey(), "A");
    EXPECT_EQ(h.eventWaits, 1);
    platform::setHost(host_);
  }
}

TEST_F(KeyboardTest, ShiftStateReadsWithoutShiftHeldDoNotWait) {
  host_.setScript({script::shift(shiftBits::alt | shiftBits::control, 3)});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(readShiftState(), shiftBits::alt | shiftBits::control);
  EXPECT_EQ(host_.timedEventWaits, 0);
  EXPECT_EQ(host_.nowMs(), 0);
  EXPECT_TRUE(host_.scriptDone());
}

// --- Keys as hosts report them: the service keeps what is held

// The keys in the buffer, taken without pumping the host.
std::vector<KeyCode> takeBuffer() {
  std::vector<KeyCode> taken;
  while (keyWaiting()) taken.push_back(readKey());
  return taken;
}

TEST_F(KeyboardTest, HeldModifierKeysMakeTheShiftByteAndTheKeysCodes) {
  host_.setScript({});
  keyWentDown(keyIds::leftShift, modifierBits::numLock);
  EXPECT_EQ(currentShiftState(), shiftBits::leftShift | shiftBits::numLock);
  keyWentDown(keyIds::rightCtrl, modifierBits::numLock);
  EXPECT_EQ(currentShiftState(), shiftBits::leftShift | shiftBits::control | shiftBits::numLock);
  // Ctrl held: Ctrl+A's code, and the character the key would type is not typed.
  EXPECT_TRUE(keyWentDown(keyIds::a, 0, U'a', false, U'A'));
  keyWentUp(keyIds::rightCtrl, 0);
  keyWentUp(keyIds::leftShift, 0);
  EXPECT_EQ(currentShiftState(), 0);
  // Nothing held: the key types its character; Ctrl+=, which has no code, types none.
  EXPECT_FALSE(keyWentDown(keyIds::a, 0, U'a', false, U'a'));
  keyWentDown(keyIds::leftCtrl, 0);
  EXPECT_FALSE(keyWentDown(keyIds::equals, 0, 0, false, U'='));
  EXPECT_EQ(takeBuffer(), (std::vector<KeyCode>{characterKey(1), characterKey('a')}));
}

// Keys released elsewhere send no key-up: with the focus gone nothing is held, no
// key is taken, and a key held across it counts only once pressed again.
TEST_F(KeyboardTest, WithoutTheFocusNothingIsHeldOrTaken) {
  host_.setScript({});
  keyWentDown(keyIds::leftShift, 0);
  keyboardFocus(false);
  EXPECT_EQ(currentShiftState(), 0);
  EXPECT_FALSE(keyWentDown(keyIds::right, 0));
  deliverTypedText("x");
  const std::uint64_t downs = keyDownCount();
  keyboardFocus(true);
  EXPECT_EQ(currentShiftState(), 0);
  EXPECT_EQ(keyDownCount(), downs);
  EXPECT_TRUE(takeBuffer().empty());
  keyWentDown(keyIds::leftShift, 0);
  EXPECT_EQ(currentShiftState(), shiftBits::leftShift);
}

// A program too busy to take keys (a save waiting for its storage) while left Shift
// goes down, 150 Rights go down and up and Shift goes up: the buffer keeps as many
// Rights as it holds, and Shift ends released, as the keyboard left it.
TEST_F(KeyboardTest, AFullBufferNeverKeepsAReleasedShiftHeld) {
  host_.setScript({});
  keyWentDown(keyIds::leftShift, 0);
  for (int i = 0; i < 150; ++i) {
    keyWentDown(keyIds::right, 0);
    keyWentUp(keyIds::right, 0);
  }
  keyWentUp(keyIds::leftShift, 0);
  EXPECT_EQ(currentShiftState(), 0);
  const std::vector<KeyCode> taken = takeBuffer();
  EXPECT_EQ(taken.size(), 64u);
  EXPECT_TRUE(std::all_of(taken.begin(), taken.end(), [](const KeyCode& k) { return k == keys::right; }));
}

}  // namespace
