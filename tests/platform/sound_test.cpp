// Tests of the sound service: queued tones in clock ticks, the beep, and the
// square-wave synthesiser the hosts render with.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/errors/errors.h"
#include "platform/sound/sound.h"
#include "support/headless_test.h"
#include "support/recorded_errors.h"

namespace {

using SoundTest = HeadlessTest;

TEST_F(SoundTest, PlayToneQueuesTonesInClockTicksAndRejectsNegativeDurations) {
  setErrorHandler(recordAndResume);
  playTone(1500, -1);
  EXPECT_EQ(raisedCodes, std::vector<int>{5});
  EXPECT_TRUE(host_.tones.empty());

  playTone(1500, 0.5);
  playTone(1000, 0.5);
  playTone(36, 18.2);
  playTone(37, 2);
  ASSERT_EQ(host_.tones.size(), 4u);
  const int frequencies[] = {1500, 1000, 0, 37};
  const double seconds[] = {0.5 * 65536 / 1193180, 0.5 * 65536 / 1193180, 18.2 * 65536 / 1193180,
                            2.0 * 65536 / 1193180};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(host_.tones[i].frequency, frequencies[i]);
    EXPECT_DOUBLE_EQ(host_.tones[i].seconds, seconds[i]);
  }
  EXPECT_EQ(host_.toneWaits, (std::vector<int>{2, 2, 2, 2}));  // fewer than two waiting first

  playTone(440, 0);
  EXPECT_EQ(host_.soundStops, 1);
  EXPECT_EQ(host_.tones.size(), 4u);

  sound::beep();
  EXPECT_EQ(host_.toneWaits.back(), 1);  // the queue drains first
  EXPECT_EQ(host_.beeps, 1);
  EXPECT_EQ(raisedCodes.size(), 1u);
}

// Samples of a square wave: +1 high, -1 low, 0 silent.
std::string shape(const std::vector<std::int16_t>& samples) {
  std::string s;
  for (const std::int16_t v : samples) s += v > 0 ? '+' : v < 0 ? '-' : '0';
  return s;
}

std::vector<std::int16_t> render(ToneSynth& synth, std::size_t count) {
  std::vector<std::int16_t> out(count, 123);
  synth.render(out);
  return out;
}

TEST(ToneSynth, RendersSquareWavesOfTheToneFrequencyInQueueOrder) {
  ToneSynth synth(8000);
  synth.queue(1000, 0.002);  // a period of 8 samples, 16 samples long
  synth.queue(2000, 0.001);  // a period of 4 samples, 8 samples long
  EXPECT_EQ(synth.pending(), 2);
  EXPECT_EQ(shape(render(synth, 16)), "++++----++++----");
  EXPECT_EQ(synth.pending(), 1);
  EXPECT_EQ(shape(render(synth, 12)), "++--++--0000");
  EXPECT_EQ(synth.pending(), 0);
}

TEST(ToneSynth, ToneBelow37HzIsSilenceForItsDuration) {
  ToneSynth synth(8000);
  synth.queue(36, 0.001);
  synth.queue(37, 0.001);
  synth.queue(4000, 0.001);
  // 37 Hz at 8000 samples a second stays high for its first 108 samples.
  EXPECT_EQ(shape(render(synth, 20)), "00000000++++++++" "+-+-");
}

TEST(ToneSynth, DurationsAreRoundedToSamplesAndStopSilencesAtOnce) {
  ToneSynth synth(8000);
  synth.queue(1000, 0.5);
  const std::vector<std::int16_t> samples = render(synth, 4001);
  EXPECT_NE(samples[3999], 0);
  EXPECT_EQ(samples[4000], 0);

  synth.queue(1000, 10);
  synth.queue(500, 10);
  render(synth, 3);
  synth.stop();
  EXPECT_EQ(synth.pending(), 0);
  EXPECT_EQ(shape(render(synth, 4)), "0000");
  synth.queue(1000, 1);  // a new tone starts at the beginning of its period
  EXPECT_EQ(shape(render(synth, 8)), "++++----");
}

}  // namespace
