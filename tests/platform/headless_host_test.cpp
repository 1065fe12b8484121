// What the services hand the hosts, seen on the headless host: physical keys and the
// shift byte the keyboard makes of them, the beep's tones from the sound service, and
// the changed row bands of the frame the display holds.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/display.h"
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

// --- Display: the frame shown and its changed row bands

class FrameBands : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    setGraphicsMode();
    presentIfChanged();
  }
  std::vector<RowBand> bands() const { return host_.shownBands; }
};

TEST_F(FrameBands, AFirstFrameIsTheWholePictureWithItsColours) {
  EXPECT_EQ(host_.presents, 1);
  EXPECT_EQ(bands(), (std::vector<RowBand>{{0, 0, 320, 200}}));
  EXPECT_TRUE(host_.shownColoursChanged);
  EXPECT_EQ(shownColours()[1], (Colour{0, 0, 170}));     // the default palette's blue
  EXPECT_EQ(shownColours()[15], (Colour{255, 255, 255}));  // white
}

TEST_F(FrameBands, AChangeInOneRowIsOneBandOfItsChangedColumns) {
  setPixel(10, 50, 4);
  setPixel(20, 50, 4);
  presentIfChanged();
  EXPECT_EQ(host_.presents, 2);
  EXPECT_EQ(bands(), (std::vector<RowBand>{{10, 50, 21, 51}}));
  EXPECT_FALSE(host_.shownColoursChanged);
  EXPECT_EQ(shownFrame()[50 * 320 + 20], 4);

  presentIfChanged();
  EXPECT_EQ(host_.presents, 2) << "no change, no present";
}

TEST_F(FrameBands, AdjacentRowsJoinAndRowsApartAreBandsApart) {
  setPixel(5, 10, 1);
  setPixel(7, 11, 1);
  setPixel(100, 60, 2);
  presentIfChanged();
  EXPECT_EQ(bands(), (std::vector<RowBand>{{5, 10, 8, 12}, {100, 60, 101, 61}}));
}

TEST_F(FrameBands, BandsBeyondTheEighthJoinIt) {
  for (int i = 0; i < 10; ++i) setPixel(i, 3 * i, 1);  // rows 0, 3, .. 27
  presentIfChanged();
  std::vector<RowBand> want;
  for (int i = 0; i < 7; ++i) want.push_back({i, 3 * i, i + 1, 3 * i + 1});
  want.push_back({7, 21, 10, 28});
  EXPECT_EQ(bands(), want);
}

TEST_F(FrameBands, ANewPaletteEntryIsTheWholePictureWithNewColours) {
  setPaletteEntry(3, 63);
  presentIfChanged();
  EXPECT_EQ(bands(), (std::vector<RowBand>{{0, 0, 320, 200}}));
  EXPECT_TRUE(host_.shownColoursChanged);
  EXPECT_EQ(shownColours()[3], (Colour{255, 0, 0}));
}

// A host that shows a frame later (when the program blocks) takes the picture as it
// stands then: a change undone in between leaves nothing to send.
TEST_F(FrameBands, AHostTakingTheFrameLaterGetsThePictureAsItStands) {
  setPixel(30, 40, 9);
  setPixel(31, 41, 9);
  setPixel(30, 40, 0);
  const FrameChanges changes = takeFrameChanges();
  EXPECT_EQ(std::vector<RowBand>(changes.bands.begin(), changes.bands.end()),
            (std::vector<RowBand>{{31, 41, 32, 42}}));
  EXPECT_TRUE(takeFrameChanges().bands.empty());
  setPixel(31, 41, 0);
  presentIfChanged();
  EXPECT_EQ(host_.presents, 2);
}

}  // namespace
