// What the services hand the hosts, seen on the headless host: the beep's tones from
// the sound service.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sound/sound.h"
#include "support/headless_test.h"

namespace {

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
