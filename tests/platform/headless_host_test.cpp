// What the services hand the hosts, seen on the headless host: physical keys and the
// shift byte the keyboard makes of them, and the beep's tones from the sound service.
#include <gtest/gtest.h>

#include <vector>

#include "platform/keyboard/keyboard.h"
#include "platform/keyboard/pc_keys.h"
#include "platform/sound/sound.h"
#include "support/headless_test.h"

namespace {

// --- Keys: the Insert toggle and the lock bits are the keyboard service's

using PhysicalKeys = HeadlessTest;

TEST_F(PhysicalKeys, InsSwitchesTheInsertBitOncePerPressEitherBlock) {
  host_.setScript({script::press(keyIds::insert), script::press(keyIds::insert, 0, true),
                   script::press(keyIds::kp0), script::press(keyIds::kp0, modifierBits::numLock),
                   script::press(keyIds::insert, modifierBits::numLock)});
  EXPECT_EQ(readKey(), keys::insert);
  EXPECT_EQ(currentShiftState(), shiftBits::insert);
  EXPECT_EQ(readKey(), keys::insert);
  EXPECT_EQ(currentShiftState(), shiftBits::insert) << "the key held, repeating";
  EXPECT_EQ(readKey(), keys::insert);
  EXPECT_EQ(currentShiftState(), 0) << "the keypad's Ins";
  // With Num Lock on the keypad's 0 types its digit (as text): no Ins.
  EXPECT_EQ(readKey(), "");
  EXPECT_EQ(currentShiftState(), shiftBits::numLock);
  EXPECT_EQ(readKey(), keys::insert);
  EXPECT_EQ(currentShiftState(), shiftBits::insert | shiftBits::numLock);
  EXPECT_EQ(keyDownCount(), 5u);
}

TEST_F(PhysicalKeys, LockAndModifierBitsGoIntoTheShiftByteBesideInsert) {
  host_.setScript({script::press(keyIds::insert),
                   script::press(keyIds::leftShift, modifierBits::leftShift | modifierBits::capsLock |
                                                        modifierBits::scrollLock),
                   script::idle(),
                   script::press(keyIds::rightAlt, modifierBits::rightAlt | modifierBits::rightCtrl |
                                                       modifierBits::numLock)});
  EXPECT_EQ(readKey(), keys::insert);
  EXPECT_EQ(readShiftState(),
            shiftBits::insert | shiftBits::leftShift | shiftBits::capsLock | shiftBits::scrollLock);
  EXPECT_EQ(readKey(), "");
  EXPECT_EQ(readShiftState(), shiftBits::insert | shiftBits::alt | shiftBits::control | shiftBits::numLock);
}

// A key that gives a code of its own is that code alone; the host's typed text is
// then not the program's.
TEST_F(PhysicalKeys, AKeyWithACodeOfItsOwnSaysSoToTheHost) {
  EXPECT_TRUE(deliverKeyDown({keyIds::a, modifierBits::leftAlt, U'a'}));
  EXPECT_FALSE(deliverKeyDown({keyIds::a, modifierBits::leftShift, U'a'}));
  deliverTypedText("A");
  host_.setScript({});
  EXPECT_EQ(readKey(), extendedKey(30));  // Alt+A
  EXPECT_EQ(readKey(), "A");
  EXPECT_EQ(keyDownCount(), 2u);
}

TEST_F(PhysicalKeys, WithoutTheFocusTheShiftByteIsZero) {
  deliverKeyDown({keyIds::insert, 0});
  deliverModifiers(modifierBits::leftShift | modifierBits::numLock);
  EXPECT_EQ(currentShiftState(), shiftBits::insert | shiftBits::leftShift | shiftBits::numLock);
  deliverModifiers(modifierBits::leftShift | modifierBits::numLock, false);
  EXPECT_EQ(currentShiftState(), 0);
}

// --- Sound: the beep's tones are the sound service's

using BeepTones = HeadlessTest;

TEST_F(BeepTones, ABeepQueues800HzForAFifthOfASecondThenSilenceOnceTheQueueHasDrained) {
  playTone(1500, 0.5);
  sound::beep();
  EXPECT_EQ(host_.toneWaits, (std::vector<int>{2, 1}));
  ASSERT_EQ(host_.sounded.size(), 3u);
  EXPECT_EQ(host_.sounded[1], (Tone{800, 0.2}));
  EXPECT_EQ(host_.sounded[2], (Tone{0, 0.05}));
  // The headless host counts the two as one beep, not as tones.
  EXPECT_EQ(host_.beeps, 1);
  EXPECT_EQ(host_.tones.size(), 1u);
}

}  // namespace
